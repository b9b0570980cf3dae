#pragma once

#include "auto/ResultRun.h"
#include "platform/FileSystem.h"
#include "results/ResultConversion.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FileList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Frame.h"
#include "ui/controls/Label.h"
#include "ui/controls/PlainList.h"
#include "ui/controls/StepFailures.h"
#include "ui/controls/Timer.h"

#include <functional>

namespace passerelle {

// The result conversion as the panel calls it; the program passes convertResult, tests may
// pass their own.
using ResultConversion = std::function<ResultOutcome(FileSystem&, const ResultInputs&)>;

// The second tab, "Fichier OMEGA -> LOGICA": the camera's result folder, the folder LOGICA
// imports results from, the manual conversion, and the hidden lists and timer the automatic
// mode works with. Positions are in twips within each control's frame (`fraSample2`,
// `Frame2`) or the panel.
//
// Reactions wired here:
// - `Unite2` Change: `Repertoire2` moves to that drive. `Repertoire2` Change: `Fichier2` lists
//   that folder. `Repertoire2` Click: `Fichier2` re-reads it.
// - `Fichier2` PathChange: `NomFic2` becomes its folder, ending in "\". `Fichier2` Click:
//   `NomFic2` becomes the chosen file's path, `NomFic3` its name.
// - `Drivelif` Change: `Dirlif` moves to that drive. `Dirlif` Change: `Filelif` lists that
//   folder; `Listlif` and `List2` are emptied, so the automatic mode hands every camera file
//   over again, into the new folder.
// - `Filelif` PathChange and Click: `Flif` becomes its folder, ending in "\".
// - `cllif` ("&Conv. cl -> lif") Click: `beforeManualConversion` runs (the automatic mode
//   stops), then the file `NomFic2` names is converted. With no camera file chosen (`NomFic2`
//   is empty or names a folder) nothing is converted and `converted` tells why.
// A step that fails (a folder or drive that cannot be read) goes to `failures`.
class ResultPanel {
public:
    // Controls of the main window the conversion reads.
    struct Links {
        Label& NomFic3;             // the camera file's name
        const CheckBox& StarFormat; // camera model: 1 is OSV STAR
        const FolderList& TmpDir;   // the working folder (`Form2`)
    };

    ResultPanel(FileSystem& fs, StepFailures& failures, Links links, ResultConversion convert);
    ResultPanel(const ResultPanel&) = delete;
    ResultPanel& operator=(const ResultPanel&) = delete;

    Frame fraSample2;
    DriveList Unite2;
    FolderList Repertoire2;
    FileList Fichier2;
    Label NomFic2;
    Frame Frame2;
    DriveList Drivelif;
    FolderList Dirlif;
    FileList Filelif;
    PlainList Listlif; // *.lif names written since the result folder last changed; never shown
    Label Flif;
    Button cllif;
    PlainList List1; // never shown
    PlainList List2; // sorted: the camera files handed to the conversion; never shown
    PlainList List3; // never shown
    Timer Timer1;    // the automatic mode's poll: 4000 ms as created, disabled

    // `ConverClLif`: converts the camera file `NomFic2` and `NomFic3` name into `Flif`, lists
    // the *.lif name in `Listlif`, re-reads `Filelif`, and raises `converted`. An empty
    // `NomFic2` does nothing. A retry that fails again the same way is neither listed nor
    // raised: its failure was told the first time.
    ResultRun ConverClLif(ConversionCause cause);

    // The main window's `NomFic3`, which the conversion reads with `NomFic2`.
    Label& NomFic3() { return links_.NomFic3; }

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
