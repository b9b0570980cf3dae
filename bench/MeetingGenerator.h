#pragma once

#include <string>

namespace passerelle::bench {

// A LOGICA start list shaped like a real meeting: races of `perRace` competitors with sprint,
// hurdles, relay, middle-distance, walk and direct-final names, accented names and clubs in
// Windows-1252, CR LF line ends. Every race gets its own RaceId.
std::string generateMeeting(long races, long perRace);

// The same kind of meeting cut to exactly `lines` lines: races of 12, the last one shorter.
std::string generateMeetingOfLines(long lines);

} // namespace passerelle::bench
