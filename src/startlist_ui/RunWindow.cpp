#include "startlist_ui/RunWindow.h"

namespace passerelle {

RunWindow::RunWindow(FileSystem& fs, Sources sources, StartListConversion convert)
    : Window("runWindow", "MSOmega", {0, 0, 11000, kHeight}),
      startListLinesLabel("startListLinesLabel", {120, 120, 3500, 255}, "Liste Fichier evt Logica"),
      csvLinesLabel("csvLinesLabel", {3720, 120, 3500, 255}, "Liste Fichier Startlist.csv"),
      tempLinesLabel("tempLinesLabel", {7320, 120, 3500, 255}, "Liste Fichier Tmp"),
      startListLines("startListLines", false, {120, 420, 3500, kListsHeight}),
      csvLines("csvLines", false, {3720, 420, 3500, kListsHeight}),
      tempLines("tempLines", false, {7320, 420, 3500, kListsHeight}),
      progressLabel("progressLabel", {120, 420 + kListsHeight + 120, 10700, 255}), fs_(fs),
      sources_(sources), convert_(std::move(convert)) {
    activated.connect([this] { run(); });
}

void RunWindow::run() {
    StartListInputs inputs;
    inputs.evtPath = sources_.startListPath.caption();
    inputs.cameraFolder = sources_.csvFolder.path();
    inputs.workFolder = sources_.workingFolder.path();
    inputs.star = sources_.cameraModelBox.value() == CheckBox::kChecked;
    inputs.progress = [this](long read, long total) {
        progressLabel.setCaption("Ligne " + std::to_string(read) + " sur " + std::to_string(total));
        progressed.emit(read, total);
    };

    StartListOutcome outcome;
    if (inputs.evtPath.empty() || inputs.evtPath.back() == '\\') {
        // `startListPath` holds a folder until a file is chosen: say so rather than fail on a
        // folder.
        outcome.report.error(0, "aucun fichier *.evt choisi" + (inputs.evtPath.empty()
                                                                    ? std::string{}
                                                                    : " dans " + inputs.evtPath));
    } else if (convert_) {
        outcome = convert_(fs_, inputs);
    }
    for (auto& line : outcome.startListLines)
        startListLines.addItem(line);
    for (auto& line : outcome.csvLines)
        csvLines.addItem(line);
    for (auto& line : outcome.tempLines)
        tempLines.addItem(line);
    outcome_ = std::move(outcome);
    finished.emit(*outcome_);
    close();
}

} // namespace passerelle
