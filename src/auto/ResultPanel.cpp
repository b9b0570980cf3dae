/*
 * Builds the second tab's controls and wires their events so that choosing a drive, a folder and a
 * file fills chosenCameraFile and lifFolderLabel, which the conversion then reads. A manual
 * conversion runs from the button through beforeManualConversion and convertChosenFile to
 * convertChosenCameraFile, which the automatic mode can also call directly with its own cause.
 * Runs end in the converted event, except with an empty chosenCameraFile or a retry that fails
 * again.
 */
#include "auto/ResultPanel.h"

#include "platform/WinPath.h"

namespace passerelle {

ResultPanel::ResultPanel(FileSystem& fs, StepFailures& failures, Links links,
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
      convertedNames("convertedNames", true), pollTimer("pollTimer", 4000), fs_(fs),
      failures_(failures), links_(links), convert_(std::move(convert)) {
    writtenLifNames.setVisible(false);
    convertedNames.setVisible(false);

    cameraDrive.changed.connect(
        [this] { failures_.record(cameraFolder.setPath(cameraDrive.drive())); });
    cameraFolder.changed.connect(
        [this] { failures_.record(cameraFiles.setFileName(cameraFolder.path())); });
    cameraFolder.clicked.connect([this] {
        // The folder is listed again only when record reports the re-read as done.
        if (failures_.record(cameraFiles.refresh()))
            failures_.record(cameraFiles.setFileName(cameraFolder.path()));
    });
    cameraFiles.pathChanged.connect([this] {
        chosenCameraFile.setCaption(winpath::withTrailingSeparator(cameraFiles.path()));
    });
    cameraFiles.clicked.connect([this] {
        const auto& folder = cameraFiles.path();
        // A three-character folder is a drive root that already ends in "\": "c:\" gives
        // "c:\12F1.cl", while "c:\cam" gives "c:\cam\12F1.cl".
        chosenCameraFile.setCaption(folder.size() == 3 ? folder + cameraFiles.fileName()
                                                       : folder + "\\" + cameraFiles.fileName());
        // The bare name goes to the main window's label, which convertChosenCameraFile reads back
        // as clName.
        links_.chosenCameraName.setCaption(cameraFiles.fileName());
    });
    lifDrive.changed.connect([this] { failures_.record(lifFolder.setPath(lifDrive.drive())); });
    lifFolder.changed.connect([this] {
        failures_.record(lifFiles.setFileName(lifFolder.path()));
        writtenLifNames.clear();
        convertedNames.clear();
    });
    auto followLifFolder = [this] {
        lifFolderLabel.setCaption(winpath::withTrailingSeparator(lifFiles.path()));
    };
    lifFiles.pathChanged.connect(followLifFolder);
    lifFiles.clicked.connect(followLifFolder);
    convertResultButton.clicked.connect([this] {
        // Left empty outside the automatic mode, and calling an empty std::function would throw,
        // hence the check.
        if (beforeManualConversion)
            beforeManualConversion();
        convertChosenFile();
    });
}

void ResultPanel::convertChosenFile() {
    const auto& path = chosenCameraFile.caption();
    // An empty clName makes describeResultRun print "Conversion impossible : " followed by this
    // error's message, for example "aucun fichier *.cl choisi dans c:\cam\".
    if (path.empty() || path.back() == '\\') {
        // After start-up or a new camera folder `chosenCameraFile` names the folder, not a file.
        ResultRun run;
        run.clPath = path;
        run.outcome.report.error(0, "aucun fichier *.cl choisi" +
                                        (path.empty() ? std::string{} : " dans " + path));
        converted.emit(run);
        return;
    }
    convertChosenCameraFile(ConversionCause::Chosen);
}

ResultRun ResultPanel::convertChosenCameraFile(ConversionCause cause) {
    ResultRun run;
    run.clPath = chosenCameraFile.caption();
    run.clName = links_.chosenCameraName.caption();
    // Any cause but Chosen counts as automatic, which decides describeResultRun's retry note.
    run.automatic = cause != ConversionCause::Chosen;
    run.cause = cause;
    // Nothing is converted and converted is not raised; for the button, convertChosenFile has
    // already turned this case into a reported run.
    if (run.clPath.empty())
        return run;
    ResultInputs inputs;
    inputs.clPath = run.clPath;
    inputs.clName = run.clName;
    inputs.lifFolder = lifFolderLabel.caption();
    inputs.star = links_.cameraModelBox.value() == CheckBox::kChecked;
    inputs.workFolder = links_.workingFolder.path();
    // Without a conversion function the outcome stays default and nothing is written.
    if (convert_)
        run.outcome = convert_(fs_, inputs);
    // Used only to hold back the event: a retry that fails the same way still refreshes lifFiles
    // and returns its run.
    const bool failedAgain = cause == ConversionCause::Retry && onlyTheLifFailed(run.outcome);
    // Retries never add to writtenLifNames; only the other causes list the name they wrote.
    if (run.outcome.writtenLifName && cause != ConversionCause::Retry)
        writtenLifNames.addItem(*run.outcome.writtenLifName);
    // The new file shows in the list; a folder that cannot be read is already in the report.
    lifFiles.refresh();
    if (!failedAgain)
        converted.emit(run);
    return run;
}

} // namespace passerelle
