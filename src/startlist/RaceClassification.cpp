#include "startlist/RaceClassification.h"

#include "platform/Text.h"

#include <array>
#include <utility>

namespace passerelle {

namespace {

// Later codes win over earlier ones, and every code over a "/".
constexpr std::array<std::string_view, 12> kCategoryCodes = {"AT", "PO", "BE", "CA", "MI", "JU",
                                                             "ES", "SE", "VE", "DI", "TC", "EA"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kDistances = {{
    {"50", "100"},
    {"80", "100"},
    {"4X50", "200"},
    {"4X60", "240"},
    {"4X100", "400"},
    {"4X200", "800"},
    {"4X400", "1600"},
    {"4X800", "3200"},
    {"4X1500", "6000"},
    {"4X1000", "4000"},
}};

// Three characters of the trimmed name from a 0-based index found in the name as read. With
// leading spaces the category comes out shifted; it is kept that way so that RaceIds, and so
// the names of StarlistTemp copies and camera result files, stay the ones operators know.
std::string threeFrom(std::string_view trimmed, std::size_t index) {
    return std::string(text::columns(trimmed, index + 1, index + 3));
}

} // namespace

std::string recodeRound(std::string_view round) {
    if (round == "1")
        return "S";
    if (round == "3")
        return "SF";
    if (round == "4")
        return "F";
    return std::string(round);
}

std::string normaliseDistance(std::string_view distance) {
    std::string out;
    out.reserve(distance.size());
    for (char c : distance)
        if (c != ' ')
            out += c;
    for (const auto& [from, to] : kDistances)
        if (out == from)
            return std::string(to);
    return out;
}

ClassifiedRace RaceClassification::classify(const RaceHeader& header) {
    const std::string_view name = header.raceName;
    const std::string_view trimmed = text::trim(name);
    ClassifiedRace race;
    race.round = recodeRound(header.round);

    if (auto m = name.find('m'); m != std::string_view::npos)
        distance_ = normaliseDistance(name.substr(0, m));

    if (auto slash = name.find('/'); slash != std::string_view::npos)
        category_ = threeFrom(trimmed, slash + 1);
    for (auto code : kCategoryCodes)
        if (auto at = name.find(code); at != std::string_view::npos)
            category_ = threeFrom(trimmed, at);

    if (auto directe = name.find("directe"); directe != std::string_view::npos)
        race.raceName = std::string(trimmed.substr(0, directe)) + header.heat;
    else
        race.raceName = header.raceName;

    race.distance = distance_;
    race.category = category_;
    race.raceId = header.raceNumber + race.round + header.heat + category_;
    return race;
}

} // namespace passerelle
