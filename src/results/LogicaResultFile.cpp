/*
 * Builds the lines and file names of a LOGICA result file from parsed camera data. applyTimeRules
 * rewrites a CameraResult in place before resultLine formats it, and raceLine formats the race
 * header. lifNameFrom and lifFileName derive the file name; the numbered form of lifFileName falls
 * back to the plain one. Every line is made through appendField, so each field, the last included,
 * is followed by a comma.
 */
#include "results/LogicaResultFile.h"

#include "platform/SafeFileName.h"
#include "platform/Text.h"

#include <array>

namespace passerelle::liffile {

namespace {

void eraseFirst(std::string& s, char c) {
    if (auto p = s.find(c); p != std::string::npos)
        s.erase(p, 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void appendField(std::string& line, std::string_view value) {
    line.append(value);
    line += ',';
}

} // namespace

// Only the first occurrence of each character is removed, so "A-B-C" keeps its second "-".
std::string lifNameFrom(std::string_view raceName) {
    auto name = text::toUpper1252(raceName);
    for (char c : {'/', '(', ')', '-'})
        eraseFirst(name, c);
    return name;
}

std::string lifFileName(std::string_view lifName) {
    return safeFileName(std::string(lifName) + ".lif");
}

std::string lifFileName(std::string_view lifName, int copyNumber) {
    // A copy number of zero or below also gives the plain name.
    if (copyNumber <= 1)
        return lifFileName(lifName);
    return safeFileName(std::string(lifName) + " (" + std::to_string(copyNumber) + ").lif");
}

std::string convert400mTime(std::string_view time, std::string_view distanceText) {
    if (distanceText != "400 m" || time.size() != 7 || (time[0] != '1' && time[0] != '2'))
        return std::string(time);
    // Anything but two digits for the seconds is no time this rule knows: leave it as printed.
    if (!isDigit(time[2]) || !isDigit(time[3]))
        return std::string(time);
    // The leading digit adds 60 or 120 seconds: "1:02.34" gives 2 + 60 = 62. Characters 5 and 6
    // ("34") become the hundredths, giving "62.34". Character 4 is never checked.
    int seconds = (time[2] - '0') * 10 + (time[3] - '0') + (time[0] == '1' ? 60 : 120);
    return std::to_string(seconds) + "." + std::string(time.substr(5, 2));
}

void applyTimeRules(CameraResult& result, std::string_view distanceText) {
    result.time = convert400mTime(result.time, distanceText);
    static constexpr std::array<std::string_view, 4> kStatusWords = {"DQ", "DNF", "NM", "DNS"};
    for (auto word : kStatusWords) {
        // The whole time must match exactly. On the first match the rank is overwritten by the
        // status word, the time is cleared, and no further word is tried.
        if (result.time == word) {
            result.rank = std::string(word);
            result.time.clear();
            return;
        }
    }
}

std::string raceLine(const RaceInfo& race) {
    std::string line;
    for (const auto* value :
         {&race.raceNumber, &race.round, &race.heat, &race.raceName, &race.wind})
        appendField(line, *value);
    // Together with the comma after the wind, these make five empty fields before the start time.
    line += ",,,,,";
    appendField(line, text::trim(race.startTime));
    return line;
}

std::string resultLine(const CameraResult& result) {
    std::string line;
    for (const auto* value : {&result.rank, &result.bib, &result.lane, &result.name2, &result.name1,
                              &result.club, &result.time})
        appendField(line, *value);
    return line;
}

} // namespace passerelle::liffile
