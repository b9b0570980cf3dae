#pragma once

#include "auto/FlowSupport.h"
#include "auto/ResultFlow.h"
#include "auto/StartListFlow.h"
#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "controls/Timer.h"
#include "journal/Journal.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/FileWorker.h"
#include "platform/FolderWatcher.h"
#include "results_ui/ResultPanel.h"
#include "startlist_ui/RunWindow.h"
#include "startlist_ui/StartListPanel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace passerelle {

// The automatic mode, over both tabs: a switch over two flows, each with its own worker, looks
// and memory, both following one rule of when a file is whole (wholefile/WholeFile.h):
// - results (ResultFlow): every camera file is converted once whole, and again each time the
//   camera saves it with other bytes;
// - start lists (StartListFlow): the chosen start list is converted when the mode is switched
//   on, the list chosen or the camera model changed, and again each time LOGICA saves it whole
//   with other bytes. At the switch-on it goes first: the results wait for it (a few seconds
//   at most), and each of its conversions has the races whose copy changed converted again.
// Whether it is on or not, the file lists of both tabs show new files by themselves.
//
// All file-system work runs on the flows' workers: a folder that stops answering holds up its
// own direction, never the other one nor the window. Every decision is taken here, on the
// window's thread.
//
// `autoModeButton` ("&Marche" / "&Arrêt") switches the mode; `pollTimeLabel` shows the time of
// the last tick, or "En Attente" once stopped. Timers a front end drives: `pollTimer` (the mode's
// pass: 4000 ms as created, 1000 ms from its first tick on), `settleTimer` (a wake-up when a
// file should be whole), `lookTimer` (once a second: whether the folders answer, and the lists
// while the mode is off).
class AutoMode {
public:
    static constexpr int kTickMs = 1000;
    static constexpr std::int64_t kNoAnswerNs = Answering::kNoAnswerNs;
    // The longest the results wait at the switch-on for the start list to be settled.
    static constexpr std::int64_t kStartListFirstNs = 10'000'000'000;

    struct Links {
        StartListPanel& startList;
        ResultPanel& results;
        CheckBox& cameraModelBox;
        const FolderList& workingFolder;
    };
    struct Environment {
        FileSystem& fs;
        // The start lists' worker (LOGICA's folder, the camera's Startlist.csv).
        FileWorker& worker;
        Clock& clock;
        StepFailures& failures;
        StartListConversion convertStartList;
        // Notifications of the camera folder and of the start list's folder; either may be
        // null (the looks then do the work).
        FolderWatcher* cameraWatcher = nullptr;
        FolderWatcher* startListWatcher = nullptr;
        // Which directions the mode follows (the command line may follow one alone).
        bool followResults = true;
        bool followStartList = true;
        // The results' worker (the camera's folder, LOGICA's result folder); null: `worker`.
        // Its own, so that a camera share that hangs holds up the results only.
        FileWorker* resultWorker = nullptr;
        // Where what the results converted is kept between runs; none: this run only.
        std::string memoryPath{};
    };

    AutoMode(Links links, Environment env);
    ~AutoMode();
    AutoMode(const AutoMode&) = delete;
    AutoMode& operator=(const AutoMode&) = delete;

    Button autoModeButton;
    Label pollTimeLabel;
    Timer pollTimer;
    Timer settleTimer;
    Timer lookTimer;

    // Reads what earlier runs converted (the memory file), starts the looks and the folders'
    // notifications; once, after the settings are restored.
    void startLooking();

    // True from the switch-on click until the mode is stopped.
    bool isOn() const { return on_; }
    // Stops the mode: no more ticks; the button and `pollTimeLabel` show the two texts.
    void stopAutomaticMode(const std::string& buttonCaption, const std::string& heureCaption);

    // A conversion of a start list by hand has ended (the run window): what Startlist.csv now
    // holds is known.
    void startListConvertedByHand(const StartListInputs& inputs, const StartListOutcome& outcome);

    // Whether the camera folder's notifications are followed now.
    bool followingNotifications() const { return results_.followingNotifications(); }
    // Camera files seen new or changed but not converted yet, full paths.
    std::vector<std::string> waitingFiles() const { return results_.waitingFiles(); }
    // Sorted: the camera files handed over since the LOGICA result folder last changed.
    std::vector<std::string> convertedNames() const { return results_.convertedNames(); }
    // Counts a camera file as handed over already: as it is when the mode next sees it, it is
    // not converted (a warm start, as after a day of passes).
    void countAsConverted(const std::string& name) { results_.countAsConverted(name); }

    // Raised with true when the mode switches on, before its first pass; with false when a mode
    // that was on stops, whatever stopped it.
    Event<bool> switched;
    // Each automatic conversion of the followed start list.
    Event<const FollowedStartList&> startListFollowed;
    // What the journal should say besides conversions: the followed list, folders that stop
    // answering and answer again, a writer that makes files wait longer.
    Event<JournalKind, const std::string&> said;

private:
    FlowEnvironment flowEnvironment(FileWorker& worker, FolderWatcher* watcher);
    void restoreMemoryOnce();
    void switchOn();
    void tick();
    void armSettleTimer();

    Environment env_;
    bool looking_ = false;
    bool memoryRestored_ = false;
    bool on_ = false;
    ResultFlow results_;
    StartListFlow startLists_;
};

} // namespace passerelle
