#pragma once

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "controls/Frame.h"
#include "controls/Label.h"
#include "controls/PlainList.h"
#include "controls/StepFailures.h"
#include "platform/FileSystem.h"
#include "platform/FileWorker.h"
#include "results/ResultConversion.h"
#include "results_ui/ResultRun.h"

#include <functional>

namespace passerelle {

// The second tab, "Fichier OMEGA -> LOGICA": the camera's result folder, the folder LOGICA
// imports results from, and the conversion by hand. Positions are in twips within each
// control's frame (`cameraFrame`, `lifFrame`) or the panel.
//
// Reactions wired here:
// - `cameraDrive` Change: `cameraFolder` moves to that drive.
// - `cameraFolder` Change: `cameraFiles` lists that folder. `cameraFolder` Click: `cameraFiles`
//   re-reads it.
// - `cameraFiles` PathChange: `chosenCameraFile` becomes its folder, ending in "\".
//   `cameraFiles` Click: `chosenCameraFile` becomes the chosen file's path, `chosenCameraName`
//   its name. Nothing else sets them: they always name the file the user highlighted.
// - `lifDrive` Change: `lifFolder` moves to that drive. `lifFolder` Change: `lifFiles` lists
//   that folder; `writtenLifNames` is emptied and `lifFolderChanged` raised.
// - `lifFiles` PathChange and Click: `lifFolderLabel` becomes its folder, ending in "\".
// - `convertResultButton` ("&Conv. cl -> lif") Click: the file `chosenCameraFile` names is
//   converted on the file worker; `converted` tells the outcome once it is there. With no camera
//   file chosen (`chosenCameraFile` is empty or names a folder) nothing is converted and
//   `converted` tells why at once.
// A step that fails (a folder or drive that cannot be read) goes to `failures`.
class ResultPanel {
public:
    // Controls of the main window the conversion reads.
    struct Links {
        Label& chosenCameraName;         // the camera file's name
        const CheckBox& cameraModelBox;  // camera model: 1 is OSV STAR
        const FolderList& workingFolder; // the working folder (`WorkingFolderDialog`)
    };

    ResultPanel(FileSystem& fs, FileWorker& worker, StepFailures& failures, Links links,
                ResultConversion convert);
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

    // The main window's `chosenCameraName`, which the conversion by hand reads with
    // `chosenCameraFile`.
    Label& chosenCameraName() { return links_.chosenCameraName; }

    // A conversion of the camera file `clPath` named `clName`, with the other inputs as the
    // controls hold them now: the *.lif folder, the camera model, the working folder.
    ResultJob jobFor(ConversionCause cause, const std::string& clPath,
                     const std::string& clName) const;
    // Back on the window's thread after runResultJob: lists the *.lif name in `writtenLifNames`,
    // shows the *.lif folder's new listing, and raises `converted`. A retry that failed again
    // the same way is neither listed nor raised: its failure was told the first time. Nor is a
    // run `told` false of: the automatic mode sums such runs up in a line of its own.
    void finish(const ResultJobEnd& end, bool told = true);

    // Every conversion that ran, by hand or automatic, once it has ended.
    Event<const ResultRun&> converted;
    // Which camera file wrote each *.lif of the LOGICA folder, as far as the program knows
    // (the automatic mode's memory); a conversion by hand then never takes a file another
    // camera file wrote. None: the race number decides.
    std::function<std::map<std::string, std::string>()> knownLifWriters;
    // The LOGICA result folder changed: what was converted into the old one counts for nothing.
    Event<> lifFolderChanged;

private:
    void convertChosenFile();

    FileSystem& fs_;
    FileWorker& worker_;
    StepFailures& failures_;
    Links links_;
    ResultConversion convert_;
    Lifetime life_;
};

} // namespace passerelle
