#pragma once

#include "results/CameraResult.h"
#include "results/RaceInfo.h"

#include <string>
#include <string_view>

// Writing the result file LOGICA imports ("*.lif"): comma-separated 8-bit lines, each ending
// with a "," after its last field, values written unquoted as they are.
namespace passerelle::liffile {

// The race name upper-cased as Windows-1252 text, without its first "/", then first "(",
// first ")" and first "-". Not yet trimmed: the conversion trims it at the race-data look-up.
std::string lifNameFrom(std::string_view raceName);

// The file name written for a LifName: LifName + ".lif", made safe to create inside the
// *.lif folder (no separator, no device name).
std::string lifFileName(std::string_view lifName);
// The same with a copy number before the extension, for a race whose name another race of the
// folder already uses: "100M MEN OPEN (2).lif". Copy number 1 is lifFileName itself.
std::string lifFileName(std::string_view lifName, int copyNumber);

// A 400 m time of the form "m:ss.hh" turned into seconds ("1:02.34" -> "62.34"); any other
// time, or any other distance, is returned unchanged.
std::string convert400mTime(std::string_view time, std::string_view distanceText);

// The time rules applied to a parsed result: the 400 m conversion, then a status word ("DQ",
// "DNF", "NM", "DNS") moved from Time to Rank.
void applyTimeRules(CameraResult& result, std::string_view distanceText);

// The first line: number, round, heat, name, wind, five empty fields, start time (trimmed).
std::string raceLine(const RaceInfo& race);

// One competitor: rank, bib, lane, last name (Name2), first name (Name1), club, time.
std::string resultLine(const CameraResult& result);

} // namespace passerelle::liffile
