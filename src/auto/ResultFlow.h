#pragma once

#include "auto/FlowSupport.h"
#include "results_ui/ResultPanel.h"
#include "results_ui/ResultRun.h"
#include "wholefile/WholeFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace passerelle {

// Results, camera -> LOGICA: every camera file of the panel's `cameraFiles` is converted once
// whole (wholefile/WholeFile.h), in listing order, and again each time the camera saves it
// with other bytes (a corrected race). A *.lif that could not be written is tried again at each
// tick; a camera file that could not be read, at growing intervals (1 s, 2 s, 4 s... a minute).
//
// It has its own worker and folder watcher: a camera share that stops answering holds up the
// results only. Its looks list the camera folder (with each camera file's size and time, the
// steady time stamped on the worker just before the listing) and the LOGICA result folder.
//
// What was converted is kept per camera folder as plain data (size, time, hash of the bytes,
// hash of the race's StarlistTemp copy the *.lif was made from), so that coming back to a
// folder converts its corrections and goes on with its retries. A file the system says was
// written, or one met again at switch-on or when the folder's watch is set up anew, is compared
// by its bytes and its copy: a correction that keeps the size and time is still one, and so is
// a copy written since. Each conversion of the start list has every race whose copy changed
// converted again, once. With a memory file, what was converted outlives the program: a
// restart converts only what changed since.
class ResultFlow {
public:
    // The idle sweeps of a folder whose notifications are followed space out up to this.
    static constexpr std::int64_t kLongestSweepNs = 4'000'000'000;
    // A look after the system said a file was written, when it goes on saying so: writes
    // come in bursts.
    static constexpr std::int64_t kAfterWriteNs = 200'000'000;
    // A look soon after the system said a file was closed or renamed into place.
    static constexpr std::int64_t kAfterCloseNs = 20'000'000;
    static constexpr std::int64_t kLongestReadRetryNs = 60'000'000'000;
    static constexpr std::int64_t kLeastGapNs = 50'000'000;
    static constexpr std::int64_t kTickNs = 1'000'000'000;
    // A folder that tells nothing of its changes (a share) is looked at this often, so that a
    // write is seen soon after it lands; one slow to list is looked at less often, never less
    // than at each tick.
    static constexpr std::int64_t kUntoldLookNs = 500'000'000;
    static constexpr int kUntoldLookPerListing = 4;

    // What was converted is kept in `memoryPath` too, when it is given.
    ResultFlow(ResultPanel& panel, FlowEnvironment env, std::string memoryPath = {});
    ~ResultFlow();
    ResultFlow(const ResultFlow&) = delete;
    ResultFlow& operator=(const ResultFlow&) = delete;

    // Switched on: what was converted before is compared by its bytes. Switched off: nothing is
    // waited for any more.
    void setOn(bool on);
    // A look at the folders; a sweep also tries again what failed.
    void look(bool sweep);
    // The mode's tick: a sweep, unless nothing changed for a while and the system tells.
    void tick();
    // A wake-up asked for through nextWakeNs: looks when due.
    void wake();
    void checkAnswering();
    // The steady time this flow wants to look again; kNeverNs when it waits for nothing.
    std::int64_t nextWakeNs() const;

    // A new LOGICA result folder: every camera file is handed over again.
    void lifFolderChanged();
    // Reads what earlier runs converted into the LOGICA folder shown now; once, at start-up, as
    // the settings are read. A memory that cannot be read is said and left for a new one.
    void restoreMemory();
    // Writes what was converted into the memory file, on the worker, when it changed since it
    // was last written; called about once a second.
    void saveMemory();
    // The start list was converted and wrote StarlistTemp copies: each race whose copy is no
    // longer the one its *.lif was made from is converted again.
    void startListConverted();
    // Converts nothing until `untilNs` (steady) or release(): the start list goes first.
    void holdUntil(std::int64_t untilNs);
    void release();
    // Converted by hand: the mode converts it again only when it changes.
    void recordByHand(const ResultRun& run);

