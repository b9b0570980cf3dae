#pragma once

#include "startlist/StartListRun.h"

#include <string>

namespace passerelle {

// One line for a person at the meeting on what a start-list run wrote, or why it wrote nothing:
//   "Startlist.csv écrit dans c:\cam (26 lignes, 3 fichiers Temp)"
//   "Startlist.csv non écrit : impossible de créer le fichier c:\cam\Startlist.csv : ..."
// followed by the first problem met when there were any. No time of day.
std::string describeStartListRun(const StartListOutcome& outcome);

} // namespace passerelle
