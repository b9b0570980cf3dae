#pragma once

#include "auto/FlowSupport.h"
#include "controls/CheckBox.h"
#include "controls/FolderList.h"
#include "startlist/StartListChanges.h"
#include "startlist_ui/RunWindow.h"
#include "startlist_ui/StartListPanel.h"
#include "wholefile/WholeFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace passerelle {

// One conversion of the followed start list by the automatic mode, for the journal.
struct FollowedStartList {
    enum class Why {
        SwitchedOn,   // the mode was switched on
        Chosen,       // another start list was chosen while the mode runs
        Saved,        // LOGICA saved the start list again
        Retry,        // again because its files could not be written last time
        ModelChanged, // the camera model was changed while the mode runs
    };
    Why why = Why::Saved;
    std::string evtPath;
    std::string cameraFolder;
    bool star = false; // converted for an OSV STAR camera (Scan 'O' Vision otherwise)
    // The bytes are those Startlist.csv was last written from, with the same camera model and
    // folders, or Startlist.csv and the copies hold already what they convert to: nothing
    // written.
    bool unchanged = false;
    // Its files could not be written (camera folder away, file held): tried again every second.
    bool retrying = false;
    StartListOutcome outcome;
};

// Start lists, LOGICA -> camera: the start list chosen on the first tab (`startListPath`) is
// converted, without a window, when the mode is switched on, the list chosen or the camera model
// changed, unless Startlist.csv was last written from the same bytes, and again each time LOGICA
// saves it whole (wholefile/WholeFile.h) with other bytes. Nothing is written when Startlist.csv
// and the copies hold already what the conversion gives (a restart, another program's
// conversion). A save that removes races or competitors from
// what the camera holds is converted only once a later look still finds the same bytes (LOGICA
// caught in the middle of writing it). Files that could not be written are tried again at
// each tick.
//
// It has its own worker and folder watcher: a LOGICA folder that stops answering holds up the
// start lists only.
class StartListFlow {
public:
    struct Links {
        StartListPanel& panel;
        CheckBox& cameraModelBox;
        const FolderList& workingFolder;
    };

    StartListFlow(Links links, FlowEnvironment env, StartListConversion convert);
    ~StartListFlow();
    StartListFlow(const StartListFlow&) = delete;
    StartListFlow& operator=(const StartListFlow&) = delete;

    // Switched on: the followed list is converted unless the camera has it already. Off:
    // nothing is waited for any more.
    void setOn(bool on);
    void look(bool sweep);
    void tick() { look(true); }
    void wake();
    void checkAnswering();
    std::int64_t nextWakeNs() const;

    // The chosen start list may have changed.
    void followedChanged();
    // The camera model may have changed.
    void modelChanged();
    // A conversion by hand has ended (the run window): what Startlist.csv now holds is known.
    void convertedByHand(const StartListInputs& inputs, const StartListOutcome& outcome);

    // Whether a start list is followed (a file is chosen).
    bool following() const { return !followed_.empty(); }

    // Each automatic conversion of the followed start list.
    std::function<void(const FollowedStartList&)> onFollowed;
    // The followed list was converted, found as the camera has it, or cannot be read: what the
    // camera and the copies hold is settled for now.
    std::function<void()> onSettled;

private:
    // What Startlist.csv of a camera folder was last written from, in this session.
    struct WrittenFrom {
        std::string evtPath;
        std::uint64_t hash = 0;
        std::string inputs; // folders and camera model
        std::vector<RaceSummary> races;
    };
    struct Look {
        bool sweep = false;
        std::int64_t takenNs = 0; // on the worker, just before the start list's facts
        std::string folder;
        Result<std::vector<std::string>> names = std::vector<std::string>{};
        std::optional<FolderIdentity> identity;
        std::string followed; // the start list looked at, when the mode is on
        Result<FileInfo> facts = FileInfo{};
    };
    // What the conversion's work found.
    struct Done {
        bool unchanged = false;
        bool changedMeanwhile = false; // not as approved when read
        bool unterminated = false;
        bool held = false; // another program holds it open for writing (LOGICA saving it)
        // Removes races or competitors and not seen twice yet: not converted, looked at again.
        std::optional<std::uint64_t> shrinking;
        StartListOutcome outcome;
    };

    std::string followedPath() const;
    static std::string inputsKey(const StartListInputs& inputs);
    void remember(const StartListInputs& inputs, const StartListOutcome& outcome);
    void lookDone(Look& look);
    void watchFolder(const std::string& folder);
    void heard(FolderEvents batch);
    void pass(const Look& look);
    void convert(FollowedStartList::Why why, const FileInfo& facts);
    void converted(FollowedStartList::Why why, const StartListInputs& inputs, const FileInfo& facts,
                   Done done);

    StartListPanel& panel_;
    CheckBox& cameraModelBox_;
    const FolderList& workingFolder_;
    FlowEnvironment env_;
    StartListConversion convert_;
    FolderWatch watch_;
    Answering answering_;
    ScopedConnection modelWatch_;

    bool on_ = false;
    bool lookInFlight_ = false;
    bool lookAgain_ = false;
    bool sweepAgain_ = false;
    std::int64_t listSoonNs_ = kNeverNs;
    std::int64_t lastLookDoneNs_ = 0;

    std::string followed_; // the start list followed, as last seen
    whole::Pending pending_;
    bool waiting_ = false; // `pending_` is in use: a save to judge
    whole::FolderPace pace_;
    bool check_ = false; // convert unless Startlist.csv holds it already
    FollowedStartList::Why why_ = FollowedStartList::Why::Saved;
    bool inFlight_ = false;
    bool retry_ = false;                      // its files could not be written: again at each tick
    std::optional<FileInfo> tried_;           // facts of the last save tried, whatever came of it
    std::optional<std::uint64_t> shrinkSeen_; // a shrinking save seen once, by its hash
    bool missingSaid_ = false;
    bool star_ = false;                              // the camera model of the last look at it
    std::map<std::string, WrittenFrom> writtenFrom_; // by camera folder

    Lifetime life_;
};

} // namespace passerelle