    // Sorted: the camera files handed over since the LOGICA result folder last changed.
    std::vector<std::string> convertedNames() const;
    void countAsConverted(const std::string& name) { handedOver_.insert(name); }
    // Camera files seen new or changed but not converted yet, full paths.
    std::vector<std::string> waitingFiles() const;
    bool followingNotifications() const { return watch_.watching; }

private:
    // What was converted from a camera folder, per name.
    struct Converted {
        FileInfo info;
        std::uint64_t hash = 0;
        bool hashKnown = false;
        bool lifRetry = false; // its *.lif could not be written: again at each tick
        int readFailures = 0;  // reads failed in a row: again at `readAgainNs`
        std::int64_t readAgainNs = 0;
        // The StarlistTemp copy its *.lif was made from (kNoCopy: none); empty when the
        // conversion never looked one up.
        std::optional<std::uint64_t> copyHash{};
        bool copyCheck = false; // the start list was converted since: its copy is compared
        std::optional<std::string> lifName{}; // the *.lif its results went under last
        // These bytes were said to be no longer found by the start list: not said again.
        std::optional<std::uint64_t> movedSaid{};
    };
    struct FolderMemory {
        std::map<std::string, Converted> files;
        whole::FolderPace pace;
        // Files taken as whole lately: a change soon after tells how the writer works.
        std::map<std::string, whole::Taken> recent;
    };
    struct Look {
        bool sweep = false;
        bool facts = false;
        // The camera folder alone: LOGICA's folder is listed for the window, at the sweeps.
        bool cameraOnly = false;
        std::int64_t takenNs = 0;  // on the worker, just before the camera folder was listed
        std::int64_t listedNs = 0; // and just after
        std::string cameraFolder;
        Result<std::vector<std::string>> cameraNames = std::vector<std::string>{};
        std::map<std::string, FileInfo> cameraFacts;
        std::optional<FolderIdentity> cameraIdentity;
        std::string lifFolder;
        Result<std::vector<std::string>> lifNames = std::vector<std::string>{};
    };

    void lookDone(Look& look);
    void watchFolder(const std::string& folder);
    void heard(FolderEvents batch);
    void settleIn(const std::string& folder);
    void markForComparison();
    void pass(const Look& look);
    void changedSoon(const std::string& name);
    void convert(const std::string& name, ConversionCause cause,
                 std::optional<std::uint64_t> unlessHash, std::optional<FileInfo> approved,
                 bool acceptUnterminated, std::optional<std::uint64_t> unlessCopyHash = {},
                 bool copyOnly = false);
    // `waitedLong`: the file had waited the long time of a file cut inside a line.
    void converted(const std::string& folder, const std::string& name, ConversionCause cause,
                   ResultJobEnd& end, bool waitedLong);
    std::string key(const std::string& folder, const std::string& name) const;
    bool holding() const;
    void closeRoundIfDone();

    ResultPanel& panel_;
    FlowEnvironment env_;
    FolderWatch watch_;
    Answering answering_;

    bool on_ = false;
    bool lookInFlight_ = false;
    bool lookAgain_ = false;
    bool sweepAgain_ = false;
    std::int64_t listSoonNs_ = kNeverNs; // notifications with the mode off: the lists soon
    std::int64_t sweepEveryNs_ = kTickNs;
    std::int64_t nextSweepNs_ = 0;
    std::map<std::string, FileInfo> lastFacts_; // of the last sweep, to tell a quiet folder
    bool cameraFolderReadable_ = true;
    std::int64_t lastLookDoneNs_ = 0;
    std::int64_t lastLookTakenNs_ = 0;
    std::int64_t lastListingNs_ = 0; // how long the camera folder took to list, last time

    std::string folder_;                            // the camera folder `pending_` belongs to
    std::map<std::string, whole::Pending> pending_; // by name
    std::map<std::string, FolderMemory> memory_;    // by camera folder
    std::set<std::string> handedOver_;
    // "folder\name" posted, not ended, with the start list's conversions counted when posted.
    std::map<std::string, std::uint64_t> converting_;
    std::uint64_t startListConversions_ = 0;
    std::int64_t heldUntilNs_ = 0;

    // The files listed at the switch-on, until each is settled: those found up to date are
    // summed up in one line rather than one each.
    bool roundOpen_ = false;
    bool roundListed_ = false;
    std::int64_t roundSinceNs_ = 0;
    std::set<std::string> round_;
    long roundUpToDate_ = 0;

    std::string memoryPath_;
    bool memoryDirty_ = false;
    bool memorySaving_ = false;
    bool memoryFailureSaid_ = false;
    std::string memorySaved_; // the bytes the file holds, as far as this run knows

    // Which camera file last wrote each *.lif, per *.lif folder as the label names it. Read
    // and written by the conversions themselves, one at a time on the flow's worker: those
    // posted together (a switch-on, a new folder) see each other's files.
    struct LifWriters {
        std::map<std::string, std::map<std::string, std::string>> byFolder;
    };
    std::shared_ptr<LifWriters> lifWriters_ = std::make_shared<LifWriters>();

    Lifetime life_;
};

} // namespace passerelle
