/*
 * Formats LOGICA races and competitors into the camera's ';' lines and the StarlistTemp ',' lines,
 * and assembles the bytes of Startlist.csv. Every line builder goes through joined, which puts the
 * head straight before the first value with no separator.
 */
#include "startlist/CameraStartList.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <initializer_list>

namespace passerelle {

namespace {

std::string joined(std::string_view head, std::initializer_list<std::string_view> values,
                   char separator) {
    // Reserves room for the head, the values and one separator per value, which is one more than
    // the line uses.
    std::size_t size = head.size() + values.size();
    for (auto v : values)
        size += v.size();
    std::string out;
    out.reserve(size);
    out.append(head);
    bool first = true;
    for (auto v : values) {
        if (!first)
            out += separator;
        first = false;
        out.append(v);
    }
    return out;
}

} // namespace

std::string cameraRaceLine(const ClassifiedRace& race) {
    return joined(race.raceId + ";;;;;;;;", {race.distance, race.raceName}, ';');
}

std::string cameraCompetitorLine(const CompetitorEntry& c, bool star) {
    if (star)
        return joined(";;;", {c.lane, c.bib, c.lastName, c.firstName, c.club}, ';');
    return joined(";;;", {c.lane, c.bib, c.firstName, c.lastName, c.club}, ';');
}

std::string starlistTempRaceLine(const RaceHeader& header, const ClassifiedRace& race) {
    // The empty last value leaves a trailing ',': number 12, round "SF", heat 2 and name N give
    // "12,SF,2,N,".
    return joined("", {header.raceNumber, race.round, header.heat, race.raceName, ""}, ',');
}

std::string starlistTempCompetitorLine(const CompetitorEntry& c) {
    return joined("", {c.lane, c.bib, c.firstName, c.lastName, c.club}, ',');
}

std::string startlistCsvPath(std::string_view cameraFolder) {
    return winpath::join(cameraFolder, "Startlist.csv");
}

std::string startlistCsvBytes(const std::vector<std::string>& cameraLines) {
    // The camera skips two empty lines before the races.
    return "\r\n\r\n" + text::joinLinesCrLf(cameraLines);
}

} // namespace passerelle
