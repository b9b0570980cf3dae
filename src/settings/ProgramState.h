#pragma once

#include "platform/FileSystem.h"
#include "platform/Status.h"

#include <string>

namespace passerelle {

// What the program remembers between runs beyond the settings line: another program may read
// TempDir.ini, so its one line stays as it always was, and these values live in a file of the
// program's own beside it, "Passerelle.ini", one "Key=value" per line:
//   ListeDeDepart=c:\meeting\meeting.evt
//   ModeAutomatique=1
//   Fenetre=7920x11160
//   FenetreAgrandie=0
// Paths are program paths, in the same bytes as the settings line.
struct ProgramState {
    std::string startList;      // the start list chosen on the first tab; empty: none
    bool automaticMode = false; // the automatic mode was on when the program last ended
    int windowWidth = 0;        // the main window's client size in twips; 0: as built
    int windowHeight = 0;
    bool windowMaximized = false;

    friend bool operator==(const ProgramState&, const ProgramState&) = default;
};

std::string programStatePath(const std::string& applicationFolder);

// Beside it, "Conversions.txt": what the automatic mode converted, so that a restart converts
// only what changed since (auto/ResultMemory.h says what it holds).
std::string conversionMemoryPath(const std::string& applicationFolder);

// The values saved last. A missing file gives the defaults and no failure: a first start
// remembers nothing. An unreadable or damaged file gives the defaults for what cannot be read,
// and says why in `problem`.
struct ProgramStateRead {
    ProgramState state;
    std::string problem; // empty when the file was read or did not exist
};
ProgramStateRead readProgramState(FileSystem& fs, const std::string& applicationFolder);

// Replaces the file whole (written beside it, flushed, renamed): the mode must come back after
// a power cut as it was. Fails, creating nothing, when the folder TmpOmega is missing.
Status saveProgramState(FileSystem& fs, const std::string& applicationFolder,
                        const ProgramState& state);

} // namespace passerelle
