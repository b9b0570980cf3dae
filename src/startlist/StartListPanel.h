#pragma once

#include "platform/FileSystem.h"
#include "ui/controls/Button.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FileList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Frame.h"
#include "ui/controls/Label.h"
#include "ui/controls/StepFailures.h"

#include <functional>
#include <string>

namespace passerelle {

// The first tab, "Fichier LOGICA -> OMEGA": the start list to convert and the camera folder.
// Positions are in twips within each control's frame (`fraSample1`, `Frame1`) or the panel.
//
// Reactions wired here:
// - `Unite` Change: `Repertoire` moves to that drive. `Repertoire` Change: `Fichier` lists that
//   folder. `Repertoire` Click: `Fichier` re-reads its folder.
// - `Fichier` PathChange: `NomFic` becomes its folder, ending in "\". `Fichier` Click: `NomFic`
//   becomes the chosen file's full path, then `stopAuto` runs (the automatic mode stops).
// - `NomFic` Change: `NomFic` settles on the full path of the file chosen in `Fichier`.
// - `Drivecsv` Change: `Dircsv` moves to that drive. `Dircsv` Change: `Fcsv` shows its path.
// - `evtcsv` Click: `startRun` runs (the main window opens the run window).
// A step that fails (a folder or drive that cannot be read) goes to `failures`.
class StartListPanel {
public:
    StartListPanel(FileSystem& fs, StepFailures& failures, std::function<void()> stopAuto,
                   std::function<void()> startRun);
    StartListPanel(const StartListPanel&) = delete;
    StartListPanel& operator=(const StartListPanel&) = delete;

    Frame fraSample1;
    DriveList Unite;
    FolderList Repertoire;
    FileList Fichier;
    Label NomFic;
    Frame Frame1;
    DriveList Drivecsv;
    FolderList Dircsv;
    Label Fcsv;
    Button evtcsv;

    // The folder of `Fichier`, "\", the chosen name; no second "\" after a drive root. With no
    // file chosen, the folder ending in "\".
    std::string chosenFilePath() const;

private:
    StepFailures& failures_;
    std::function<void()> stopAuto_;
    std::function<void()> startRun_;
};

} // namespace passerelle
