#pragma once

#include "controls/CheckBox.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/PlainList.h"
#include "controls/Window.h"
#include "platform/FileWorker.h"
#include "startlist/StartListRun.h"

#include <functional>
#include <optional>

namespace passerelle {

// The start-list conversion as the run window calls it; the program passes convertStartList,
// tests may pass their own.
using StartListConversion = std::function<StartListOutcome(FileSystem&, const StartListInputs&)>;

// The run window "MSOmega": one start-list conversion. It is created for one run, shown, and
// runs `run` when it is activated: the conversion goes to the file worker, and when it has
// ended the window fills its lists, raises `finished` and closes itself.
// Its three lists, each under its label, show what the run read and wrote:
//   `startListLines` under "Liste Fichier evt Logica": every line of the start list;
//   `csvLines` under "Liste Fichier Startlist.csv": every line of Startlist.csv after the two
//   empty ones; `tempLines` under "Liste Fichier Tmp": every StarlistTemp line.
// Under them, `progressLabel` says how far a long run has come ("Ligne 12000 sur 30000").
class RunWindow : public Window {
public:
    // Where the run takes its inputs from, read when it starts.
    struct Sources {
        const Label& startListPath;      // the start list's full path
        const CheckBox& cameraModelBox;  // camera model: 1 is OSV STAR
        const FolderList& csvFolder;     // receives Startlist.csv
        const FolderList& workingFolder; // the working folder
    };

    static constexpr int kListsHeight = 5400;
    static constexpr int kHeight = 6300;

    RunWindow(FileSystem& fs, FileWorker& worker, Sources sources, StartListConversion convert);

    Label startListLinesLabel;
    Label csvLinesLabel;
    Label tempLinesLabel;
    PlainList startListLines;
    PlainList csvLines;
    PlainList tempLines;
    Label progressLabel;

    // Starts the conversion; once it has ended, fills the lists, raises `finished`, closes the
    // window. No start list chosen (`startListPath` names a folder) ends the run at once the
    // same way, with the reason in the outcome's report.
    void run();
    // From run() until `finished`: the window may be closed meanwhile (a tab switch), the
    // conversion still goes to its end and raises `finished`.
    bool running() const { return running_; }

    // What the run read, as it started.
    const StartListInputs& inputs() const { return inputs_; }
    // The last run's outcome, once it ran.
    const std::optional<StartListOutcome>& outcome() const { return outcome_; }

    Event<const StartListOutcome&> finished;
    // Raised while the run goes on (every kProgressStep lines of the start list, and at its
    // end), after `progressLabel` changed.
    Event<long, long> progressed; // lines read, lines in the file

private:
    void end(StartListOutcome outcome);

    FileSystem& fs_;
    FileWorker& worker_;
    Sources sources_;
    StartListInputs inputs_;
    bool running_ = false;
    Lifetime life_;
    StartListConversion convert_;
    std::optional<StartListOutcome> outcome_;
};

} // namespace passerelle
