/*
 * Runs one start-list conversion each time the window is activated and shows its result.
 * ConverEvtCsv gathers the inputs from the source controls and calls the injected conversion. It
 * then fills the three lists, keeps the outcome, emits finished and closes the window.
 */
#include "startlist/MSOmega.h"

namespace passerelle {

MSOmega::MSOmega(FileSystem& fs, Sources sources, StartListConversion convert)
    : Window("MSOmega", "MSOmega", {0, 0, 11000, kHeight}),
      Label1("Label1", {120, 120, 3500, 255}, "Liste Fichier evt Logica"),
      Label2("Label2", {3720, 120, 3500, 255}, "Liste Fichier Startlist.csv"),
      Label3("Label3", {7320, 120, 3500, 255}, "Liste Fichier Tmp"),
      List1("List1", false, {120, 420, 3500, kListsHeight}),
      List3("List3", false, {3720, 420, 3500, kListsHeight}),
      TempLif("TempLif", false, {7320, 420, 3500, kListsHeight}),
      progressLabel("progressLabel", {120, 420 + kListsHeight + 120, 10700, 255}), fs_(fs),
      sources_(sources), convert_(std::move(convert)) {
    activated.connect([this] { ConverEvtCsv(); });
}

void MSOmega::ConverEvtCsv() {
    StartListInputs inputs;
    inputs.evtPath = sources_.NomFic.caption();
    inputs.cameraFolder = sources_.Dircsv.path();
    inputs.workFolder = sources_.TmpDir.path();
    inputs.star = sources_.StarFormat.value() == CheckBox::kChecked;
    // Called by the conversion as lines are read; it updates the label and passes the counts on
    // through progressed.
    inputs.progress = [this](long read, long total) {
        progressLabel.setCaption("Ligne " + std::to_string(read) + " sur " + std::to_string(total));
        progressed.emit(read, total);
    };

    StartListOutcome outcome;
    if (inputs.evtPath.empty() || inputs.evtPath.back() == '\\') {
        // `NomFic` holds a folder until a file is chosen: say so rather than fail on a folder.
        outcome.report.error(0, "aucun fichier *.evt choisi" + (inputs.evtPath.empty()
                                                                    ? std::string{}
                                                                    : " dans " + inputs.evtPath));
    } else if (convert_) {
        // When no conversion is set, the outcome stays empty and the lists get nothing.
        outcome = convert_(fs_, inputs);
    }
    for (auto& line : outcome.list1)
        List1.addItem(line);
    for (auto& line : outcome.list3)
        List3.addItem(line);
    for (auto& line : outcome.tempLif)
        TempLif.addItem(line);
    outcome_ = std::move(outcome);
    finished.emit(*outcome_);
    close();
}

} // namespace passerelle
