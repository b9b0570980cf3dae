#include "results_ui/ResultPanel.h"

#include "platform/WinPath.h"

namespace passerelle {

ResultPanel::ResultPanel(FileSystem& fs, FileWorker& worker, StepFailures& failures, Links links,
                         ResultConversion convert)
    : cameraFrame("cameraFrame", {480, 0, 6000, 3465}, "Répertoire Fichier *.cl"),
      cameraDrive("cameraDrive", fs, {120, 360, 2175, 315}),
      cameraFolder("cameraFolder", fs, {120, 840, 2200, 1890}, "Cliquer une fois pour raffraichir"),
      cameraFiles("cameraFiles", fs, "*.cl", {2520, 360, 3135, 2430},
                  "Liste des fichiers Résultats Omega *.cl"),
      chosenCameraFile("chosenCameraFile", {2955, 3000, 2925, 255}),
      lifFrame("lifFrame", {480, 3480, 6000, 2895}, "Répertoire Fichier *.lif"),
      lifDrive("lifDrive", fs, {120, 360, 2055, 315}),
      lifFolder("lifFolder", fs, {120, 840, 2055, 1440}),
      lifFiles("lifFiles", fs, "*.lif", {2520, 360, 3135, 2040}, "Fichier *.lif Retour Logica"),
      writtenLifNames("writtenLifNames", false),
      lifFolderLabel("lifFolderLabel", {2985, 2520, 2895, 255}),
      convertResultButton("convertResultButton", {2520, 6480, 1935, 375}, "&Conv. cl -> lif"),
      fs_(fs), worker_(worker), failures_(failures), links_(links), convert_(std::move(convert)) {
    writtenLifNames.setVisible(false);

    cameraDrive.changed.connect(
        [this] { failures_.record(cameraFolder.setPath(cameraDrive.drive())); });
    cameraFolder.changed.connect(
        [this] { failures_.record(cameraFiles.setFileName(cameraFolder.path())); });
    cameraFolder.clicked.connect([this] {
        if (failures_.record(cameraFiles.refresh()))
            failures_.record(cameraFiles.setFileName(cameraFolder.path()));
    });
    cameraFiles.pathChanged.connect([this] {
        chosenCameraFile.setCaption(winpath::withTrailingSeparator(cameraFiles.path()));
    });
    cameraFiles.clicked.connect([this] {
        const auto& folder = cameraFiles.path();
        chosenCameraFile.setCaption(folder.size() == 3 ? folder + cameraFiles.fileName()
                                                       : folder + "\\" + cameraFiles.fileName());
        links_.chosenCameraName.setCaption(cameraFiles.fileName());
    });
    lifDrive.changed.connect([this] { failures_.record(lifFolder.setPath(lifDrive.drive())); });
    lifFolder.changed.connect([this] {
        failures_.record(lifFiles.setFileName(lifFolder.path()));
        writtenLifNames.clear();
        lifFolderChanged.emit();
    });
    auto followLifFolder = [this] {
        lifFolderLabel.setCaption(winpath::withTrailingSeparator(lifFiles.path()));
    };
    lifFiles.pathChanged.connect(followLifFolder);
    lifFiles.clicked.connect(followLifFolder);
    convertResultButton.clicked.connect([this] { convertChosenFile(); });
    // The labels the conversion reads name the folders the lists show from the start: the
    // restore may not move the lists (their saved folder is the one they start in, there is no
    // settings file, or the restore stops early), and a bare *.lif name would be written
    // nowhere anybody looks.
    chosenCameraFile.setCaption(winpath::withTrailingSeparator(cameraFiles.path()));
    followLifFolder();
}

ResultJob ResultPanel::jobFor(ConversionCause cause, const std::string& clPath,
                              const std::string& clName) const {
    ResultJob job;
    job.cause = cause;
    job.inputs.clPath = clPath;
    job.inputs.clName = clName;
    job.inputs.lifFolder = lifFolderLabel.caption();
    job.inputs.star = links_.cameraModelBox.value() == CheckBox::kChecked;
    job.inputs.workFolder = links_.workingFolder.path();
    // By hand too: a race renamed in LOGICA must not overwrite the race that took its old name.
    job.inputs.ownRace = true;
    job.convert = convert_;
    job.lifFolder = lifFiles.path();
    return job;
}

void ResultPanel::convertChosenFile() {
    const auto& path = chosenCameraFile.caption();
    if (path.empty() || path.back() == '\\') {
        // After start-up or a new camera folder `chosenCameraFile` names the folder, not a file.
        ResultRun run;
        run.clPath = path;
        run.outcome.report.error(0, "aucun fichier *.cl choisi" +
                                        (path.empty() ? std::string{} : " dans " + path));
        converted.emit(run);
        return;
    }
    auto job = jobFor(ConversionCause::Chosen, path, links_.chosenCameraName.caption());
    if (knownLifWriters)
        job.inputs.lifWrittenFrom = knownLifWriters();
    worker_.post(
        path,
        [this, &fs = fs_, life = life_.watch(), job = std::move(job)]() -> FileWorker::Completion {
            auto end = std::make_shared<ResultJobEnd>(runResultJob(fs, job));
            return life.guard([this, end] { finish(*end); });
        });
}

void ResultPanel::finish(const ResultJobEnd& end, bool told) {
    if (end.kind != ResultJobEnd::Kind::Converted)
        return;
    const auto& run = end.run;
    const bool failedAgain = run.cause == ConversionCause::Retry && onlyTheLifFailed(run.outcome);
    if (run.outcome.writtenLifName && run.cause != ConversionCause::Retry)
        writtenLifNames.addItem(*run.outcome.writtenLifName);
    // The new file shows in the list; a folder that cannot be read is already in the report.
    lifFiles.showListing(end.lifFolder, end.lifListing);
    if (!failedAgain && told)
        converted.emit(run);
}

} // namespace passerelle
