#pragma once

#include "controls/Button.h"
#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "controls/Frame.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "platform/FileSystem.h"

#include <functional>
#include <string>

namespace passerelle {

// The first tab, "Fichier LOGICA -> OMEGA": the start list to convert and the camera folder.
// Positions are in twips within each control's frame (`startListFrame`, `csvFrame`) or the panel.
//
// Reactions wired here:
// - `startListDrive` Change: `startListFolder` moves to that drive.
// - `startListFolder` Change: `startListFiles` lists that folder. `startListFolder` Click:
//   `startListFiles` re-reads its folder.
// - `startListFiles` PathChange: `startListPath` becomes its folder, ending in "\".
//   `startListFiles` Click: `startListPath` becomes the chosen file's full path (the automatic
//   mode goes on, following it), unless `holdChoice` holds it back.
// - `startListPath` Change: `startListPath` settles on the full path of the file chosen in
//   `startListFiles`.
// - `csvDrive` Change: `csvFolder` moves to that drive. `csvFolder` Change: `csvFolderLabel`
//   shows its path.
// - `convertStartListButton` Click: `startRun` runs (the main window opens the run window).
// A step that fails (a folder or drive that cannot be read) goes to `failures`.
class StartListPanel {
public:
    StartListPanel(FileSystem& fs, StepFailures& failures, std::function<void()> startRun);
    StartListPanel(const StartListPanel&) = delete;
    StartListPanel& operator=(const StartListPanel&) = delete;

    Frame startListFrame;
    DriveList startListDrive;
    FolderList startListFolder;
    FileList startListFiles;
    Label startListPath;
    Frame csvFrame;
    DriveList csvDrive;
    FolderList csvFolder;
    Label csvFolderLabel;
    Button convertStartListButton;

    // The folder of `startListFiles`, "\", the chosen name; no second "\" after a drive root. With
    // no file chosen, the folder ending in "\".
    std::string chosenFilePath() const;

    // Asked when a click in `startListFiles` would make another file the chosen start list, with
    // that file's full path: true holds the choice back, `startListPath` staying as it is (the
    // list highlights the file clicked) until takeChosenFile() or putBackChosenFile(). Unset:
    // every click is taken at once.
    std::function<bool(const std::string& chosenPath)> holdChoice;
    // `startListPath` takes the file the list highlights.
    void takeChosenFile();
    // The list highlights again the file `startListPath` names, or nothing when it is not listed.
    void putBackChosenFile();

private:
    StepFailures& failures_;
    std::function<void()> startRun_;
};

} // namespace passerelle
