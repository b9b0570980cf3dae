/*
 * Builds the first tab's controls with their positions and captions, then wires each control's
 * events to the control it drives, so choosing a drive, folder and file fills NomFic and Fcsv. A
 * folder or drive step that fails is recorded in failures rather than stopping the panel. Both
 * callbacks may be empty: each is checked before it is called, and an empty one is skipped.
 */
#include "startlist/StartListPanel.h"

#include "platform/WinPath.h"

namespace passerelle {

StartListPanel::StartListPanel(FileSystem& fs, StepFailures& failures,
                               std::function<void()> stopAuto, std::function<void()> startRun)
    : fraSample1("fraSample1", {480, 0, 6000, 3465}, "Répertoire Fichier *.evt"),
      Unite("Unite", fs, {120, 360, 2175, 315}),
      Repertoire("Repertoire", fs, {120, 840, 2175, 1890}, "Cliquer une fois pour raffraichir"),
      Fichier("Fichier", fs, "*.evt", {2520, 360, 3135, 2430},
              "Liste des fichiers Startlist Logica *.evt"),
      NomFic("NomFic", {120, 3000, 5760, 255}),
      Frame1("Frame1", {480, 3480, 6000, 2895}, "Répertoire Fichier Starlist.csv"),
      Drivecsv("Drivecsv", fs, {120, 360, 2175, 315}), Dircsv("Dircsv", fs, {120, 840, 5000, 1440}),
      Fcsv("Fcsv", {2985, 2520, 2895, 255}),
      evtcsv("evtcsv", {2520, 6480, 1935, 375}, "&Conv. evt -> csv"), failures_(failures),
      stopAuto_(std::move(stopAuto)), startRun_(std::move(startRun)) {
    Unite.changed.connect([this] { failures_.record(Repertoire.setPath(Unite.drive())); });
    Repertoire.changed.connect(
        [this] { failures_.record(Fichier.setFileName(Repertoire.path())); });
    Repertoire.clicked.connect([this] { failures_.record(Fichier.refresh()); });
    Fichier.pathChanged.connect(
        [this] { NomFic.setCaption(winpath::withTrailingSeparator(Fichier.path())); });
    Fichier.clicked.connect([this] {
        NomFic.setCaption(chosenFilePath());
        if (stopAuto_)
            stopAuto_();
    });
    // Whatever NomFic is changed to, it is set back to the path derived from Fichier, so the label
    // always matches the file list.
    NomFic.changed.connect([this] { NomFic.setCaption(chosenFilePath()); });
    Drivecsv.changed.connect([this] { failures_.record(Dircsv.setPath(Drivecsv.drive())); });
    Dircsv.changed.connect([this] { Fcsv.setCaption(Dircsv.path()); });
    evtcsv.clicked.connect([this] {
        if (startRun_)
            startRun_();
    });
    // What the lists show from the start, whether or not the restore moves them.
    NomFic.setCaption(winpath::withTrailingSeparator(Fichier.path()));
    Fcsv.setCaption(Dircsv.path());
}

std::string StartListPanel::chosenFilePath() const {
    const auto& folder = Fichier.path();
    // A three-character folder is a drive root such as "C:\", which already ends in a separator:
    // "C:\" with "a.evt" gives "C:\a.evt", while "C:\Races" gives "C:\Races\a.evt".
    if (folder.size() == 3)
        return folder + Fichier.fileName();
    return folder + "\\" + Fichier.fileName();
}

} // namespace passerelle
