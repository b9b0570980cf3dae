#pragma once

#include "controls/CheckBox.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/PlainList.h"
#include "controls/Window.h"
#include "startlist/StartListRun.h"

#include <functional>
#include <optional>

namespace passerelle {

// The start-list conversion as the run window calls it; the program passes convertStartList,
// tests may pass their own.
using StartListConversion = std::function<StartListOutcome(FileSystem&, const StartListInputs&)>;

// The run window "MSOmega": one start-list conversion. It is created for one run, shown, and
// runs `run` when it is activated; at the end it raises `finished` and closes itself.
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

    RunWindow(FileSystem& fs, Sources sources, StartListConversion convert);

    Label startListLinesLabel;
    Label csvLinesLabel;
    Label tempLinesLabel;
    PlainList startListLines;
    PlainList csvLines;
    PlainList tempLines;
    Label progressLabel;

    // Runs the conversion, fills the lists, raises `finished`, closes the window. A start list
    // that cannot be read (none chosen: `startListPath` names a folder) ends the run the same way,
    // with the reason in the outcome's report.
    void run();

    // The last run's outcome, once it ran.
    const std::optional<StartListOutcome>& outcome() const { return outcome_; }

    Event<const StartListOutcome&> finished;
    // Raised while the run goes on (every kProgressStep lines of the start list, and at its
    // end), after `progressLabel` changed. The run gives no control back to the window system
    // meanwhile: a front end repaints this window from here, and only this window.
    Event<long, long> progressed; // lines read, lines in the file

private:
    FileSystem& fs_;
    Sources sources_;
    StartListConversion convert_;
    std::optional<StartListOutcome> outcome_;
};

} // namespace passerelle
