#include "auto/ResultFlow.h"

#include "auto/BrokenRule.h"
#include "auto/ResultMemory.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <memory>

namespace passerelle {

namespace {

// How long the files listed at a switch-on are waited for before the ones found up to date are
// summed up: a file whole by then has been posted, and its conversion is waited for; one that
// is not (the camera is writing it) is news of its own, and must not hold the line back.
const std::int64_t kRoundNs = whole::kTimes.stableNs + 1'000'000'000;
constexpr std::int64_t kLongestRoundNs = 60'000'000'000;

std::string plural(long n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n < 2 ? one : many);
}

} // namespace

ResultFlow::ResultFlow(ResultPanel& panel, FlowEnvironment env, std::string memoryPath)
    : panel_(panel), env_(std::move(env)), memoryPath_(std::move(memoryPath)) {
    watch_.watcher = env_.watcher;
    if (watch_.watcher)
        env_.worker.follow(*watch_.watcher,
                           life_.guard([this](FolderEvents batch) { heard(std::move(batch)); }));
    panel_.knownLifWriters = [this] {
        std::map<std::string, std::string> writers;
        for (const auto& [folder, memory] : memory_)
            for (const auto& [name, c] : memory.files)
                if (c.lifName)
                    writers[*c.lifName] = name;
        return writers;
    };
}

ResultFlow::~ResultFlow() {
    panel_.knownLifWriters = nullptr;
    if (watch_.watcher)
        env_.worker.unfollow(*watch_.watcher);
}

std::string ResultFlow::key(const std::string& folder, const std::string& name) const {
    return folder + '\\' + name;
}

void ResultFlow::setOn(bool on) {
    on_ = on;
    pending_.clear();
    sweepEveryNs_ = kTickNs;
    nextSweepNs_ = 0;
    heldUntilNs_ = 0;
    roundOpen_ = on;
    roundListed_ = false;
    roundSinceNs_ = env_.clock.steadyNs();
    round_.clear();
    roundUpToDate_ = 0;
    if (on) {
        // What was converted before is compared by its bytes: a correction made while the mode
        // was off may keep its size and time.
        folder_.clear();
        settleIn(panel_.cameraFiles.path());
    }
    env_.wakeChanged();
}

// --- looking ------------------------------------------------------------------------------

void ResultFlow::tick() {
    // Spaced out only while nothing changes in a folder whose notifications are followed.
    if (sweepEveryNs_ > kTickNs && env_.clock.steadyNs() < nextSweepNs_)
        return;
    look(true);
}

void ResultFlow::wake() {
    const auto now = env_.clock.steadyNs();
    if (nextWakeNs() > now)
        return;
    listSoonNs_ = kNeverNs;
    look(false);
}

void ResultFlow::checkAnswering() {
    answering_.check(env_.worker, env_.clock.steadyNs(), env_.say);
}

void ResultFlow::look(bool sweep) {
    if (lookInFlight_) {
        lookAgain_ = true;
        sweepAgain_ = sweepAgain_ || sweep;
        return;
    }
    lookInFlight_ = true;
    auto& fs = env_.fs;
    auto& clock = env_.clock;
    auto state = std::make_shared<Look>();
    state->sweep = sweep;
    state->facts = on_;
    state->cameraOnly = on_ && !sweep && !watch_.watching;
    state->cameraFolder = panel_.cameraFiles.path();
    state->lifFolder = panel_.lifFiles.path();
    // A folder's identity only tells whether its watch still holds: none is asked where nothing
    // watches (on a share each costs round trips).
    const bool watched = watch_.watcher != nullptr;
    const auto pattern = panel_.cameraFiles.pattern();

    // Watched before the listing is read, so that no change falls between the two.
    watchFolder(state->cameraFolder);

    // One piece of work per folder: the journal can then name the one that does not answer.
    postGuarded(env_.worker, life_, "le dossier " + state->cameraFolder,
                [this, &fs, &clock, state, watched, pattern]() -> FileWorker::Completion {
                    auto& l = *state;
                    // Stamped here, not when the outcome is handled: a busy worker must not
                    // make two listings taken close together pass for a long quiet.
                    l.takenNs = clock.steadyNs();
                    if (l.facts)
                        listWithFacts(fs, l.cameraFolder, pattern, l.cameraNames, l.cameraFacts);
                    else
                        l.cameraNames = fs.listFiles(l.cameraFolder);
                    l.listedNs = clock.steadyNs();
                    if (watched)
                        l.cameraIdentity = identityOf(fs, l.cameraFolder);
                    if (!l.cameraOnly)
                        return {};
                    return [this, state] {
                        lookDone(*state);
                    };
                });
    if (state->cameraOnly)
        return;
    postGuarded(env_.worker, life_, "le dossier " + state->lifFolder,
                [this, &fs, state]() -> FileWorker::Completion {
                    state->lifNames = fs.listFiles(state->lifFolder);
                    return [this, state] {
                        lookDone(*state);
                    };
                });
}

