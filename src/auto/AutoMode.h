#pragma once

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/Label.h"
#include "controls/PlainList.h"
#include "controls/StepFailures.h"
#include "controls/Timer.h"
#include "journal/Journal.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/FileWorker.h"
#include "platform/FolderWatcher.h"
#include "results_ui/ResultPanel.h"
#include "startlist/StartListChanges.h"
#include "startlist_ui/RunWindow.h"
#include "startlist_ui/StartListPanel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace passerelle {

// One conversion of the followed start list by the automatic mode, for the journal.
struct FollowedStartList {
    enum class Why {
        SwitchedOn, // the mode was switched on
        Chosen,     // another start list was chosen while the mode runs
        Saved,      // LOGICA saved the start list again
        Retry,      // again because its files could not be written last time
    };
    Why why = Why::Saved;
    std::string evtPath;
    std::string cameraFolder;
    // The bytes are those Startlist.csv was last written from, with the same camera model and
    // folders: nothing was converted, nothing written.
    bool unchanged = false;
    // Its files could not be written (camera folder away, file held): tried again every second.
    bool retrying = false;
    StartListOutcome outcome;
    // Against the previous conversion of the same file in this session, when there was one.
    std::optional<StartListChanges> changes;
};

// The automatic mode, over both tabs. While it is on:
// - every camera file of the result panel's `cameraFiles` is converted once completely written,
//   in listing order, and again each time the camera saves it with other bytes (a corrected
//   race); a *.lif that could not be written is tried again every second;
// - the start list chosen on the first tab (`startListPath`) is converted, without a window,
//   when the mode is switched on or the list chosen, unless Startlist.csv was last written
//   from the same bytes, and again each time LOGICA saves it with other bytes.
// Whether it is on or not, the file lists of both tabs show new files by themselves.
//
// All file-system work runs on the file worker: a folder that stops answering holds up the
// work, never the window. Every decision is taken here, on the window's thread.
//
// When a file is complete:
// - one the system told about (notifications, where the folder sends them): once its writer has
//   closed it (where the system says so) and nothing has changed for kQuietMs, and on Windows it
//   is no longer held open by its writer. A writer never said to have closed falls back, after
//   kOpenExpiryNs without news, to the next rule;
// - any other: unchanged between two of our own looks at least kUnnoticedQuietNs apart, and not
//   held open by another program. File times are only ever compared with file times: another
//   PC's clock may be off by minutes.
// Intervals are measured on the clock's steady time: a step of the wall clock changes none.
//
// What was converted is kept per camera folder (size, time and the hash of the bytes), so that
// coming back to a folder converts its corrections and goes on with its retries. A file the
// system says was written, or one met again at switch-on, is compared by its bytes before it is
// dismissed: a correction that keeps the size and time (a FAT stick, a share's cached times) is
// still a correction.
//
// `autoModeButton` ("&Marche" / "&Arrêt") switches the mode; `pollTimeLabel` shows the time of
// the last tick, or "En Attente" once stopped. Timers a front end drives: `pollTimer` (the mode's
// pass: 4000 ms as created, 1000 ms from its first tick on), `settleTimer` (a wake-up when a
// file should have settled), `lookTimer` (once a second while the mode is off: the lists).
class AutoMode {
public:
    static constexpr int kTickMs = 1000;
    static constexpr int kQuietMs = 150;
    static constexpr std::int64_t kUnnoticedQuietNs = 800'000'000;
    static constexpr std::int64_t kOpenExpiryNs = 3'000'000'000;
    // How long a piece of file work may run before the journal says its folder does not answer.
    static constexpr std::int64_t kNoAnswerNs = 5'000'000'000;

    struct Links {
        StartListPanel& startList;
        ResultPanel& results;
        const CheckBox& cameraModelBox;
        const FolderList& workingFolder;
    };
    struct Environment {
        FileSystem& fs;
        FileWorker& worker;
        Clock& clock;
        StepFailures& failures;
        StartListConversion convertStartList;
        // Notifications of the camera folder and of the start list's folder; either may be
        // null (the one-second look then does the work).
        FolderWatcher* cameraWatcher = nullptr;
        FolderWatcher* startListWatcher = nullptr;
        // Which directions the mode follows (the command line may follow one alone).
        bool followResults = true;
        bool followStartList = true;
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
    // Sorted: the camera files handed over since the LOGICA result folder last changed; never
    // shown.
    PlainList convertedNames;

    // Starts the looks and the folders' notifications; once, after the settings are restored.
    void startLooking();

    // True from the switch-on click until the mode is stopped.
    bool isOn() const { return on_; }
    // Stops the mode: no more ticks; the button and `pollTimeLabel` show the two texts.
    void stopAutomaticMode(const std::string& buttonCaption, const std::string& heureCaption);

    // A conversion of a start list by hand has ended (the run window): what Startlist.csv now
    // holds is known.
    void startListConvertedByHand(const StartListInputs& inputs, const StartListOutcome& outcome);

    // Whether the camera folder's notifications are followed now.
    bool followingNotifications() const { return camera_.watching; }
    // Camera files seen new or changed but not converted yet, full paths.
    std::vector<std::string> waitingFiles() const;

