#include "auto/ResultPanel.h"

#include "platform/WinPath.h"

namespace passerelle {

ResultPanel::ResultPanel(FileSystem& fs, StepFailures& failures, Links links,
                         ResultConversion convert)
    : fraSample2("fraSample2", {480, 0, 6000, 3465}, "Répertoire Fichier *.cl"),
      Unite2("Unite2", fs, {120, 360, 2175, 315}),
      Repertoire2("Repertoire2", fs, {120, 840, 2200, 1890}, "Cliquer une fois pour raffraichir"),
      Fichier2("Fichier2", fs, "*.cl", {2520, 360, 3135, 2430},
               "Liste des fichiers Résultats Omega *.cl"),
      NomFic2("NomFic2", {2955, 3000, 2925, 255}),
      Frame2("Frame2", {480, 3480, 6000, 2895}, "Répertoire Fichier *.lif"),
      Drivelif("Drivelif", fs, {120, 360, 2055, 315}), Dirlif("Dirlif", fs, {120, 840, 2055, 1440}),
      Filelif("Filelif", fs, "*.lif", {2520, 360, 3135, 2040}, "Fichier *.lif Retour Logica"),
      Listlif("Listlif", false), Flif("Flif", {2985, 2520, 2895, 255}),
      cllif("cllif", {2520, 6480, 1935, 375}, "&Conv. cl -> lif"), List1("List1", false),
      List2("List2", true), List3("List3", false), Timer1("Timer1", 4000), fs_(fs),
      failures_(failures), links_(links), convert_(std::move(convert)) {
    Listlif.setVisible(false);
    List1.setVisible(false);
    List2.setVisible(false);
    List3.setVisible(false);

    Unite2.changed.connect([this] { failures_.record(Repertoire2.setPath(Unite2.drive())); });
    Repertoire2.changed.connect(
        [this] { failures_.record(Fichier2.setFileName(Repertoire2.path())); });
    Repertoire2.clicked.connect([this] {
        if (failures_.record(Fichier2.refresh()))
            failures_.record(Fichier2.setFileName(Repertoire2.path()));
    });
    Fichier2.pathChanged.connect(
        [this] { NomFic2.setCaption(winpath::withTrailingSeparator(Fichier2.path())); });
    Fichier2.clicked.connect([this] {
        const auto& folder = Fichier2.path();
        NomFic2.setCaption(folder.size() == 3 ? folder + Fichier2.fileName()
                                              : folder + "\\" + Fichier2.fileName());
        links_.NomFic3.setCaption(Fichier2.fileName());
    });
    Drivelif.changed.connect([this] { failures_.record(Dirlif.setPath(Drivelif.drive())); });
    Dirlif.changed.connect([this] {
        failures_.record(Filelif.setFileName(Dirlif.path()));
        Listlif.clear();
        List2.clear();
    });
    auto followLifFolder = [this] {
        Flif.setCaption(winpath::withTrailingSeparator(Filelif.path()));
    };
    Filelif.pathChanged.connect(followLifFolder);
    Filelif.clicked.connect(followLifFolder);
    cllif.clicked.connect([this] {
        if (beforeManualConversion)
            beforeManualConversion();
        convertChosenFile();
    });
}

void ResultPanel::convertChosenFile() {
    const auto& path = NomFic2.caption();
    if (path.empty() || path.back() == '\\') {
        // After start-up or a new camera folder `NomFic2` names the folder, not a file.
        ResultRun run;
        run.clPath = path;
        run.outcome.report.error(0, "aucun fichier *.cl choisi" +
                                        (path.empty() ? std::string{} : " dans " + path));
        converted.emit(run);
        return;
    }
    ConverClLif(ConversionCause::Chosen);
}

ResultRun ResultPanel::ConverClLif(ConversionCause cause) {
    ResultRun run;
    run.clPath = NomFic2.caption();
    run.clName = links_.NomFic3.caption();
    run.automatic = cause != ConversionCause::Chosen;
    run.cause = cause;
    if (run.clPath.empty())
        return run;
    ResultInputs inputs;
    inputs.clPath = run.clPath;
    inputs.clName = run.clName;
    inputs.lifFolder = Flif.caption();
    inputs.star = links_.StarFormat.value() == CheckBox::kChecked;
    inputs.workFolder = links_.TmpDir.path();
    if (convert_)
        run.outcome = convert_(fs_, inputs);
    const bool failedAgain = cause == ConversionCause::Retry && onlyTheLifFailed(run.outcome);
    if (run.outcome.listlifEntry && cause != ConversionCause::Retry)
        Listlif.addItem(*run.outcome.listlifEntry);
    // The new file shows in the list; a folder that cannot be read is already in the report.
    Filelif.refresh();
    if (!failedAgain)
        converted.emit(run);
    return run;
}

} // namespace passerelle
