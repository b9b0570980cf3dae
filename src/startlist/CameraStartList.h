#pragma once

#include "startlist/LogicaReader.h"
#include "startlist/RaceClassification.h"

#include <string>
#include <string_view>
#include <vector>

namespace passerelle {

// The lines of the camera start list (Startlist.csv, ";"-separated) and of the StarlistTemp
// copies (","-separated). Values are written as read: no quoting, no escaping, so a separator
// inside a name stays in it.

// RaceId, eight ";", Distance, ";", the race name to write.
std::string cameraRaceLine(const ClassifiedRace& race);

// ";;;" then lane, bib, the two names and the club. The Scan 'O' Vision layout puts the first
// name first; the OSV STAR layout (`star`) puts the last name first.
std::string cameraCompetitorLine(const CompetitorEntry& competitor, bool star);

// RaceNumber, re-coded round, heat, the race name to write, and an empty fifth field.
std::string starlistTempRaceLine(const RaceHeader& header, const ClassifiedRace& race);

// Lane, bib, first name, last name, club, whatever the camera model.
std::string starlistTempCompetitorLine(const CompetitorEntry& competitor);

// Where the camera looks for its start list.
std::string startlistCsvPath(std::string_view cameraFolder);

// The bytes of Startlist.csv: two empty lines, then the camera lines, each ending in CR LF.
std::string startlistCsvBytes(const std::vector<std::string>& cameraLines);

} // namespace passerelle
