#include "auto/StartListFlow.h"

#include "auto/BrokenRule.h"

#include "platform/ContentHash.h"
#include "platform/Text.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <memory>

namespace passerelle {

namespace {

constexpr std::int64_t kAfterWriteNs = 200'000'000;
constexpr std::int64_t kAfterCloseNs = 20'000'000;
constexpr std::int64_t kLeastGapNs = 50'000'000;

} // namespace

StartListFlow::StartListFlow(Links links, FlowEnvironment env, StartListConversion convert)
    : panel_(links.panel), cameraModelBox_(links.cameraModelBox),
      workingFolder_(links.workingFolder), env_(std::move(env)), convert_(std::move(convert)) {
    watch_.watcher = env_.watcher;
    if (watch_.watcher)
        env_.worker.follow(*watch_.watcher,
                           life_.guard([this](FolderEvents batch) { heard(std::move(batch)); }));
    followed_ = followedPath();
    star_ = cameraModelBox_.value() == CheckBox::kChecked;
    modelWatch_ = cameraModelBox_.changed.connect([this] { modelChanged(); });
}

StartListFlow::~StartListFlow() {
    if (watch_.watcher)
        env_.worker.unfollow(*watch_.watcher);
}

void StartListFlow::setOn(bool on) {
    on_ = on;
    pending_ = {};
    waiting_ = false;
    shrinkSeen_.reset();
    check_ = on;
    why_ = FollowedStartList::Why::SwitchedOn;
    env_.wakeChanged();
}

void StartListFlow::wake() {
    if (nextWakeNs() > env_.clock.steadyNs())
        return;
    listSoonNs_ = kNeverNs;
    look(false);
}

void StartListFlow::checkAnswering() {
    answering_.check(env_.worker, env_.clock.steadyNs(), env_.say);
}

std::int64_t StartListFlow::nextWakeNs() const {
    // A look under way says what comes next once it is back.
    if (lookInFlight_)
        return kNeverNs;
    auto due = listSoonNs_;
    if (on_ && waiting_ && !inFlight_ && !followed_.empty()) {
        auto at = whole::judge(pending_, pace_).atNs;
        if (pending_.lastNoticeNs != 0 && pending_.lastNoticeNs >= pending_.lastLookNs)
            at = pending_.lastNoticeNs +
                 (pending_.closed || pending_.renamedIn ? kAfterCloseNs : kAfterWriteNs);
        due = std::min(due, at);
    }
    if (due != kNeverNs)
        due = std::max(due, lastLookDoneNs_ + kLeastGapNs);
    return due;
}

// --- looking ------------------------------------------------------------------------------

void StartListFlow::look(bool sweep) {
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
    state->folder = panel_.startListFiles.path();
    if (on_)
        state->followed = followedPath();
    const bool watched = watch_.watcher != nullptr;
    watchFolder(state->folder);
    postGuarded(env_.worker, life_, "le dossier " + state->folder,
                [this, &fs, &clock, state, watched]() -> FileWorker::Completion {
                    auto& l = *state;
                    l.names = fs.listFiles(l.folder);
                    if (watched)
                        l.identity = identityOf(fs, l.folder);
                    if (!l.followed.empty()) {
                        l.takenNs = clock.steadyNs();
                        l.facts = fs.fileInfo(l.followed);
                    }
                    return [this, state] {
                        lookDone(*state);
                    };
                });
}

void StartListFlow::lookDone(Look& look) {
    lookInFlight_ = false;
    lastLookDoneNs_ = env_.clock.steadyNs();
    if (watch_.watching && look.identity && watch_.identity && *look.identity != *watch_.identity) {
        watch_.watching = false;
        watchFolder(watch_.folder);
    }
    panel_.startListFiles.showListing(look.folder, look.names);
    if (on_)
        pass(look);
    env_.wakeChanged();
    if (lookAgain_) {
        bool sweep = sweepAgain_;
        lookAgain_ = false;
        sweepAgain_ = false;
        this->look(sweep);
    }
}

void StartListFlow::watchFolder(const std::string& folder) {
    watch_.watch(folder, env_.worker, life_, env_.fs, env_.say, [this] {
        pending_.lastNoticeNs = 0;
        pending_.writerOpen = false;
        pending_.closed = false;
        pending_.renamedIn = false;
        env_.wakeChanged();
    });
}

void StartListFlow::heard(FolderEvents batch) {
    if (watch_.pending || !watch_.watching)
        return;
    if (batch.lost)
        watch_.watching = false;
    const bool closes = watch_.watcher->reportsClose();
    const auto now = env_.clock.steadyNs();
    bool heardSomething = false;
    for (const auto& event : batch.events) {
        if (!text::matchesPattern(event.name, panel_.startListFiles.pattern()))
            continue;
        heardSomething = true;
        if (on_ && !followed_.empty() &&
            text::equalIgnoringCase(event.name, winpath::fileName(followed_)) &&
            event.kind != FolderEvent::Kind::Removed) {
            whole::noticed(pending_, event.kind, now, closes);
            waiting_ = true;
        }
    }
    if (heardSomething && !on_)
        listSoonNs_ = std::min(listSoonNs_, now + kAfterWriteNs);
    env_.wakeChanged();
}

// --- the followed start list -------------------------------------------------------------

std::string StartListFlow::followedPath() const {
    const auto& path = panel_.startListPath.caption();
    if (path.empty() || path.back() == '\\')
        return {}; // a folder: no file chosen
    return path;
}

// What else than the start list's bytes shapes what a conversion writes.
std::string StartListFlow::inputsKey(const StartListInputs& inputs) {
    return inputs.cameraFolder + "|" + inputs.workFolder + "|" + (inputs.star ? "1" : "0");
}

void StartListFlow::remember(const StartListInputs& inputs, const StartListOutcome& outcome) {
    writtenFrom_[inputs.cameraFolder] = {inputs.evtPath, outcome.sourceHash, inputsKey(inputs),
                                         outcome.races};
}

void StartListFlow::followedChanged() {
    auto path = followedPath();
    if (path == followed_)
        return;
    followed_ = path;
    pending_ = {};
    waiting_ = false;
    tried_.reset();
    retry_ = false;
    missingSaid_ = false;
    shrinkSeen_.reset();
    if (!on_)
        return;
    if (path.empty()) {
        env_.say(JournalKind::Information, "Aucune liste de départ suivie");
        if (onSettled)
            onSettled();
        return;
    }
    env_.say(JournalKind::Information, "Liste de départ suivie : " + path);
    check_ = true;
    why_ = FollowedStartList::Why::Chosen;
    look(false);
}

void StartListFlow::modelChanged() {
    const bool star = cameraModelBox_.value() == CheckBox::kChecked;
    if (star == star_)
        return;
    star_ = star;
    if (!on_ || followed_.empty())
        return;
    // Startlist.csv is laid out for the other camera now, and LOGICA may not save for a while.
    check_ = true;
    why_ = FollowedStartList::Why::ModelChanged;
    look(false);
}

void StartListFlow::pass(const Look& look) {
    if (inFlight_ || followed_.empty() || look.followed != followed_)
        return;
    if (!look.facts) {
        if (!missingSaid_)
            env_.say(JournalKind::Warning,
                     "Liste de départ suivie illisible : " + look.facts.message());
        missingSaid_ = true;
        // Nothing to wait for until it can be read again: the sweeps look for it.
        pending_ = {};
        waiting_ = false;
        if (onSettled)
            onSettled();
        return;
    }
    missingSaid_ = false;
    const FileInfo& facts = *look.facts;
    if (retry_) {
        // A new save meanwhile is judged whole like any other before it is read.
        if (!tried_ || *tried_ == facts) {
            if (look.sweep) // tried again at ticks only
                convert(FollowedStartList::Why::Retry, facts);
            return;
        }
        retry_ = false;
    }
    const bool saved = tried_ && *tried_ != facts;
    if (!check_ && !saved && !pending_.compareBytes && !shrinkSeen_)
        return;
    waiting_ = true;
    whole::looked(pending_, facts, look.takenNs);
    if (whole::judge(pending_, pace_).kind != whole::Verdict::Kind::Whole &&
        brokenRule() != BrokenRule::StabilityTime)
        return;
    auto why = check_ ? why_ : FollowedStartList::Why::Saved;
    convert(why, facts);
}

void StartListFlow::convert(FollowedStartList::Why why, const FileInfo& facts) {
    inFlight_ = true;
    check_ = false;
    StartListInputs inputs;
    inputs.evtPath = followed_;
    inputs.cameraFolder = panel_.csvFolder.path();
    inputs.workFolder = workingFolder_.path();
    inputs.star = cameraModelBox_.value() == CheckBox::kChecked;
    // Never the camera's own list handed to it again, whatever this run remembers.
    inputs.unlessSame = brokenRule() != BrokenRule::HashCheck;
    std::optional<WrittenFrom> written;
    if (auto w = writtenFrom_.find(inputs.cameraFolder); w != writtenFrom_.end())
        written = w->second;
    const bool acceptUnterminated = pending_.unterminated;
    const auto confirmed = shrinkSeen_;
    auto& fs = env_.fs;
    // Named with both folders: the journal says which piece of work a share holds up.
    postGuarded(
        env_.worker, life_, "la conversion de " + followed_ + " (-> " + inputs.cameraFolder + ")",
        [this, &fs, convert = convert_, inputs, written, why, facts, acceptUnterminated, confirmed,
         key = inputsKey(inputs)]() mutable -> FileWorker::Completion {
            Done done;
            // Asked before the read, never during it: a save of LOGICA's is refused only in
            // the instant of this look.
            if (why != FollowedStartList::Why::Retry &&
                fs.isLockedByAnotherProgram(inputs.evtPath)) {
                done.held = true;
                auto result = std::make_shared<Done>(std::move(done));
                return [this, why, inputs, facts, result] {
                    converted(why, inputs, facts, std::move(*result));
                };
            }
            auto before = fs.fileInfo(inputs.evtPath);
            auto bytes = fs.readFile(inputs.evtPath);
            // A retry reads what was judged whole before: its bytes must still be those.
            if (bytes) {
                auto after = fs.fileInfo(inputs.evtPath);
                auto check =
                    whole::checkRead(facts, before ? std::optional(*before) : std::nullopt,
                                     after ? std::optional(*after) : std::nullopt, *bytes,
                                     acceptUnterminated || why == FollowedStartList::Why::Retry);
                done.changedMeanwhile = check == whole::ReadCheck::Changed;
                done.unterminated = check == whole::ReadCheck::Unterminated;
            }
            if (bytes && !done.changedMeanwhile && !done.unterminated) {
                auto hash = contentHash(*bytes);
                done.unchanged = brokenRule() != BrokenRule::HashCheck &&
                                 why != FollowedStartList::Why::Retry && written &&
                                 written->evtPath == inputs.evtPath && written->hash == hash &&
                                 written->inputs == key;
                // A save that takes races or competitors away from the camera's list may be
                // LOGICA caught halfway: converted once a later look finds the same bytes.
                if (!done.unchanged && written && confirmed != hash) {
                    auto changes = compareStartLists(written->races, startListRaces(*bytes));
                    if (changes.racesRemoved > 0 || changes.competitorsRemoved > 0)
                        done.shrinking = hash;
                }
                if (!done.unchanged && !done.shrinking && convert) {
                    inputs.bytes = &*bytes;
                    done.outcome = convert(fs, inputs);
                    inputs.bytes = nullptr;
                    done.unchanged = done.outcome.alreadyThere;
                }
                done.outcome.sourceHash = hash;
            } else if (!bytes) {
                done.outcome.report.error(0, bytes.message());
            }
            auto result = std::make_shared<Done>(std::move(done));
            return [this, why, inputs, facts, result] {
                converted(why, inputs, facts, std::move(*result));
            };
        });
}

void StartListFlow::converted(FollowedStartList::Why why, const StartListInputs& inputs,
                              const FileInfo& facts, Done done) {
    inFlight_ = false;
    const auto& path = inputs.evtPath;
    const bool current = path == followed_;
    const auto now = env_.clock.steadyNs();
    if (done.changedMeanwhile || done.unterminated || done.shrinking || done.held) {
        // Not converted: it waits its time again (the long one for a line cut short), and a
        // shrinking save is read again once that time has passed.
        if (!current) {
            env_.wakeChanged();
            return;
        }
        if (done.changedMeanwhile)
            pending_.lastNoticeNs = now;
        if (done.unterminated)
            pending_.unterminated = true;
        if (done.held)
            pending_.busyNs = now;
        if (done.shrinking) {
            shrinkSeen_ = done.shrinking;
            pending_.lastNoticeNs = now;
        }
        if (why != FollowedStartList::Why::Saved)
            check_ = true;
        waiting_ = true;
        env_.wakeChanged();
        return;
    }
    if (current) {
        tried_ = facts;
        pending_ = {};
        waiting_ = false;
        shrinkSeen_.reset();
    }
    FollowedStartList event;
    event.why = why;
    event.evtPath = path;
    event.cameraFolder = inputs.cameraFolder;
    event.star = inputs.star;
    event.unchanged = done.unchanged;
    auto& outcome = done.outcome;
    const bool read = outcome.begun;
    const bool csvThere = !writtenCsv(outcome.report).empty() || outcome.csvAlreadyThere;
    bool copyFailed = false;
    for (const auto& p : outcome.report.problems)
        copyFailed = copyFailed || (p.severity == Problem::Severity::Error && p.line > 0);
    // Found as the camera has it: later saves are told against it.
    if (read && (csvThere || outcome.alreadyThere))
        remember(inputs, outcome);
    // What the camera held is no longer known: the same bytes saved again must be written.
    if (read && !outcome.races.empty() && !csvThere)
        writtenFrom_.erase(inputs.cameraFolder);
    // Only the writing failed (camera folder or working folder away, a file held, a disk
    // full): again every second, each time writing only what does not hold its bytes yet.
    // A list that cannot be read waits for the next save.
    const bool retryAgain =
        current && !done.unchanged && read && !outcome.races.empty() && (!csvThere || copyFailed);
    const bool failedAgain = why == FollowedStartList::Why::Retry && retryAgain;
    if (current)
        retry_ = retryAgain;
    if (retryAgain && on_)
        env_.retrying();
    event.retrying = retryAgain;
    event.outcome = std::move(outcome);
    // Already what the camera has, at a switch-on or a choice: the journal said which list is
    // followed, there is nothing more to say. A save with the same bytes is said briefly.
    const bool quiet = done.unchanged && why != FollowedStartList::Why::Saved;
    if (!failedAgain && !quiet && onFollowed)
        onFollowed(event);
    if (current && onSettled)
        onSettled();
    env_.wakeChanged();
}

void StartListFlow::convertedByHand(const StartListInputs& inputs,
                                    const StartListOutcome& outcome) {
    if (outcome.begun && !writtenCsv(outcome.report).empty() && outcome.sourceHash != 0)
        remember(inputs, outcome);
}

} // namespace passerelle