void ResultFlow::lookDone(Look& look) {
    lookInFlight_ = false;
    lastLookDoneNs_ = env_.clock.steadyNs();
    lastLookTakenNs_ = look.takenNs;
    lastListingNs_ = look.listedNs - look.takenNs;

    // A folder replaced under its path is watched anew; what its old self said is dropped
    // with the watch.
    if (watch_.watching && look.cameraIdentity && watch_.identity &&
        *look.cameraIdentity != *watch_.identity) {
        watch_.watching = false;
        watchFolder(watch_.folder);
    }

    auto shown = panel_.cameraFiles.showListing(look.cameraFolder, look.cameraNames);
    if (look.cameraFolder == panel_.cameraFiles.path()) {
        // Said once per outage, not at every look.
        if (!shown && cameraFolderReadable_)
            env_.failed(shown);
        if (shown && !cameraFolderReadable_)
            env_.say(JournalKind::Information, "Le dossier " + look.cameraFolder +
                                                   " se lit de nouveau : le mode automatique "
                                                   "reprend ses fichiers");
        cameraFolderReadable_ = shown.ok();
    }
    if (!look.cameraOnly)
        panel_.lifFiles.showListing(look.lifFolder, look.lifNames);

    if (on_ && look.facts)
        pass(look);
    env_.wakeChanged();

    if (lookAgain_) {
        bool sweep = sweepAgain_;
        lookAgain_ = false;
        sweepAgain_ = false;
        this->look(sweep);
    }
}

// --- notifications -----------------------------------------------------------------------

void ResultFlow::watchFolder(const std::string& folder) {
    watch_.watch(folder, env_.worker, life_, env_.fs, env_.say, [this, folder] {
        // Every file waits its full time again, and what was converted is compared by its
        // bytes (a correction that keeps its size and time may have been missed).
        for (auto& [name, p] : pending_) {
            p.lastNoticeNs = 0;
            p.writerOpen = false;
            p.closed = false;
            p.renamedIn = false;
        }
        if (on_ && folder == folder_)
            markForComparison();
        env_.wakeChanged();
    });
}

void ResultFlow::heard(FolderEvents batch) {
    if (watch_.pending || !watch_.watching)
        return;     // about a folder no longer (or not yet) watched
    if (batch.lost) // the next look watches again and looks at everything
        watch_.watching = false;
    const bool closes = watch_.watcher->reportsClose();
    const auto now = env_.clock.steadyNs();
    bool heardSomething = false;
    for (const auto& event : batch.events) {
        if (!text::matchesPattern(event.name, panel_.cameraFiles.pattern()))
            continue;
        heardSomething = true;
        if (!on_ || watch_.folder != panel_.cameraFiles.path())
            continue;
        settleIn(watch_.folder);
        changedSoon(event.name);
        if (event.kind == FolderEvent::Kind::Removed) {
            pending_.erase(event.name);
            continue;
        }
        whole::noticed(pending_[event.name], event.kind, now, closes);
    }
    if (heardSomething && !on_)
        listSoonNs_ = std::min(listSoonNs_, now + kAfterWriteNs); // the list shows it soon
    if (heardSomething && on_) {
        sweepEveryNs_ = kTickNs;
        nextSweepNs_ = std::min(nextSweepNs_, now + sweepEveryNs_);
    }
    env_.wakeChanged();
}

