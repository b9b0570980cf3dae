/*
 * Builds the first tab's controls and wires their events into a chain: a drive choice moves the
 * folder list, a folder change relists the files, and a file click sets `startListPath`. The drive
 * and folder steps hand their Status to the shared StepFailures sink instead of stopping. When
 * `holdChoice` keeps a click back, takeChosenFile() or putBackChosenFile() later settles the
 * choice. chosenFilePath() builds every full path the panel shows.
 */
#include "startlist_ui/StartListPanel.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

namespace passerelle {

StartListPanel::StartListPanel(FileSystem& fs, StepFailures& failures,
                               std::function<void()> startRun)
    : startListFrame("startListFrame", {480, 0, 6000, 3465}, "Répertoire Fichier *.evt"),
      startListDrive("startListDrive", fs, {120, 360, 2175, 315}),
      startListFolder("startListFolder", fs, {120, 840, 2175, 1890},
                      "Cliquer une fois pour raffraichir"),
      startListFiles("startListFiles", fs, "*.evt", {2520, 360, 3135, 2430},
                     "Liste des fichiers Startlist Logica *.evt"),
      startListPath("startListPath", {120, 3000, 5760, 255}),
      csvFrame("csvFrame", {480, 3480, 6000, 2895}, "Répertoire Fichier Starlist.csv"),
      csvDrive("csvDrive", fs, {120, 360, 2175, 315}),
      csvFolder("csvFolder", fs, {120, 840, 5000, 1440}),
      csvFolderLabel("csvFolderLabel", {2985, 2520, 2895, 255}),
      convertStartListButton("convertStartListButton", {2520, 6480, 1935, 375},
                             "&Conv. evt -> csv"),
      failures_(failures), startRun_(std::move(startRun)) {
    // The drive, the folder and the click-refresh steps all pass the step's result to
    // `failures_.record`, so a drive or folder that cannot be read is reported and the chain goes
    // on.
    startListDrive.changed.connect(
        [this] { failures_.record(startListFolder.setPath(startListDrive.drive())); });
    startListFolder.changed.connect(
        [this] { failures_.record(startListFiles.setFileName(startListFolder.path())); });
    startListFolder.clicked.connect([this] { failures_.record(startListFiles.refresh()); });
    startListFiles.pathChanged.connect([this] {
        // The folder changed, so whichever file was chosen no longer applies, and only the folder
        // with its trailing separator is shown.
        startListPath.setCaption(winpath::withTrailingSeparator(startListFiles.path()));
    });
    startListFiles.clicked.connect([this] {
        // Compared before `holdChoice` is asked, so a click on the file already shown is taken at
        // once without asking.
        const auto chosen = chosenFilePath();
        if (chosen != startListPath.caption() && holdChoice && holdChoice(chosen))
            return;
        startListPath.setCaption(chosen);
    });
    // Any change of the caption is brought back to the list's own folder and chosen name, so the
    // label never names a file the list does not hold.
    startListPath.changed.connect([this] { startListPath.setCaption(chosenFilePath()); });
    csvDrive.changed.connect([this] { failures_.record(csvFolder.setPath(csvDrive.drive())); });
    csvFolder.changed.connect([this] { csvFolderLabel.setCaption(csvFolder.path()); });
    convertStartListButton.clicked.connect([this] {
        // An unset callback turns the button's click into a no-op.
        if (startRun_)
            startRun_();
    });
    // What the lists show from the start, whether or not the restore moves them.
    startListPath.setCaption(winpath::withTrailingSeparator(startListFiles.path()));
    csvFolderLabel.setCaption(csvFolder.path());
}

void StartListPanel::takeChosenFile() {
    startListPath.setCaption(chosenFilePath());
}

void StartListPanel::putBackChosenFile() {
    const auto& path = startListPath.caption();
    // Set only when the caption names a file, not a folder ending in "\", in the folder now
    // listed, compared ignoring case. For example, "C:\Meet\a.evt" is here when the list shows
    // "c:\meet".
    const bool here = !path.empty() && path.back() != '\\' &&
                      text::equalIgnoringCase(winpath::parentOf(path), startListFiles.path());
    // If the caption is elsewhere, or its name cannot be chosen in the list, index -1 leaves
    // nothing highlighted.
    if (!here || !startListFiles.setFileName(winpath::fileName(path)))
        startListFiles.setListIndex(-1);
}

std::string StartListPanel::chosenFilePath() const {
    const auto& folder = startListFiles.path();
    // A three-character folder is taken as a drive root such as "C:\", which already ends in "\":
    // "C:\" + "a.evt" gives "C:\a.evt", while "C:\Meet" gives "C:\Meet\a.evt".
    if (folder.size() == 3)
        return folder + startListFiles.fileName();
    return folder + "\\" + startListFiles.fileName();
}

} // namespace passerelle
