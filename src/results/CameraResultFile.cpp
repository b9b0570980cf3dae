#include "results/CameraResultFile.h"

#include "platform/Text.h"

namespace passerelle::clfile {

using text::columns;
using text::trim;

bool holds(std::string_view line, std::string_view word) {
    return line.find(word) != std::string_view::npos;
}

RaceIdentity identityFromRaceId(std::string_view raceId) {
    // A RaceId is number, round, heat and category run together; the first "F" (a final) is
    // the only landmark, and without one the number is taken to be empty.
    auto f = raceId.find('F');
    std::size_t p = f == std::string_view::npos ? 1 : f + 1; // 1-based
    RaceIdentity id;
    id.raceNumber = std::string(raceId.substr(0, p - 1));
    if (p <= raceId.size()) {
        id.round = std::string(raceId.substr(raceId.size() - p, 1));
        id.heat = std::string(raceId.substr(p - 1, 1));
    }
    if (id.heat == "S")
        id.heat = "1";
    else if (id.heat == "F")
        id.heat = "4";
    return id;
}

std::string recodeRound(std::string_view round) {
    if (round == "S")
        return "1";
    if (round == "SF")
        return "3";
    if (round == "F")
        return "4";
    return std::string(round);
}

int headerOffsetFromLine2(std::string_view line) {
    return !line.empty() && line.front() == ' ' ? 1 : 0;
}

std::string raceNameFromLine(std::string_view line) {
    return std::string(text::trimLeft(line));
}

std::string distanceFromLine(std::string_view line) {
    return std::string(trim(columns(line, 24, 33)));
}

std::optional<std::string> windAfterLabel(std::string_view line) {
    auto p = line.find(kWindLabel);
    if (p == std::string_view::npos)
        return std::nullopt;
    // The value starts two characters after the colon; p is 0-based, columns are 1-based.
    return std::string(trim(columns(line, p + 19, p + 23)));
}

std::string starWind(std::string_view line) {
    auto raw = columns(line, 18, 22);
    if (raw == " Pas ")
        return "NC";
    std::string wind(raw);
    if (!trim(raw).starts_with('-'))
        wind.insert(wind.begin(), '+');
    return std::string(trim(wind));
}

std::optional<std::string> startTimeFromLine(std::string_view line) {
    if (!holds(line, kDepart))
        return std::nullopt;
    return std::string(columns(line, 20, 34));
}

bool isColumnHeader(std::string_view line) {
    return line.starts_with("Rang");
}

std::string cleanTime(std::string_view time) {
    auto t = trim(time);
    return std::string(t.substr(0, t.find('*')));
}

CameraResult parseResultLine(std::string_view line, bool star) {
    CameraResult r;
    r.rank = std::string(trim(columns(line, 1, 3)));
    if (star) {
        r.lane = std::string(trim(columns(line, 5, 8)));
    } else {
        // Scan 'O' Vision prints the lane right after a rank of varying width.
        auto head = columns(line, 1, 8);
        auto width = std::min(head.size(), r.rank.size() + 2);
        r.lane = std::string(trim(head.substr(head.size() - width)));
    }
    // The bib ends further right the wider the lane.
    auto bibEnd = 13 + r.lane.size();
    r.bib = std::string(trim(columns(line, bibEnd - 6, bibEnd)));
    r.name1 = std::string(trim(columns(line, 15, 30)));
    if (star) {
        r.name2 = std::string(trim(columns(line, 31, 46)));
        r.club = std::string(trim(columns(line, 48, 73)));
    } else {
        r.name2 = std::string(trim(columns(line, 32, 46)));
        r.club = std::string(trim(columns(line, 47, 72)));
    }
    r.time = cleanTime(columns(line, 74, 88));
    return r;
}

} // namespace passerelle::clfile
