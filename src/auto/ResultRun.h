#pragma once

#include "results/ResultConversion.h"

#include <functional>
#include <string>

namespace passerelle {

// One result conversion as the windows ran it.
struct ResultRun {
    std::string clPath;     // `chosenCameraFile` when it ran
    std::string clName;     // `chosenCameraName` when it ran; empty when no camera file was chosen
    bool automatic = false; // run by the automatic mode rather than the button
    ResultOutcome outcome;
};

// How a path is shown: as the program holds it when empty, or as the user typed it (the command
// line shows native paths).
using PathShown = std::function<std::string(const std::string&)>;

// One line for a person at the meeting: which camera file, which *.lif file was written or
// why none was, and the number of problems and the first one. No time of day.
//   "12F1.cl : c:\lif\12F1.lif écrit"
//   "12F1.cl : c:\lif\12F1.lif écrit ; 1 problème : ..."
//   "12F1.cl : aucun fichier *.lif écrit : impossible d'ouvrir le fichier ..."
//   "Conversion impossible : aucun fichier *.cl choisi dans c:\cam\"
std::string describeResultRun(const ResultRun& run, const PathShown& shown = {});

} // namespace passerelle