// --- when to look again ---------------------------------------------------------------------

std::int64_t ResultFlow::nextWakeNs() const {
    // A look under way says what comes next once it is back.
    if (lookInFlight_)
        return kNeverNs;
    auto due = listSoonNs_;
    if (!on_ || !cameraFolderReadable_)
        return due; // a folder that cannot be read is looked at by the sweeps alone
    if (!watch_.watching)
        due = std::min(due, lastLookTakenNs_ +
                                std::max(kUntoldLookNs, kUntoldLookPerListing * lastListingNs_));
    if (holding()) // the ticks' looks go on; nothing is converted before the hold ends
        return std::max(std::min(due, heldUntilNs_), lastLookDoneNs_ + kLeastGapNs);
    const auto& memory = memory_.find(folder_);
    const whole::FolderPace pace =
        memory != memory_.end() ? memory->second.pace : whole::FolderPace{};
    for (const auto& [name, p] : pending_) {
        if (converting_.count(key(folder_, name)))
            continue;
        auto at = whole::judge(p, pace).atNs;
        if (p.lastNoticeNs != 0 && p.lastNoticeNs >= p.lastLookNs) {
            // Heard of since the last look: a look soon registers what it is now (a burst of
            // writes pushes it on; a close or a rename calls for it at once).
            const bool ended = p.closed || p.renamedIn;
            at = p.lastNoticeNs + (ended ? kAfterCloseNs : kAfterWriteNs);
        }
        due = std::min(due, at);
    }
    if (memory != memory_.end())
        for (const auto& [name, c] : memory->second.files)
            if (c.readFailures > 0 && !converting_.count(key(folder_, name)))
                due = std::min(due, c.readAgainNs);
    // Never a look right on the heels of the last one.
    if (due != kNeverNs)
        due = std::max(due, lastLookDoneNs_ + kLeastGapNs);
    return due;
}

// --- camera files ------------------------------------------------------------------------

void ResultFlow::settleIn(const std::string& folder) {
    if (folder == folder_)
        return;
    // What was heard of another folder says nothing of this one; what was converted from this
    // one before is compared by its bytes (it may have been corrected meanwhile).
    pending_.clear();
    folder_ = folder;
    markForComparison();
}

void ResultFlow::markForComparison() {
    for (auto& [name, c] : memory_[folder_].files)
        if (c.hashKnown)
            pending_[name].compareBytes = true;
}

void ResultFlow::changedSoon(const std::string& name) {
    auto& memory = memory_[folder_];
    auto taken = memory.recent.find(name);
    if (taken == memory.recent.end())
        return;
    if (whole::changedAgain(memory.pace, taken->second, env_.clock.steadyNs()))
        env_.say(JournalKind::Warning,
                 "Dans " + folder_ + ", " + name +
                     " a changé peu après avoir été lu en entier : la caméra y écrit en "
                     "plusieurs fois ; ses fichiers attendent désormais " +
                     secondsText(whole::kTimes.stableNs) +
                     " s sans changement avant d'être "
                     "convertis");
    memory.recent.erase(taken);
}

