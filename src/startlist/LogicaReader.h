#pragma once

#include "platform/Text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace passerelle {

// The record of a race header line: fields 0 to 3, raw as read (no trimming, no numbers).
struct RaceHeader {
    std::string raceNumber;
    std::string round;
    std::string heat;
    std::string raceName;

    friend bool operator==(const RaceHeader&, const RaceHeader&) = default;
};

// The record of a competitor line: fields 1 to 5, raw as read.
struct CompetitorEntry {
    std::string bib;
    std::string lane;
    std::string lastName;
    std::string firstName;
    std::string club;

    friend bool operator==(const CompetitorEntry&, const CompetitorEntry&) = default;
};

enum class LineKind {
    RaceHeader, // begins with anything but a comma
    Competitor, // begins with a comma, or is empty
};

// The kind of a raw line, told by its first character only.
LineKind lineKind(std::string_view line);

// Fewest fields a line of each kind must have to make a record.
inline constexpr std::size_t kRaceHeaderFields = 4;
inline constexpr std::size_t kCompetitorFields = 6;

// One line of a LOGICA start list as the reader hands it over.
struct LogicaLine {
    long number = 0;      // 1-based, no upper limit
    std::string_view raw; // the line as read, without its end marker; valid while the input is
    LineKind kind = LineKind::RaceHeader;
    std::size_t fields = 0;     // how many comma-separated fields the line has
    bool complete = false;      // false when the line has too few fields for its kind: no record
    RaceHeader header;          // set for a complete race header line
    CompetitorEntry competitor; // set for a complete competitor line
};

// Reads a LOGICA start list (`*.evt`) held in memory, one line at a time. An empty line stands
// for the competitor read last, with an empty bib; lines too short for their kind are handed
// over with `complete` false and leave that memory alone.
class LogicaReader {
public:
    explicit LogicaReader(std::string_view bytes) : cursor_(bytes) {}

    // The next line, or false after the last one.
    bool next(LogicaLine& line);

private:
    text::LineCursor cursor_;
    long number_ = 0;
    CompetitorEntry last_;
};

} // namespace passerelle
