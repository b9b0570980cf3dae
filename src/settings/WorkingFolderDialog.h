#pragma once

#include "controls/Button.h"
#include "controls/DriveList.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "controls/Window.h"
#include "settings/SettingsFile.h"

#include <functional>
#include <string>

namespace passerelle {

// The working-folder dialog, caption "Sauvegarde Fichier StarlistTemp". Its folder list
// `workingFolder` is the only holder of the working folder: the conversions read it when they run.
// Created hidden with the main window; shown, not modal, from the menu "&Options".
//
// Events it answers:
// - activation (every time the window system makes it the active window: the front end calls
//   activate()): reads field 5 of the settings file back into `workingFolder` and `workingDrive`;
//   when the file or that field cannot be read or applied, creates TmpOmega and writes the default
//   line.
// - `workingDrive` Change: `workingFolder` moves to that drive; `workingFolder` Change:
// `workingFolderLabel` shows its path.
// - `validateButton` ("&Validation") Click: saves the settings line and hides the dialog.
// - Escape and the close box: cancel().
class WorkingFolderDialog : public Window {
public:
    // `currentSettings` gives the main window's folders and camera choice at the moment of a
    // save; field 5 is then replaced by this dialog's `workingFolder`.
    WorkingFolderDialog(FileSystem& fs, std::string applicationFolder, StepFailures& failures,
                        std::function<SettingsValues()> currentSettings);

    DriveList workingDrive;
    FolderList workingFolder;
    Label workingFolderLabel;
    Button validateButton;

    // "&Validation": what a click on `validateButton` does. When the settings cannot be written the
    // dialog stays open and the reason goes to the step failures.
    Status validate();

    // Escape or the close box: the folder chosen since is dropped. `workingFolder` goes back to the
    // saved working folder (field 5 of the settings, as the next activation reads it; without
    // a readable one, the folder it showed when the dialog was shown), and the dialog hides.
    // Only "&Validation" changes the working folder.
    void cancel();

private:
    void onActivate();
    Status applyFieldFive(const std::string& line);

    FileSystem& fs_;
    std::string applicationFolder_;
    StepFailures& failures_;
    std::function<SettingsValues()> currentSettings_;
    bool wasVisible_ = false;
    std::string folderWhenShown_;
};

} // namespace passerelle
