/*
 * Holds one race's camera results against the competitor lines of its start list and puts what
 * looks doubtful into words. `findings` first indexes the start list, giving the lane of each bib
 * and the lanes of competitors without a bib, and counts how many result lines carry each bib. It
 * then walks the results in camera order and gives each distinct finding once. `metres` decides
 * whether lanes are checked at all (up to 400 m). `warnings` prefixes each finding with the race
 * name, names the first kFindingsNamed and counts the rest.
 */
#include "results/StartListCheck.h"

#include "platform/Text.h"

#include <algorithm>
#include <map>
#include <set>

namespace passerelle::startlistcheck {

namespace {

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "03" and "3" are the same lane.
bool sameLane(std::string_view a, std::string_view b) {
    if (allDigits(a) && allDigits(b)) {
        // Only when both are all digits: `find_first_not_of` gives npos for "000", and the min
        // with size-1 keeps its last "0", so "03" becomes "3" and "000" becomes "0"; any other
        // lanes are compared byte for byte.
        a.remove_prefix(std::min(a.find_first_not_of('0'), a.size() - 1));
        b.remove_prefix(std::min(b.find_first_not_of('0'), b.size() - 1));
    }
    return a == b;
}

// LOGICA leaves the bib of a team or an unnumbered competitor empty; the camera prints "0".
bool hasBib(std::string_view bib) {
    return !bib.empty() && bib != "0";
}

// A status word (DNS, DNF, DQ, NM...) where a rank stands.
bool isStatus(std::string_view rank) {
    return !rank.empty() &&
           std::none_of(rank.begin(), rank.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Entry {
    std::string_view lane;
    std::string_view bib;
};

// Up to 400 m every competitor keeps his lane from start to finish; further, the start list's
// lanes are start positions, which the camera may number otherwise.
constexpr std::int64_t kLongestRaceInLanes = 400;

// Consumes the leading digits of `s` and leaves it at the first other character: "4x100m" gives 4
// and leaves "x100m". It stops taking digits once n reaches 1,000,000, so n stays small and any
// further digits are left in `s`.
std::int64_t parseNumber(std::string_view& s) {
    std::int64_t n = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9' && n < 1'000'000) {
        n = n * 10 + (s.front() - '0');
        s.remove_prefix(1);
    }
    return n;
}

} // namespace

std::optional<std::int64_t> metres(std::string_view distanceText) {
    std::string compact;
    for (char c : distanceText)
        if (c != ' ')
            compact += c;
    std::string_view s = compact;
    // Spaces were dropped first, so "4 x 100 m" reads as "4x100m" and gives 4 * 100 = 400. A text
    // that does not start with a digit, or an "x" not followed by one, gives nothing.
    if (s.empty() || !allDigits(s.substr(0, 1)))
        return std::nullopt;
    auto n = parseNumber(s);
    if (!s.empty() && (s.front() == 'x' || s.front() == 'X')) { // a relay: legs times length
        s.remove_prefix(1);
        if (s.empty() || !allDigits(s.substr(0, 1)))
            return std::nullopt;
        n *= parseNumber(s);
    }
    return n;
}

std::vector<std::string> findings(const std::vector<std::string_view>& raceLines,
                                  const std::vector<CameraResult>& results,
                                  std::string_view distanceText, const RaceHolding& raceHolding) {
    std::map<std::string_view, std::string_view> laneOfBib; // the last line of a bib wins
    std::vector<std::string_view> lanesWithoutBib;
    for (auto line : raceLines) {
        auto fields = text::split(line, ',');
        // A line with fewer than two fields gets an empty bib, so its lane counts among the lanes
        // without a bib.
        fields.resize(2);
        Entry entry{text::trim(fields[0]), text::trim(fields[1])};
        if (hasBib(entry.bib))
            laneOfBib[entry.bib] = entry.lane;
        else
            lanesWithoutBib.push_back(entry.lane);
    }
    const auto distance = metres(distanceText);
    // An unknown distance turns the lane check off.
    const bool inLanes = distance && *distance <= kLongestRaceInLanes;

    std::map<std::string_view, int> linesOfBib;
    for (const auto& r : results)
        if (hasBib(r.bib))
            ++linesOfBib[r.bib];

    std::vector<std::string> out;
    // Every result line of a bib given twice meets the same "sur N lignes" text; the set keeps
    // only the first.
    std::set<std::string> said; // a camera file may hold thousands of lines
    auto say = [&](std::string finding) {
        if (said.insert(finding).second)
            out.push_back(std::move(finding));
    };
    for (const auto& r : results) {
        const std::string_view lane = r.lane;
        // Without a bib, a status line is passed over and a line without a lane is reported by its
        // rank. Otherwise its lane must be one of the start list's bibless lanes.
        if (!hasBib(r.bib)) {
            if (isStatus(r.rank))
                continue;
            if (lane.empty()) {
                say("rang " + r.rank + " sans dossard ni couloir");
                continue;
            }
            if (std::none_of(lanesWithoutBib.begin(), lanesWithoutBib.end(),
                             [&](std::string_view l) { return sameLane(l, lane); }))
                say("couloir " + r.lane + " sans dossard absent de la liste de départ");
            continue;
        }
        const auto entry = laneOfBib.find(r.bib);
        if (entry == laneOfBib.end()) {
            // The *.lif names whoever the copy gives that bib elsewhere: said, since the judge
            // reads those names as the camera's.
            auto race = raceHolding ? raceHolding(r.bib) : std::nullopt;
            std::string names = r.name1;
            names += (names.empty() || r.name2.empty() ? "" : " ") + r.name2;
            // The copy's race is named only when the look-up found the bib and the result carries
            // names, which came from that other line.
            if (!race || names.empty())
                say("dossard " + r.bib + " absent de la liste de départ");
            else
                say("dossard " + r.bib + " absent de cette course : nom pris " +
                    (race->empty() ? std::string("ailleurs dans la liste de départ")
                                   : "dans la course " + *race) +
                    " (" + names + ")");
        }
        // `r.bib` has a bib here, so it was counted above and n is at least 1.
        if (const auto n = linesOfBib[r.bib]; n > 1)
            say("dossard " + r.bib + " sur " + std::to_string(n) + " lignes");
        // Only for a bib of this race in a race run in lanes, and only when both lanes are known.
        if (entry != laneOfBib.end() && inLanes && !lane.empty() && !entry->second.empty() &&
            !sameLane(lane, entry->second))
            say("dossard " + r.bib + " couloir " + r.lane + " au lieu de " +
                std::string(entry->second));
    }
    return out;
}

std::vector<std::string> warnings(std::string_view raceName,
                                  const std::vector<std::string>& findings) {
    const std::string race = std::string(text::trim(raceName)) + " : ";
    std::vector<std::string> out;
    const auto named = std::min(findings.size(), kFindingsNamed);
    for (std::size_t i = 0; i < named; ++i)
        out.push_back(race + findings[i]);
    // 13 findings give 10 named lines and "et 3 autres résultats douteux"; 11 give "et 1 autre
    // résultat douteux".
    if (const auto rest = findings.size() - named; rest > 0)
        out.push_back(race + "et " + std::to_string(rest) +
                      (rest == 1 ? " autre résultat douteux" : " autres résultats douteux"));
    return out;
}

} // namespace passerelle::startlistcheck
