#include "startlist/StartListChanges.h"

#include <map>
#include <set>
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

std::set<std::string> raceIds(const std::vector<RaceSummary>& races) {
    std::set<std::string> ids;
    for (const auto& race : races)
        ids.insert(race.raceId);
    return ids;
}

} // namespace

StartListChanges compareStartLists(const std::vector<RaceSummary>& before,
                                   const std::vector<RaceSummary>& after) {
    StartListChanges changes;
    const auto racesBefore = raceIds(before);
    const auto racesAfter = raceIds(after);
    for (const auto& id : racesAfter)
        changes.racesAdded += racesBefore.count(id) == 0;
    for (const auto& id : racesBefore)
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

} // namespace passerelle
