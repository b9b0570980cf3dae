#pragma once

#include "startlist/StartListRun.h"

#include <vector>

namespace passerelle {

// What changed between two saves of one start list: races by RaceId; competitors by race and
// bib (a competitor without a bib by race and lane). A competitor moved to another race counts as
// removed from one and added to the other.
struct StartListChanges {
    long racesAdded = 0;
    long racesRemoved = 0;
    long competitorsAdded = 0;
    long competitorsRemoved = 0;
    long laneChanges = 0; // same race and bib, another lane

    bool any() const {
        return racesAdded || racesRemoved || competitorsAdded || competitorsRemoved || laneChanges;
    }
    friend bool operator==(const StartListChanges&, const StartListChanges&) = default;
};

StartListChanges compareStartLists(const std::vector<RaceSummary>& before,
                                   const std::vector<RaceSummary>& after);

} // namespace passerelle
