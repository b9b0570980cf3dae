/*
 * Derives a race's StarlistTemp file name from its RaceId, then joins it onto the working folder
 * to give its path.
 */
#include "startlist/StarlistTemp.h"

#include "platform/SafeFileName.h"
#include "platform/WinPath.h"

namespace passerelle {

std::string starlistTempName(std::string_view raceId) {
    return "Temp" + safeFileNameChars(raceId);
}

std::string starlistTempPath(std::string_view workFolder, std::string_view raceId) {
    return winpath::join(workFolder, starlistTempName(raceId));
}

} // namespace passerelle
