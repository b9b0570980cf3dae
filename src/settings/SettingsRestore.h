#pragma once

#include "controls/CheckBox.h"
#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "controls/StepFailures.h"
#include "platform/FileSystem.h"

#include <string>

namespace passerelle {

// The controls the settings line is restored into, under the windows' names.
struct RestoreTargets {
    FileList& startListFiles;
    FolderList& startListFolder;
    DriveList& startListDrive;
    FolderList& csvFolder;
    DriveList& csvDrive;
    FolderList& cameraFolder;
    DriveList& cameraDrive;
    FileList& cameraFiles;
    FileList& lifFiles;
    FolderList& lifFolder;
    DriveList& lifDrive;
    FolderList& workingFolder;
    DriveList& workingDrive;
    CheckBox& cameraModelBox;
};

struct RestoreOutcome {
    bool fileRead = false; // false when there was no settings file to read
    long linesApplied = 0; // lines applied to their end
    int failedStep = 0;    // the step (1 to 15) that stopped the restore, 0 when none did
    std::string message;   // why it stopped
};

// `restoreSettings`: applies each line of the settings file in turn, field by field, through the
// controls, as if the user made those choices, so that every reaction the windows wire to them
// runs. The steps, for fields F1 to F6:
//    1 `startListFiles` to F1        2 `startListFolder` to F1     3 `startListDrive` to F1's drive
//    4 `startListFiles` re-read      5 `csvFolder` to F2           6 `csvDrive` to F2's drive
//    7 `cameraFolder` to F3          8 `cameraDrive` to the drive `cameraFolder` then shows
//    9 `cameraFiles` re-read        10 `lifFiles` to F4           11 `lifFolder` to F4
//   12 `lifDrive` to F4's drive     13 `workingFolder` to F5      14 `workingDrive` to F5's drive
//   15 `cameraModelBox` to F6 read as a whole number (0, 1 or 2).
// The first step that cannot be done (a missing field, a folder that is gone, a drive that is
// not available, a reaction that fails, a camera field that is not 0, 1 or 2) ends the whole
// restore; what was done stays done. The last complete line wins. Nothing is written.
// The camera label rule is the caller's to apply afterwards.
RestoreOutcome restoreSettings(FileSystem& fs, const std::string& applicationFolder,
                               RestoreTargets& targets, StepFailures& failures);

} // namespace passerelle