void ResultFlow::pass(const Look& look) {
    const auto& folder = look.cameraFolder;
    if (folder != panel_.cameraFiles.path() || !look.cameraNames)
        return;
    settleIn(folder);
    const auto now = env_.clock.steadyNs();
    auto& memory = memory_[folder];
    auto& book = memory.files;
    if (roundOpen_ && !roundListed_) {
        roundListed_ = true;
        for (const auto& [name, info] : look.cameraFacts)
            round_.insert(name);
    }
    // Gone from the folder: nothing to wait for.
    std::erase_if(round_,
                  [&look](const std::string& name) { return look.cameraFacts.count(name) == 0; });
    const bool held = holding();

    // Files taken lately that stayed as they were tell how the folder's writer works.
    for (auto it = memory.recent.begin(); it != memory.recent.end();) {
        // Still on its way (its memory is not what was read yet): its conversion tells.
        if (pending_.count(it->first) || converting_.count(key(folder, it->first))) {
            ++it;
            continue;
        }
        auto fact = look.cameraFacts.find(it->first);
        auto done = book.find(it->first);
        if (fact != look.cameraFacts.end() && done != book.end() &&
            fact->second != done->second.info && done->second.hashKnown) {
            auto name = it->first;
            ++it;
            changedSoon(name);
            continue;
        }
        if (whole::stillAsTaken(memory.pace, it->second, now))
            it = memory.recent.erase(it);
        else
            ++it;
    }

    // Names the listing lacks are no longer waited for, unless the system told about them
    // since it was read: the next look sees them.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (look.cameraFacts.count(it->first) == 0 && !converting_.count(key(folder, it->first))) {
            whole::looked(it->second, std::nullopt, look.takenNs);
            if (whole::judge(it->second, memory.pace).kind == whole::Verdict::Kind::NotAFile) {
                it = pending_.erase(it);
                continue;
            }
        }
        ++it;
    }

    bool changed = false;
    for (const auto& name : panel_.cameraFiles.names()) {
        if (converting_.count(key(folder, name)))
            continue;
        auto fact = look.cameraFacts.find(name);
        if (fact == look.cameraFacts.end())
            continue; // gone since the listing
        const FileInfo& info = fact->second;
        // Settled for the switch-on's summary unless converted (or waited for) below.
        const bool inRound = round_.erase(name) > 0;
        auto stillInRound = [&] {
            if (inRound)
                round_.insert(name);
        };
        auto last = lastFacts_.find(name);
        changed = changed || last == lastFacts_.end() || last->second != info;
        auto waiting = pending_.find(name);
        const bool compare = waiting != pending_.end() && waiting->second.compareBytes;
        auto cause = ConversionCause::New;
        std::optional<std::uint64_t> unlessHash;
        auto done = book.find(name);
        if (done != book.end()) {
            auto& c = done->second;
            if (c.info != info) {
                cause = ConversionCause::Changed;
                if (c.hashKnown)
                    unlessHash = c.hash;
                c.readFailures = 0;
            } else if (c.readFailures > 0) {
                // Unread as it was seen: tried again as it is, at growing intervals.
                if (now >= c.readAgainNs && !held)
                    convert(name, c.hashKnown ? ConversionCause::Changed : ConversionCause::Retry,
                            c.hashKnown ? std::optional(c.hash) : std::nullopt, info, false,
                            c.copyHash);
                continue;
            } else if (c.lifRetry) {
                // Its bytes are converted again whatever they are: a correction goes with it.
                if (look.sweep && !held) // tried again at ticks only
                    convert(name, ConversionCause::Retry, std::nullopt, info, true);
                continue;
            } else if (compare) {
                cause = ConversionCause::Changed;
                if (c.hashKnown)
                    unlessHash = c.hash;
            } else if (c.copyCheck && c.hashKnown) {
                // Whole as it was converted: only its race's copy may be another one now.
                stillInRound();
                if (!held)
                    convert(name, ConversionCause::Changed, c.hash, info, true, c.copyHash, true);
                continue;
            } else {
                pending_.erase(name); // told about, but left as it was converted
                continue;
            }
        } else if (handedOver_.count(name)) {
            // Handed over from another camera folder: as it is now, it counts as converted.
            book[name] = {info, 0, false, false, 0, 0};
            pending_.erase(name);
            continue;
        }
        auto& p = pending_[name];
        whole::looked(p, info, look.takenNs);
        auto verdict = whole::judge(p, memory.pace);
        stillInRound();
        if ((verdict.kind != whole::Verdict::Kind::Whole &&
             brokenRule() != BrokenRule::StabilityTime) ||
            held)
            continue;
        memory.recent[name] = {now, p.closed};
        std::optional<std::uint64_t> unlessCopyHash;
        if (unlessHash && done != book.end())
            unlessCopyHash = done->second.copyHash;
        convert(name, cause, unlessHash, info, p.unterminated, unlessCopyHash);
    }
    closeRoundIfDone();

    // Nothing new and nothing waited for, in a folder that tells of its changes: the sweeps
    // space out; anything heard brings them back to every second.
    if (look.sweep) {
        bool quiet = !changed && pending_.empty() && watch_.watching &&
                     lastFacts_.size() == look.cameraFacts.size();
        for (const auto& [name, c] : book)
            quiet = quiet && !c.lifRetry && c.readFailures == 0;
        sweepEveryNs_ = quiet ? std::min(sweepEveryNs_ * 2, kLongestSweepNs) : kTickNs;
        // A tick comes every second: a sweep a little early is due at the tick.
        nextSweepNs_ = look.takenNs + sweepEveryNs_ - 100'000'000;
        lastFacts_ = look.cameraFacts;
    }
}

