#pragma once

#include "platform/FileSystem.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FileList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/StepFailures.h"

#include <string>

namespace passerelle {

// The controls the settings line is restored into, under the windows' names.
struct RestoreTargets {
    FileList& Fichier;
    FolderList& Repertoire;
    DriveList& Unite;
    FolderList& Dircsv;
    DriveList& Drivecsv;
    FolderList& Repertoire2;
    DriveList& Unite2;
    FileList& Fichier2;
    FileList& Filelif;
    FolderList& Dirlif;
    DriveList& Drivelif;
    FolderList& TmpDir;
    DriveList& TmpDrive;
    CheckBox& StarFormat;
};

struct RestoreOutcome {
    bool fileRead = false; // false when there was no settings file to read
    long linesApplied = 0; // lines applied to their end
    int failedStep = 0;    // the step (1 to 15) that stopped the restore, 0 when none did
    std::string message;   // why it stopped
};

// `LitTempDir`: applies each line of the settings file in turn, field by field, through the
// controls, as if the user made those choices, so that every reaction the windows wire to them
// runs. The steps, for fields F1 to F6:
//   1 `Fichier` to F1, 2 `Repertoire` to F1, 3 `Unite` to F1's drive, 4 `Fichier` re-read,
//   5 `Dircsv` to F2, 6 `Drivecsv` to F2's drive,
//   7 `Repertoire2` to F3, 8 `Unite2` to the drive `Repertoire2` then shows, 9 `Fichier2` re-read,
//   10 `Filelif` to F4, 11 `Dirlif` to F4, 12 `Drivelif` to F4's drive,
//   13 `TmpDir` to F5, 14 `TmpDrive` to F5's drive,
//   15 `StarFormat` to F6 read as a whole number (0, 1 or 2).
// The first step that cannot be done (a missing field, a folder that is gone, a drive that is
// not available, a reaction that fails, a camera field that is not 0, 1 or 2) ends the whole
// restore; what was done stays done. The last complete line wins. Nothing is written.
// The camera label rule is the caller's to apply afterwards.
RestoreOutcome LitTempDir(FileSystem& fs, const std::string& applicationFolder,
                          RestoreTargets& targets, StepFailures& failures);

} // namespace passerelle
