/*
 * Runs one start-list conversion each time the window is activated. It gathers the inputs from the
 * source controls, posts the conversion to a file worker, and fills its three lists from the
 * outcome. Progress and the outcome come back through the worker, each guarded by the window's
 * lifetime watch. running_ blocks a second run until end has shown the outcome, emitted finished
 * and closed the window.
 */
#include "startlist_ui/RunWindow.h"

namespace passerelle {

RunWindow::RunWindow(FileSystem& fs, FileWorker& worker, Sources sources,
                     StartListConversion convert)
    : Window("runWindow", "MSOmega", {0, 0, 11000, kHeight}),
      startListLinesLabel("startListLinesLabel", {120, 120, 3500, 255}, "Liste Fichier evt Logica"),
      csvLinesLabel("csvLinesLabel", {3720, 120, 3500, 255}, "Liste Fichier Startlist.csv"),
      tempLinesLabel("tempLinesLabel", {7320, 120, 3500, 255}, "Liste Fichier Tmp"),
      startListLines("startListLines", false, {120, 420, 3500, kListsHeight}),
      csvLines("csvLines", false, {3720, 420, 3500, kListsHeight}),
      tempLines("tempLines", false, {7320, 420, 3500, kListsHeight}),
      progressLabel("progressLabel", {120, 420 + kListsHeight + 120, 10700, 255}), fs_(fs),
      worker_(worker), sources_(sources), convert_(std::move(convert)) {
    activated.connect([this] { run(); });
}

void RunWindow::run() {
    // Activation can come again while a conversion is still with the worker; running_ stays true
    // until end, so no second conversion is posted.
    if (running_)
        return;
    StartListInputs inputs;
    inputs.evtPath = sources_.startListPath.caption();
    inputs.cameraFolder = sources_.csvFolder.path();
    inputs.workFolder = sources_.workingFolder.path();
    inputs.star = sources_.cameraModelBox.value() == CheckBox::kChecked;
    inputs_ = inputs;
    running_ = true;
    if (inputs.evtPath.empty() || inputs.evtPath.back() == '\\') {
        // `startListPath` holds a folder until a file is chosen: say so rather than fail on a
        // folder.
        StartListOutcome outcome;
        outcome.report.error(0, "aucun fichier *.evt choisi" + (inputs.evtPath.empty()
                                                                    ? std::string{}
                                                                    : " dans " + inputs.evtPath));
        end(std::move(outcome));
        return;
    }
    // The main window keeps the run window until `finished`; a completion that comes after the
    // window is gone all the same (the program ending) does nothing. The work itself touches no
    // control.
    worker_.post(inputs.evtPath,
                 [this, &fs = fs_, &worker = worker_, convert = convert_, inputs,
                  life = life_.watch()]() mutable -> FileWorker::Completion {
                     // The progress callback is set inside the work, on the copy of the inputs it
                     // captured. Each report is handed back through the worker, since the work
                     // itself touches no control.
                     inputs.progress = [this, &worker, life](long read, long total) {
                         worker.handBack(life.guard([this, read, total] {
                             progressLabel.setCaption("Ligne " + std::to_string(read) + " sur " +
                                                      std::to_string(total));
                             progressed.emit(read, total);
                         }));
                     };
                     // With no conversion function an empty outcome is shown. The shared pointer
                     // lets the completion capture the outcome without copying the whole struct.
                     auto outcome = std::make_shared<StartListOutcome>(
                         convert ? convert(fs, inputs) : StartListOutcome{});
                     return life.guard([this, outcome] { end(std::move(*outcome)); });
                 });
}

// Reached both from the worker's completion and directly when no file was chosen, so in either
// case the lists are filled, finished is emitted and the window closes the same way.
void RunWindow::end(StartListOutcome outcome) {
    for (auto& line : outcome.startListLines)
        startListLines.addItem(line);
    for (auto& line : outcome.csvLines)
        csvLines.addItem(line);
    for (auto& line : outcome.tempLines)
        tempLines.addItem(line);
    outcome_ = std::move(outcome);
    // running_ is cleared before finished is emitted.
    running_ = false;
    finished.emit(*outcome_);
    close();
}

} // namespace passerelle