    // Raised with true when the mode switches on, before its first pass; with false when a mode
    // that was on stops, whatever stopped it.
    Event<bool> switched;
    // Each automatic conversion of the followed start list.
    Event<const FollowedStartList&> startListFollowed;
    // What the journal should say besides conversions: the followed list, folders that stop
    // answering and answer again.
    Event<JournalKind, const std::string&> said;

private:
    // A file seen new or saved again, not converted yet.
    struct Settling {
        FileInfo info;                 // at the last look
        std::int64_t sameSinceNs = 0;  // steady time a look first found `info`
        bool looked = false;           // `info` comes from a look
        std::int64_t lastNoticeNs = 0; // steady time the system last said it changed; 0: never
        bool writerOpen = false;       // written and not closed since (systems telling closes)
        bool compareBytes = false;     // told it was written: compare its bytes
        bool held = false;             // the last try found it held open by another program
    };
    // What was converted from a camera folder, per name.
    struct Converted {
        FileInfo info;
        std::uint64_t hash = 0;
        bool hashKnown = false;
        bool retry = false; // its *.lif could not be written
    };
    // A folder's notifications.
    struct Watch {
        FolderWatcher* watcher = nullptr;
        std::string folder;    // asked for
        bool pending = false;  // asked for, not set up yet: what it says now is stale
        bool watching = false; // set up and trusted
        std::optional<FolderIdentity> identity;
    };
    // One look at the folders, filled by its pieces of work.
    struct Look {
        bool sweep = false;
        std::int64_t startedNs = 0; // on the steady clock, before any folder was read
        std::string cameraFolder;
        Result<std::vector<std::string>> cameraNames = std::vector<std::string>{};
        std::map<std::string, FileInfo> cameraFacts;
        std::optional<FolderIdentity> cameraIdentity;
        std::string startListFolder;
        Result<std::vector<std::string>> startListNames = std::vector<std::string>{};
        std::optional<FolderIdentity> startListIdentity;
        std::string followed; // the start list looked at, when the mode is on
        Result<FileInfo> followedFacts = FileInfo{};
        std::string lifFolder;
        Result<std::vector<std::string>> lifNames = std::vector<std::string>{};
    };
    // What Startlist.csv of a camera folder was last written from, in this session.
    struct WrittenFrom {
        std::string evtPath;
        std::uint64_t hash = 0;
        std::string inputs; // folders and camera model
    };

    void switchOn();
    void switchOff();
    void tick();
    void look(bool sweep);
    // Posts file work whose completion does nothing once the mode is gone.
    void post(std::string what, FileWorker::Work work);
    void lookDone(Look& look);
    void checkAnswering();
    void watchFolder(Watch& watch, const std::string& folder);
    void heard(Watch& watch, FolderEvents batch, bool camera);
    void notice(Settling& s, FolderEvent::Kind kind, bool reportsClose);
    bool complete(Settling& s, const FileInfo& info, bool watching);
    void armSettleTimer();
    std::int64_t settlesAt(const Settling& s, bool watching) const;

    void settleIn(const std::string& folder);
    void resultPass(const Look& look);
    void convertCameraFile(const std::string& folder, const std::string& name,
                           ConversionCause cause, std::optional<std::uint64_t> unlessHash,
                           bool unlessHeld);
    void cameraFileDone(const std::string& folder, const std::string& name, ConversionCause cause,
                        const ResultJobEnd& end);
    void recordByHand(const ResultRun& run);

    std::string followedPath() const;
    static std::string inputsKey(const StartListInputs& inputs);
    // Notes what Startlist.csv of the inputs' camera folder is now written from; says what
    // changed since this start list was last written, when it was.
    std::optional<StartListChanges> remember(const StartListInputs& inputs,
                                             const StartListOutcome& outcome);
    void followedChanged();
    void startListPass(const Look& look);
    void convertFollowed(FollowedStartList::Why why, const FileInfo& facts);
    void followedDone(FollowedStartList::Why why, const StartListInputs& inputs,
                      const FileInfo& facts, bool unchanged, StartListOutcome outcome);

    StartListPanel& startList_;
    ResultPanel& results_;
    const CheckBox& cameraModelBox_;
    const FolderList& workingFolder_;
    Environment env_;

    bool looking_ = false;
    bool on_ = false;
    bool lookInFlight_ = false;
    bool lookAgain_ = false;
    bool sweepAgain_ = false;
    bool lookSoon_ = false; // notifications with the mode off: the lists are looked at soon
    Watch camera_;
    Watch startListWatch_;

    // The result side.
    bool cameraFolderReadable_ = true;
    std::string settlingFolder_;               // the camera folder `settling_` belongs to
    std::map<std::string, Settling> settling_; // by name
    std::map<std::string, std::map<std::string, Converted>> converted_; // by folder, by name
    std::set<std::string> converting_; // "folder\name" posted, not ended

    // The start-list side.
    std::string followed_; // the start list followed, as last seen
    Settling followedSettling_;
    bool followedCheck_ = false; // convert unless Startlist.csv holds it already
    FollowedStartList::Why followedWhy_ = FollowedStartList::Why::Saved;
    bool followedInFlight_ = false;
    bool followedRetry_ = false;            // its files could not be written: again at each tick
    std::optional<FileInfo> followedTried_; // facts of the last save tried, whatever came of it
    bool followedMissingSaid_ = false;
    std::map<std::string, WrittenFrom> writtenFrom_;            // by camera folder
    std::map<std::string, std::vector<RaceSummary>> summaries_; // by start list

    // A folder that does not answer.
    std::uint64_t busyJob_ = 0;
    std::int64_t busySinceNs_ = 0;
    std::string silentWhat_; // said not to answer; empty when none

    Lifetime life_; // what the file worker hands back after the mode is gone does nothing
};

} // namespace passerelle
