#pragma once

#include "startlist/LogicaReader.h"

#include <string>
#include <string_view>

namespace passerelle {

// What the camera is told about one race.
struct ClassifiedRace {
    std::string round;    // re-coded: "1" -> "S", "3" -> "SF", "4" -> "F", others unchanged
    std::string distance; // from the name before its first "m", spaces removed, relays summed
    std::string category; // three characters after "/" or from an age-group code
    std::string raceName; // the name to write: a direct final's name ends with its heat
    std::string raceId;   // RaceNumber + round + Heat + category

    friend bool operator==(const ClassifiedRace&, const ClassifiedRace&) = default;
};

// Classifies the races of one run in file order. A name that gives no distance or no category
// keeps the one of the race before, so one object serves exactly one run.
class RaceClassification {
public:
    ClassifiedRace classify(const RaceHeader& header);

private:
    std::string distance_;
    std::string category_;
};

std::string recodeRound(std::string_view round);

// Spaces removed, then the sprint and relay distances the camera knows under another length.
std::string normaliseDistance(std::string_view distance);

} // namespace passerelle