void ResultFlow::convert(const std::string& name, ConversionCause cause,
                         std::optional<std::uint64_t> unlessHash, std::optional<FileInfo> approved,
                         bool acceptUnterminated, std::optional<std::uint64_t> unlessCopyHash,
                         bool copyOnly) {
    const auto folder = folder_;
    converting_[key(folder, name)] = startListConversions_;
    // Always with "\": at a drive root this gives "c:\\x.cl", which the file system reads as
    // "c:\x.cl".
    auto job = panel_.jobFor(cause, folder + "\\" + name, name);
    job.unlessHash = unlessHash;
    job.unlessCopyHash = unlessCopyHash;
    job.copyOnly = copyOnly;
    auto& files = memory_[folder].files;
    if (auto c = files.find(name); c != files.end()) {
        // Whatever it finds is made from the copy as it is now.
        c->second.copyCheck = false;
        job.lifName = c->second.lifName;
    }
    job.unlessHeld = true;
    job.approved = approved;
    job.acceptUnterminated = acceptUnterminated;
    job.inputs.requireResults = true;
    auto& fs = env_.fs;
    postGuarded(env_.worker, life_,
                "la conversion de " + name + " (" + folder + " -> " + job.inputs.lifFolder + ")",
                [this, &fs, job = std::move(job), folder, name, cause, acceptUnterminated,
                 writers = lifWriters_]() mutable -> FileWorker::Completion {
                    // Which camera file wrote each *.lif: a race renamed in the start list may
                    // give two camera files the same race number, and one must not take the
                    // other's file.
                    auto& written = writers->byFolder[job.inputs.lifFolder];
                    job.inputs.lifWrittenFrom = written;
                    auto end = std::make_shared<ResultJobEnd>(runResultJob(fs, job));
                    if (!end->run.outcome.lifPath.empty())
                        written[winpath::fileName(end->run.outcome.lifPath)] = name;
                    return [this, end, folder, name, cause, acceptUnterminated] {
                        converted(folder, name, cause, *end, acceptUnterminated);
                    };
                });
}

