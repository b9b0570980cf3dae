#pragma once

#include "results/CameraResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The results of one race held against its start list, the way a meet manager checks them on
// import: a bib the camera read or a judge keyed wrong, a bib given twice, a competitor the
// camera saw in another lane. Nothing here changes a result: the *.lif says what the camera
// says, and the words below point the judge at what to look at.
namespace passerelle::startlistcheck {

// The race's distance in metres as the camera prints it ("100 m", "4x100 m" -> 400); nothing
// when it gives none.
std::optional<std::int64_t> metres(std::string_view distanceText);

// Each doubtful result, in the order of the camera file, in words:
//   "dossard 19 absent de la liste de départ"
//   "dossard 19 absent de cette course : nom pris dans la course 60m CAF (Anne AVANT)"
//   "dossard 12 sur 2 lignes"
//   "dossard 12 couloir 3 au lieu de 2"            (races up to 400 m: run in lanes)
//   "couloir 3 sans dossard absent de la liste de départ"
//   "rang 5 sans dossard ni couloir"
// `raceLines` are the race's competitor lines of its StarlistTemp copy (lane, bib, first name,
// last name, club). A competitor without a bib ("0" or nothing) is found by the lane, as the
// conversion finds his names; a status line (DNS, DNF, DQ...) without a bib says nothing about
// anyone and is passed over.
// A bib that is not in the race but that the conversion found elsewhere in the copy took that
// line's names into the *.lif: `raceHolding` tells, for such a bib, the race whose lines gave
// them (empty when none stands above), nothing when the copy lacks the bib.
using RaceHolding = std::function<std::optional<std::string>(std::string_view bib)>;
std::vector<std::string> findings(const std::vector<std::string_view>& raceLines,
                                  const std::vector<CameraResult>& results,
                                  std::string_view distanceText,
                                  const RaceHolding& raceHolding = {});

// The findings of a race as warnings, one each, so that a count of problems counts them:
// "100m CAF : dossard 19 absent de la liste de départ", "100m CAF : dossard 12 couloir 3 au lieu
// de 2"; the first kFindingsNamed, then one that counts the rest: "100m CAF : et 37 autres
// résultats douteux" (the results of another meeting's race are not hundreds of warnings).
inline constexpr std::size_t kFindingsNamed = 10;
std::vector<std::string> warnings(std::string_view raceName,
                                  const std::vector<std::string>& findings);

} // namespace passerelle::startlistcheck
