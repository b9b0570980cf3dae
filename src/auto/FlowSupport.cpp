/*
 * Helpers shared by both flows: a duration as journal text, posting worker jobs whose completions
 * are dropped once their owner is gone, one folder enumeration giving names and facts, a folder's
 * identity, the check that a held-up worker gets reported, and setting up a folder's
 * notifications. The work runs on the worker; the completion it returns is what changes
 * FolderWatch or the flow's state.
 */
#include "auto/FlowSupport.h"

#include "platform/Text.h"

namespace passerelle {

std::string secondsText(std::int64_t ns) {
    // Rounds to the nearest tenth: 2'249'999'999 ns gives (2'249'999'999 + 50'000'000) /
    // 100'000'000 = 22, written "2,2"; 1'960'000'000 ns gives 20, written "2" with no ",0".
    const auto tenths = (ns + 50'000'000) / 100'000'000;
    auto text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "," + std::to_string(tenths % 10);
    return text;
}

namespace {

// Only an ASCII lower-case first letter is raised; an accented one stays as it is.
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

void postGuarded(FileWorker& worker, const Lifetime& life, std::string what,
                 FileWorker::Work work) {
    worker.post(std::move(what),
                [life = life.watch(), work = std::move(work)]() -> FileWorker::Completion {
                    // Work that returns no completion has nothing to guard and is passed on empty.
                    auto done = work();
                    if (!done)
                        return {};
                    return life.guard(std::move(done));
                });
}

void listWithFacts(FileSystem& fs, const std::string& folder, const std::string& pattern,
                   Result<std::vector<std::string>>& names,
                   std::map<std::string, FileInfo>& facts) {
    auto listed = fs.listFilesWithInfo(folder);
    // A failed listing leaves the status in `names` and `facts` untouched.
    if (!listed) {
        names = listed.status();
        return;
    }
    std::vector<std::string> found;
    found.reserve(listed->size());
    // Every name goes into the list, only matching ones get facts; emplace keeps the first fact
    // for a name already present.
    for (auto& file : *listed) {
        if (text::matchesPattern(file.name, pattern))
            facts.emplace(file.name, file.info);
        found.push_back(std::move(file.name));
    }
    names = std::move(found);
}

std::optional<FolderIdentity> identityOf(FileSystem& fs, const std::string& folder) {
    auto id = fs.folderIdentity(folder);
    if (!id)
        return std::nullopt;
    return *id;
}

void Answering::check(const FileWorker& worker, std::int64_t nowNs,
                      const std::function<void(JournalKind, const std::string&)>& say) {
    auto busy = worker.busy();
    // A hang is timed only while the same job stays busy between checks: at 0 s job 7 is new, so
    // busySinceNs_ becomes 0; at 5 s it is still job 7 and the warning is said, once, since
    // silentWhat_ is then set.
    if (busy && busy->job == busyJob_) {
        if (silentWhat_.empty() && nowNs - busySinceNs_ >= kNoAnswerNs) {
            silentWhat_ = busy->what;
            say(JournalKind::Warning,
                capitalised(busy->what) + " ne répond pas depuis " +
                    std::to_string(kNoAnswerNs / 1'000'000'000) +
                    " s (partage réseau ou PC arrêté ?) : le travail attend, la fenêtre "
                    "reste utilisable");
        }
        return;
    }
    // The silent job ended or another began: the recovery is said once, and timing restarts for
    // whatever is busy now.
    if (!silentWhat_.empty()) {
        say(JournalKind::Information, capitalised(silentWhat_) + " répond de nouveau");
        silentWhat_.clear();
    }
    busyJob_ = busy ? busy->job : 0;
    busySinceNs_ = nowNs;
}

void FolderWatch::watch(const std::string& asked, FileWorker& worker, const Lifetime& life,
                        FileSystem& fs, std::function<void(JournalKind, const std::string&)> say,
                        std::function<void()> setUp) {
    if (!watcher || asked.empty())
        return;
    // Asked again for the folder already watched or being set up: nothing is posted twice.
    if (folder == asked && (watching || pending))
        return;
    folder = asked;
    pending = true;
    watching = false;
    postGuarded(worker, life, "le dossier " + asked,
                [this, w = watcher, &fs, asked, say = std::move(say),
                 setUp = std::move(setUp)]() -> FileWorker::Completion {
                    auto set = w->watch(asked);
                    auto id = identityOf(fs, asked);
                    return [this, ok = set.ok(), why = set.message(), id, asked, say, setUp] {
                        if (folder != asked)
                            return; // another folder was asked for meanwhile
                        pending = false;
                        watching = ok;
                        if (!ok)
                            sayUnwatchable(asked, why, say);
                        identity = id;
                        // Runs even when the watch failed: the flow's looks then stand in for the
                        // notifications.
                        setUp();
                    };
                });
}

} // namespace passerelle
