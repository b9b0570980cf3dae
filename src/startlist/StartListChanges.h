#pragma once

#include "startlist/StartListRun.h"

#include <string_view>
#include <vector>

namespace passerelle {

// What changed between two lists (StartListChanges says how each thing is counted). A race
// renamed is one whose first occurrence under its RaceId has another name.
StartListChanges compareStartLists(const std::vector<RaceSummary>& before,
                                   const std::vector<RaceSummary>& after);

// The races of a Startlist.csv as the camera reads them: each race line (RaceId, seven empty
// fields, the distance, the name) with the competitor lines under it (lane, bib). Lines of
// neither kind are passed over: any bytes give an answer.
std::vector<RaceSummary> cameraListRaces(std::string_view startlistCsv);

} // namespace passerelle
