#include "startlist/StartListChanges.h"

#include "platform/Text.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace passerelle {

namespace {

using Key = std::pair<std::string, std::string>; // RaceId, bib (or "couloir " + lane)

// Each competitor's lane by race and bib. A bib given twice in one race keeps its first lane:
// the duplicate is LOGICA's to fix, not a change.
std::map<Key, std::string> lanesOf(const std::vector<RaceSummary>& races) {
    std::map<Key, std::string> lanes;
    for (const auto& race : races)
        for (const auto& [bib, lane] : race.competitors)
            lanes.emplace(Key{race.raceId, bib.empty() ? "couloir " + lane : bib}, lane);
    return lanes;
}

// Each race's name by RaceId; two heats under one RaceId keep the first's.
std::map<std::string, std::string> namesOf(const std::vector<RaceSummary>& races) {
    std::map<std::string, std::string> names;
    for (const auto& race : races)
        names.emplace(race.raceId, race.name);
    return names;
}

} // namespace

StartListChanges compareStartLists(const std::vector<RaceSummary>& before,
                                   const std::vector<RaceSummary>& after) {
    StartListChanges changes;
    const auto racesBefore = namesOf(before);
    const auto racesAfter = namesOf(after);
    for (const auto& [id, name] : racesAfter) {
        auto was = racesBefore.find(id);
        if (was == racesBefore.end())
            ++changes.racesAdded;
        else if (was->second != name)
            ++changes.racesRenamed;
    }
    for (const auto& [id, name] : racesBefore)
        changes.racesRemoved += racesAfter.count(id) == 0;

    const auto lanesBefore = lanesOf(before);
    const auto lanesAfter = lanesOf(after);
    for (const auto& [key, lane] : lanesAfter) {
        auto was = lanesBefore.find(key);
        if (was == lanesBefore.end())
            ++changes.competitorsAdded;
        else if (was->second != lane)
            ++changes.laneChanges;
    }
    for (const auto& [key, lane] : lanesBefore)
        changes.competitorsRemoved += lanesAfter.count(key) == 0;
    return changes;
}

std::vector<RaceSummary> cameraListRaces(std::string_view startlistCsv) {
    // A race line has at least ten fields, the second to the eighth empty; a competitor line
    // starts with three empty fields (and has eight, unless a name holds a ";").
    constexpr std::size_t kRaceFields = 10;
    std::vector<RaceSummary> races;
    text::LineCursor lines(startlistCsv);
    std::string_view line;
    while (lines.next(line)) {
        const auto fields = text::split(line, ';');
        const bool race = fields.size() >= kRaceFields &&
                          std::all_of(fields.begin() + 1, fields.begin() + 8,
                                      [](std::string_view f) { return f.empty(); });
        if (race) {
            // The name is the rest of the line: a ";" inside it stays there.
            auto name = line;
            for (int i = 0; i < 9; ++i)
                name.remove_prefix(name.find(';') + 1);
            races.push_back({std::string(fields[0]), {}, std::string(name)});
        } else if (fields.size() >= 5 && line.starts_with(";;;") && !races.empty()) {
            races.back().competitors.emplace_back(fields[4], fields[3]);
        }
    }
    return races;
}

} // namespace passerelle
