#pragma once

#include "auto/ResultRun.h"
#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "controls/Frame.h"
#include "controls/Label.h"
#include "controls/PlainList.h"
#include "controls/StepFailures.h"
#include "controls/Timer.h"
#include "platform/FileSystem.h"
#include "results/ResultConversion.h"

#include <functional>

namespace passerelle {

// The result conversion as the panel calls it; the program passes convertResult, tests may
// pass their own.
using ResultConversion = std::function<ResultOutcome(FileSystem&, const ResultInputs&)>;

// The second tab, "Fichier OMEGA -> LOGICA": the camera's result folder, the folder LOGICA
// imports results from, the manual conversion, and the hidden lists and timer the automatic
// mode works with. Positions are in twips within each control's frame (`cameraFrame`,
// `lifFrame`) or the panel.
//
// Reactions wired here:
// - `cameraDrive` Change: `cameraFolder` moves to that drive.
// - `cameraFolder` Change: `cameraFiles` lists that folder. `cameraFolder` Click: `cameraFiles`
//   re-reads it.
// - `cameraFiles` PathChange: `chosenCameraFile` becomes its folder, ending in "\".
//   `cameraFiles` Click: `chosenCameraFile` becomes the chosen file's path, `chosenCameraName`
//   its name.
// - `lifDrive` Change: `lifFolder` moves to that drive. `lifFolder` Change: `lifFiles` lists
//   that folder; `writtenLifNames` and `convertedNames` are emptied, so the automatic mode hands
//   every camera file over again, into the new folder.
// - `lifFiles` PathChange and Click: `lifFolderLabel` becomes its folder, ending in "\".
// - `convertResultButton` ("&Conv. cl -> lif") Click: `beforeManualConversion` runs (the
//   automatic mode stops), then the file `chosenCameraFile` names is converted. With no camera
//   file chosen (`chosenCameraFile` is empty or names a folder) nothing is converted and
//   `converted` tells why.
// A step that fails (a folder or drive that cannot be read) goes to `failures`.
class ResultPanel {
public:
    // Controls of the main window the conversion reads.
    struct Links {
        Label& chosenCameraName;         // the camera file's name
        const CheckBox& cameraModelBox;  // camera model: 1 is OSV STAR
        const FolderList& workingFolder; // the working folder (`WorkingFolderDialog`)
    };

    ResultPanel(FileSystem& fs, StepFailures& failures, Links links, ResultConversion convert);
    ResultPanel(const ResultPanel&) = delete;
    ResultPanel& operator=(const ResultPanel&) = delete;

    Frame cameraFrame;
    DriveList cameraDrive;
    FolderList cameraFolder;
    FileList cameraFiles;
    Label chosenCameraFile;
    Frame lifFrame;
    DriveList lifDrive;
    FolderList lifFolder;
    FileList lifFiles;
    PlainList
        writtenLifNames; // *.lif names written since the result folder last changed; never shown
    Label lifFolderLabel;
    Button convertResultButton;
    PlainList convertedNames; // sorted: the camera files handed to the conversion; never shown
    Timer pollTimer;          // the automatic mode's poll: 4000 ms as created, disabled

    // `convertChosenCameraFile`: converts the camera file `chosenCameraFile` and `chosenCameraName`
    // name into `lifFolderLabel`, lists the *.lif name in `writtenLifNames`, re-reads `lifFiles`,
    // and raises `converted`. An empty `chosenCameraFile` does nothing. A retry that fails again
    // the same way is neither listed nor raised: its failure was told the first time.
    ResultRun convertChosenCameraFile(ConversionCause cause);

    // The main window's `chosenCameraName`, which the conversion reads with `chosenCameraFile`.
    Label& chosenCameraName() { return links_.chosenCameraName; }

    // Set by the automatic mode: what a manual conversion does first.
    std::function<void()> beforeManualConversion;

    Event<const ResultRun&> converted;

private:
    void convertChosenFile();

    FileSystem& fs_;
    StepFailures& failures_;
    Links links_;
    ResultConversion convert_;
};

} // namespace passerelle