void ResultFlow::converted(const std::string& folder, const std::string& name,
                           ConversionCause cause, ResultJobEnd& end, bool waitedLong) {
    std::uint64_t postedAfter = startListConversions_;
    if (auto posted = converting_.find(key(folder, name)); posted != converting_.end()) {
        postedAfter = posted->second;
        converting_.erase(posted);
    }
    const bool here = folder == folder_;
    // Settled for the switch-on's summary, unless it waits again.
    const bool inRound = here && roundOpen_ && round_.count(name) > 0;
    auto settled = [&](bool upToDate) {
        if (!inRound)
            return;
        round_.erase(name);
        roundUpToDate_ += upToDate ? 1 : 0;
    };
    const auto now = env_.clock.steadyNs();
    auto& memory = memory_[folder];
    auto& book = memory.files;
    auto& run = end.run;
    switch (end.kind) {
    case ResultJobEnd::Kind::Held:
        // Its writer holds it: quiet again from now.
        if (here)
            pending_[name].busyNs = now;
        memory.recent.erase(name);
        break;
    case ResultJobEnd::Kind::Changed:
        // Written again between the looks and the read: it waits its time again, and its bytes
        // decide (they may have changed under the size and time it was converted with).
        if (here) {
            changedSoon(name);
            auto& p = pending_[name];
            p.lastNoticeNs = now;
            p.unterminated = false;
            p.compareBytes = true;
        }
        break;
    case ResultJobEnd::Kind::Unterminated:
        if (here) {
            auto& p = pending_[name];
            p.unterminated = true;
            memory.recent.erase(name);
        }
        break;
    case ResultJobEnd::Kind::Unchanged: {
        // Saved again with the same bytes, or told about without a change, or a start list
        // converted without changing its race's copy: nothing to do.
        auto& c = book[name];
        if (run.sourceRead) {
            c.info = run.sourceInfo;
            c.hash = run.sourceHash;
            c.hashKnown = true;
        }
        c.readFailures = 0;
        c.readAgainNs = 0;
        memoryDirty_ = true;
        if (here)
            pending_.erase(name);
        settled(true);
        break;
    }
    case ResultJobEnd::Kind::Converted: {
        // Not what a camera writes, as far as it was read: a file its writer left for a
        // moment may look so (a header cut short). Judged only once it stayed so for the
        // long time a file cut inside a line waits.
        if (run.outcome.notCameraResult && !waitedLong && here &&
            brokenRule() != BrokenRule::StabilityTime) {
            auto& p = pending_[name];
            p.unterminated = true;
            memory.recent.erase(name);
            break;
        }
        if (cause == ConversionCause::New)
            handedOver_.insert(name);
        auto& c = book[name];
        const bool wasFailing = c.readFailures > 0;
        if (run.sourceRead) {
            c.info = run.sourceInfo;
            c.hash = run.sourceHash;
            c.hashKnown = true;
            c.copyHash = run.outcome.startListCopyHash;
            if (!run.outcome.lifPath.empty())
                c.lifName = run.outcome.writtenLifName;
            c.readFailures = 0;
            if (wasFailing)
                run.cause = ConversionCause::Retry;
        } else {
            // Not readable (an I/O error on a share, a scanner holding it): kept as it was
            // seen, and tried again at growing intervals; the journal says it once.
            if (auto s = pending_.find(name); here && s != pending_.end() && s->second.seen)
                c.info = *s->second.seen;
            const auto wait = std::min<std::int64_t>(
                std::int64_t{1'000'000'000} << std::min(c.readFailures, 6), kLongestReadRetryNs);
            ++c.readFailures;
            c.readAgainNs = now + wait;
            run.retryingRead = true;
            memory.recent.erase(name);
        }
        c.lifRetry = onlyTheLifFailed(run.outcome) && brokenRule() != BrokenRule::Retry;
        // Tried again every second from now on, not four seconds after the switch-on.
        if (c.lifRetry && on_)
            env_.retrying();
        if (here)
            pending_.erase(name);
        memoryDirty_ = true;
        // A *.lif that already held these bytes is no news: at a switch-on it is summed up,
        // and a copy that changed without changing it goes without a word.
        const bool upToDate = run.outcome.lifUnchanged && run.sourceRead;
        settled(upToDate);
        bool told = !(upToDate && (inRound || run.cause == ConversionCause::StartListChanged));
        // Said once for these bytes, not at each conversion of the start list.
        if (run.outcome.raceMoved) {
            told = c.movedSaid != run.sourceHash;
            c.movedSaid = run.sourceHash;
        }
        if (!(wasFailing && !run.sourceRead))
            panel_.finish(end, told);
        break;
    }
    }
    // Converted from a copy the start list has replaced since it was posted: compared again.
    if (postedAfter != startListConversions_)
        if (auto c = book.find(name); c != book.end() && c->second.copyHash)
            c->second.copyCheck = true;
    closeRoundIfDone();
    env_.wakeChanged();
}

void ResultFlow::lifFolderChanged() {
    handedOver_.clear();
    memory_.clear();
    pending_.clear();
    round_.clear();
    memoryDirty_ = true;
    env_.wakeChanged();
}

void ResultFlow::recordByHand(const ResultRun& run) {
    if (!run.sourceRead || run.clName.empty())
        return;
    // Converted by hand: the mode, once on, converts it again only when it changes.
    auto folder = winpath::parentOf(winpath::normalize(run.clPath));
    auto& c = memory_[folder].files[run.clName];
    c = {run.sourceInfo, run.sourceHash, true, false, 0, 0, run.outcome.startListCopyHash};
    if (!run.outcome.lifPath.empty()) {
        c.lifName = run.outcome.writtenLifName;
        postGuarded(env_.worker, life_, "la conversion de " + run.clName,
                    [writers = lifWriters_, lifFolder = panel_.lifFolderLabel.caption(),
                     lif = winpath::fileName(run.outcome.lifPath),
                     clName = run.clName]() -> FileWorker::Completion {
                        writers->byFolder[lifFolder][lif] = clName;
                        return {};
                    });
    }
    handedOver_.insert(run.clName);
    memoryDirty_ = true;
    if (folder == folder_)
        pending_.erase(run.clName);
}

// --- the start list first, and its copies ------------------------------------------------

void ResultFlow::holdUntil(std::int64_t untilNs) {
    heldUntilNs_ = untilNs;
    env_.wakeChanged();
}

void ResultFlow::release() {
    if (heldUntilNs_ == 0)
        return;
    heldUntilNs_ = 0;
    // The files waited for the start list: the summary waits for them from now.
    roundSinceNs_ = std::max(roundSinceNs_, env_.clock.steadyNs());
    if (on_)
        look(false);
    env_.wakeChanged();
}

bool ResultFlow::holding() const {
    return heldUntilNs_ != 0 && env_.clock.steadyNs() < heldUntilNs_;
}

void ResultFlow::startListConverted() {
    ++startListConversions_;
    // Off, nothing is converted; the switch-on compares every copy anyway.
    if (!on_)
        return;
    bool any = false;
    for (auto& [name, c] : memory_[folder_].files)
        if (c.copyHash && c.hashKnown && !converting_.count(key(folder_, name))) {
            c.copyCheck = true;
            any = true;
        }
    if (any)
        look(false);
}

// --- the switch-on's summary -----------------------------------------------------------------

void ResultFlow::closeRoundIfDone() {
    if (!roundOpen_ || !roundListed_)
        return;
    const auto since = env_.clock.steadyNs() - roundSinceNs_;
    bool converting = false;
    for (const auto& name : round_)
        converting = converting || converting_.count(key(folder_, name)) > 0;
    const bool waited = !holding() && since >= kRoundNs && !converting;
    if (!round_.empty() && !waited && since < kLongestRoundNs)
        return;
    roundOpen_ = false;
    round_.clear();
    // Those refused as they are (a picture named .cl) are not raised again either.
    if (roundUpToDate_ > 0)
        env_.say(JournalKind::Information,
                 roundUpToDate_ < 2
                     ? "1 fichier *.cl de " + folder_ +
                           " déjà traité, inchangé depuis : rien à refaire"
                     : plural(roundUpToDate_, "fichier", "fichiers") + " *.cl de " + folder_ +
                           " déjà traités, inchangés depuis : rien à refaire");
    roundUpToDate_ = 0;
}

// --- memory across runs ----------------------------------------------------------------------

void ResultFlow::restoreMemory() {
    if (memoryPath_.empty())
        return;
    auto read = readResultMemory(env_.fs, memoryPath_);
    if (!read.problem.empty()) {
        env_.say(JournalKind::Warning,
                 "Mémoire des conversions illisible, ignorée : " + read.problem +
                     " ; les fichiers *.cl sont convertis de nouveau, un *.lif qui tient déjà "
                     "les mêmes octets n'est pas réécrit");
        memoryDirty_ = true; // replaced by a whole one
        return;
    }
    memorySaved_ = resultMemoryBytes(read.memory);
    // Converted into another LOGICA folder: here every camera file is handed over again.
    if (!text::equalIgnoringCase(read.memory.lifFolder, panel_.lifFiles.path()))
        return;
    std::map<std::string, std::string> writers;
    for (const auto& [folder, files] : read.memory.folders)
        for (const auto& [name, file] : files) {
            memory_[folder].files[name] = {file.info, file.hash,     true,  false,       0,
                                           0,         file.copyHash, false, file.lifName};
            handedOver_.insert(name);
            if (file.lifName)
                writers[*file.lifName] = name;
        }
    // Which camera file wrote each *.lif outlives the program too: two races that take their
    // number from their file name alone look alike, and only this keeps one from taking the
    // other's "(n)" file after a restart.
    postGuarded(env_.worker, life_, "le dossier " + read.memory.lifFolder,
                [registry = lifWriters_, lifFolder = panel_.lifFolderLabel.caption(),
                 writers = std::move(writers)]() -> FileWorker::Completion {
                    auto& written = registry->byFolder[lifFolder];
                    for (const auto& [lif, clName] : writers)
                        written.emplace(lif, clName);
                    return {};
                });
}

void ResultFlow::saveMemory() {
    if (memoryPath_.empty() || !memoryDirty_ || memorySaving_)
        return;
    memoryDirty_ = false;
    ResultMemory memory;
    memory.lifFolder = panel_.lifFiles.path();
    // What is still tried again is not remembered: a restart tries it again.
    for (const auto& [folder, files] : memory_)
        for (const auto& [name, c] : files.files)
            if (c.hashKnown && !c.lifRetry && c.readFailures == 0)
                memory.folders[folder][name] = {c.info, c.hash, c.copyHash, c.lifName};
    auto bytes = std::make_shared<std::string>(resultMemoryBytes(memory));
    if (*bytes == memorySaved_)
        return;
    memorySaving_ = true;
    const auto path = memoryPath_;
    const auto folder = winpath::parentOf(path);
    auto& fs = env_.fs;
    postGuarded(env_.worker, life_, "le dossier " + folder,
                [this, &fs, path, folder, bytes]() -> FileWorker::Completion {
                    auto saved = writeFileAtomically(fs, path, *bytes, Durability::Flushed);
                    // Before the settings are first saved their folder may not exist: the
                    // memory goes with a later save, as the settings do.
                    const bool folderMissing = !saved && !fs.folderExists(folder);
                    return [this, saved, folderMissing, bytes] {
                        memorySaving_ = false;
                        if (saved) {
                            memorySaved_ = *bytes;
                            memoryFailureSaid_ = false;
                            return;
                        }
                        memoryDirty_ = true; // again at the next call
                        if (!folderMissing && !memoryFailureSaid_)
                            env_.say(JournalKind::Warning,
                                     "mémoire des conversions non enregistrée : " +
                                         saved.message());
                        memoryFailureSaid_ = memoryFailureSaid_ || !folderMissing;
                    };
                });
}

std::vector<std::string> ResultFlow::convertedNames() const {
    std::vector<std::string> names(handedOver_.begin(), handedOver_.end());
    std::sort(names.begin(), names.end(), text::lessIgnoringCase);
    return names;
}

std::vector<std::string> ResultFlow::waitingFiles() const {
    std::vector<std::string> out;
    for (const auto& [name, p] : pending_)
        out.push_back(winpath::join(folder_, name));
    return out;
}

} // namespace passerelle
