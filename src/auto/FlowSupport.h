#pragma once

#include "journal/Journal.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/FileWorker.h"
#include "platform/FolderWatcher.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace passerelle {

// What a flow of the automatic mode (results, start lists) is given: its own worker and folder
// watcher, the clock, and ways to speak and to ask for a wake-up.
struct FlowEnvironment {
    FileSystem& fs;
    FileWorker& worker;
    Clock& clock;
    // Notifications of the flow's folder; null when none (its looks do the work).
    FolderWatcher* watcher = nullptr;
    // A line for the journal.
    std::function<void(JournalKind, const std::string&)> say;
    // A step that failed as a control's would (a folder that cannot be read).
    std::function<void(const Status&)> failed;
    // The flow's next wake-up (nextWakeNs) may have changed.
    std::function<void()> wakeChanged;
    // Something failed that is tried again at each tick: ticks every second from now on.
    std::function<void()> retrying;
};

inline constexpr std::int64_t kNeverNs = INT64_MAX;

// A duration as the journal writes it, in seconds: "2", "2,2" (tenths, French comma).
std::string secondsText(std::int64_t ns);

// Posts file work whose completion does nothing once `life`'s owner is gone. The guard is taken
// on the window's thread: the work itself never touches the owner.
void postGuarded(FileWorker& worker, const Lifetime& life, std::string what, FileWorker::Work work);

// The names of a folder's files, and the facts of those that match `pattern`, from one
// enumeration (on a share, a call per file costs a round trip each).
void listWithFacts(FileSystem& fs, const std::string& folder, const std::string& pattern,
                   Result<std::vector<std::string>>& names, std::map<std::string, FileInfo>& facts);

std::optional<FolderIdentity> identityOf(FileSystem& fs, const std::string& folder);

// A folder's notifications, as one flow follows them.
struct FolderWatch {
    FolderWatcher* watcher = nullptr;
    std::string folder;    // asked for
    bool pending = false;  // asked for, not set up yet: what it says now is stale
    bool watching = false; // set up and trusted
    std::optional<FolderIdentity> identity;
    // Said once per folder and session: the looks do the work, a little slower, and a share
    // that refuses notifications refuses them at every try.
    std::set<std::string> saidUnwatchable;

    void sayUnwatchable(const std::string& unwatched, const std::string& why,
                        const std::function<void(JournalKind, const std::string&)>& say) {
        if (saidUnwatchable.insert(unwatched).second)
            say(JournalKind::Information, why);
    }

    // Watches `asked` from the worker (a share may hang), unless it is watched or asked for
    // already. Once the watch is set up anew, whether it could be or not, `setUp` runs on the
    // flow's thread: what was heard before is no guide to what was missed. A folder that cannot
    // be watched is tried again at the next look; the looks do the work meanwhile.
    void watch(const std::string& asked, FileWorker& worker, const Lifetime& life, FileSystem& fs,
               std::function<void(JournalKind, const std::string&)> say,
               std::function<void()> setUp);
};

// Tells when the work of a worker has been held up long enough for the journal to say its
// folder does not answer, and when it answers again.
class Answering {
public:
    // How long a piece of file work may run before the journal says its folder does not answer.
    static constexpr std::int64_t kNoAnswerNs = 5'000'000'000;

    void check(const FileWorker& worker, std::int64_t nowNs,
               const std::function<void(JournalKind, const std::string&)>& say);

private:
    std::uint64_t busyJob_ = 0;
    std::int64_t busySinceNs_ = 0;
    std::string silentWhat_; // said not to answer; empty when none
};

} // namespace passerelle
