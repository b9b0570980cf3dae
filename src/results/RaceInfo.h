#pragma once

#include <string>

namespace passerelle {

// What one camera result file says about its race, completed from the race's StarlistTemp
// copy or, failing that, from the file's name. Every field is text as read (Windows-1252).
struct RaceInfo {
    std::string raceNumber;
    std::string round;
    std::string heat;
    std::string raceName;     // leading spaces removed, trailing spaces kept
    std::string distanceText; // "400 m" turns on the 400 m time conversion
    std::string wind;         // empty when the camera gave none
    std::string startTime;    // untrimmed, as printed
    std::string lifName;      // names the *.lif file

    friend bool operator==(const RaceInfo&, const RaceInfo&) = default;
};

} // namespace passerelle
