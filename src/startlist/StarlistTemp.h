#pragma once

#include <string>
#include <string_view>

namespace passerelle {

// Name of a race's StarlistTemp copy: "Temp" followed by its RaceId, with every character a
// file name cannot hold mapped to "_" so that a RaceId never leads out of the working folder.
// The start-list side writes under this name and the result side reads under it, so the two
// always meet, whatever the RaceId holds.
std::string starlistTempName(std::string_view raceId);

// The copy's path in the working folder.
std::string starlistTempPath(std::string_view workFolder, std::string_view raceId);

} // namespace passerelle
