#include "auto/AutoMode.h"

#include "auto/BrokenRule.h"

#include "platform/ContentHash.h"
#include "platform/Text.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace passerelle {

namespace {

constexpr std::int64_t kQuietNs = std::int64_t{AutoMode::kQuietMs} * 1'000'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

std::string key(const std::string& folder, const std::string& name) {
    return folder + '\\' + name;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The names of a folder's files, and the facts of those that match `pattern`, from one
// enumeration: on a share, a call per file costs a round trip each.
void listWithFacts(FileSystem& fs, const std::string& folder, const std::string& pattern,
                   Result<std::vector<std::string>>& names,
                   std::map<std::string, FileInfo>& facts) {
    auto listed = fs.listFilesWithInfo(folder);
    if (!listed) {
        names = listed.status();
        return;
    }
    std::vector<std::string> found;
    found.reserve(listed->size());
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

} // namespace

AutoMode::AutoMode(Links links, Environment env)
    : autoModeButton("autoModeButton", {5640, 7800, 1335, 375}, "&Marche",
                     "Enclenche la Fonction Auto pour les *.cl et *.lif"),
      pollTimeLabel("pollTimeLabel", {5400, 7440, 1455, 255}), pollTimer("pollTimer", 4000),
      settleTimer("settleTimer", kQuietMs), lookTimer("lookTimer", kTickMs),
      convertedNames("convertedNames", true), startList_(links.startList), results_(links.results),
      cameraModelBox_(links.cameraModelBox), workingFolder_(links.workingFolder),
      env_(std::move(env)) {
    convertedNames.setVisible(false);
    camera_.watcher = env_.cameraWatcher;
    startListWatch_.watcher = env_.startListWatcher;
    if (camera_.watcher)
        env_.worker.follow(*camera_.watcher, life_.guard([this](FolderEvents batch) {
            heard(camera_, std::move(batch), true);
        }));
    if (startListWatch_.watcher)
        env_.worker.follow(*startListWatch_.watcher, life_.guard([this](FolderEvents batch) {
            heard(startListWatch_, std::move(batch), false);
        }));

    autoModeButton.clicked.connect([this] {
        if (on_)
            switchOff();
        else
            switchOn();
    });
    pollTimer.ticked.connect([this] { tick(); });
    settleTimer.ticked.connect([this] {
        settleTimer.setEnabled(false);
        lookSoon_ = false;
        look(false);
    });
    lookTimer.ticked.connect([this] {
        checkAnswering();
        // While the mode is on its own ticks look at the folders.
        if (!on_)
            look(false);
    });
    // A new LOGICA result folder hands every camera file over again.
    results_.lifFolderChanged.connect([this] {
        convertedNames.clear();
        converted_.clear();
        settling_.clear();
    });
    results_.converted.connect([this](const ResultRun& run) {
        if (run.cause == ConversionCause::Chosen)
            recordByHand(run);
    });
    startList_.startListPath.changed.connect([this] { followedChanged(); });
    followed_ = followedPath();
}

AutoMode::~AutoMode() {
    for (auto* watcher : {camera_.watcher, startListWatch_.watcher})
        if (watcher)
            env_.worker.unfollow(*watcher);
}

void AutoMode::startLooking() {
    if (looking_)
        return;
    looking_ = true;
    lookTimer.setEnabled(true);
    look(false);
}

// --- switching ---------------------------------------------------------------------------

void AutoMode::stopAutomaticMode(const std::string& buttonCaption,
                                 const std::string& heureCaption) {
    // The exit button stops only the timer: the mode still counts as on until this runs.
    const bool wasOn = on_;
    pollTimer.setEnabled(false);
    settleTimer.setEnabled(false);
    on_ = false;
    settling_.clear();
    followedSettling_ = {};
    followedCheck_ = false;
    autoModeButton.setCaption(buttonCaption);
    pollTimeLabel.setCaption(heureCaption);
    if (wasOn)
        switched.emit(false);
}

void AutoMode::switchOn() {
    pollTimer.setEnabled(true);
    autoModeButton.setCaption("&Arrêt");
    pollTimeLabel.setCaption(env_.clock.timeOfDay());
    on_ = true;
    switched.emit(true);
    // What was converted before is compared by its bytes: a correction made while the mode was
    // off may keep its size and time.
    settlingFolder_.clear();
    settleIn(results_.cameraFiles.path());
    followedCheck_ = true;
    followedWhy_ = FollowedStartList::Why::SwitchedOn;
    startLooking();
    look(true);
}

void AutoMode::switchOff() {
    stopAutomaticMode("&Marche", "En Attente");
}

void AutoMode::tick() {
    pollTimer.setInterval(kTickMs);
    pollTimeLabel.setCaption(env_.clock.timeOfDay());
    checkAnswering();
    look(true);
}

// --- looking ------------------------------------------------------------------------------

void AutoMode::look(bool sweep) {
    if (lookInFlight_) {
        lookAgain_ = true;
        sweepAgain_ = sweepAgain_ || sweep;
        return;
    }
    lookInFlight_ = true;
    auto& fs = env_.fs;
    auto state = std::make_shared<Look>();
    state->sweep = sweep;
    state->startedNs = env_.clock.steadyNs();
    state->cameraFolder = results_.cameraFiles.path();
    state->startListFolder = startList_.startListFiles.path();
    state->lifFolder = results_.lifFiles.path();
    if (on_ && env_.followStartList)
        state->followed = followedPath();
    const bool cameraFacts = on_ && env_.followResults;
    // A folder's identity only tells whether its watch still holds: none is asked where nothing
    // watches (on a share each costs round trips).
    const bool cameraWatched = env_.followResults && camera_.watcher;
    const bool startListWatched = env_.followStartList && startListWatch_.watcher;
    const auto pattern = results_.cameraFiles.pattern();

    // Watched before the listings are read, so that no change falls between the two.
    if (env_.followResults)
        watchFolder(camera_, state->cameraFolder);
    if (env_.followStartList)
        watchFolder(startListWatch_, state->startListFolder);

    // One piece of work per folder: the journal can then name the one that does not answer.
    post("le dossier " + state->cameraFolder,
         [&fs, state, cameraFacts, cameraWatched, pattern]() -> FileWorker::Completion {
             auto& l = *state;
             if (cameraFacts)
                 listWithFacts(fs, l.cameraFolder, pattern, l.cameraNames, l.cameraFacts);
             else
                 l.cameraNames = fs.listFiles(l.cameraFolder);
             if (cameraWatched)
                 l.cameraIdentity = identityOf(fs, l.cameraFolder);
             return {};
         });
    post("le dossier " + state->startListFolder,
         [&fs, state, startListWatched]() -> FileWorker::Completion {
             auto& l = *state;
             l.startListNames = fs.listFiles(l.startListFolder);
             if (startListWatched)
                 l.startListIdentity = identityOf(fs, l.startListFolder);
             if (!l.followed.empty())
                 l.followedFacts = fs.fileInfo(l.followed);
             return {};
         });
    post("le dossier " + state->lifFolder, [this, &fs, state]() -> FileWorker::Completion {
        state->lifNames = fs.listFiles(state->lifFolder);
        return [this, state] {
            lookDone(*state);
        };
    });
}

void AutoMode::lookDone(Look& look) {
    lookInFlight_ = false;

    // Folders replaced under their path are watched anew; what their old selves said is
    // dropped with the watch.
    for (auto [watch, identity] : {std::pair{&camera_, &look.cameraIdentity},
                                   std::pair{&startListWatch_, &look.startListIdentity}}) {
        if (watch->watching && identity->has_value() && watch->identity.has_value() &&
            **identity != *watch->identity) {
            watch->watching = false;
            watchFolder(*watch, watch->folder);
        }
    }

    // The lists show what the folders hold now. A camera folder that cannot be read is said
    // once per outage, not at every look.
    auto shown = results_.cameraFiles.showListing(look.cameraFolder, look.cameraNames);
    if (look.cameraFolder == results_.cameraFiles.path()) {
        if (!shown && cameraFolderReadable_)
            env_.failures.record(shown);
        cameraFolderReadable_ = shown.ok();
    }
    startList_.startListFiles.showListing(look.startListFolder, look.startListNames);
    results_.lifFiles.showListing(look.lifFolder, look.lifNames);

    if (on_) {
        if (env_.followResults)
            resultPass(look);
        if (env_.followStartList)
            startListPass(look);
    }
    armSettleTimer();

    if (lookAgain_) {
        bool sweep = sweepAgain_;
        lookAgain_ = false;
        sweepAgain_ = false;
        this->look(sweep);
    }
}

void AutoMode::checkAnswering() {
    const auto now = env_.clock.steadyNs();
    auto busy = env_.worker.busy();
    if (busy && busy->job == busyJob_) {
        if (silentWhat_.empty() && now - busySinceNs_ >= kNoAnswerNs) {
            silentWhat_ = busy->what;
            said.emit(JournalKind::Warning,
                      capitalised(busy->what) + " ne répond pas depuis " +
                          std::to_string(kNoAnswerNs / 1'000'000'000) +
                          " s (partage réseau ou PC arrêté ?) : le travail attend, la fenêtre "
                          "reste utilisable");
        }
        return;
    }
    if (!silentWhat_.empty()) {
        said.emit(JournalKind::Information, capitalised(silentWhat_) + " répond de nouveau");
        silentWhat_.clear();
    }
    busyJob_ = busy ? busy->job : 0;
    busySinceNs_ = now;
}

// --- notifications -----------------------------------------------------------------------

void AutoMode::post(std::string what, FileWorker::Work work) {
    // The guard is taken here, on the window's thread: the work never touches the mode.
    env_.worker.post(std::move(what),
                     [life = life_.watch(), work = std::move(work)]() -> FileWorker::Completion {
                         auto done = work();
                         if (!done)
                             return {};
                         return life.guard(std::move(done));
                     });
}

void AutoMode::watchFolder(Watch& watch, const std::string& folder) {
    if (!watch.watcher || folder.empty())
        return;
    if (watch.folder == folder && (watch.watching || watch.pending))
        return;
    watch.folder = folder;
    watch.pending = true;
    watch.watching = false;
    auto* watcher = watch.watcher;
    auto& fs = env_.fs;
    post("le dossier " + folder, [this, &watch, watcher, &fs, folder]() -> FileWorker::Completion {
        auto set = watcher->watch(folder);
        auto identity = identityOf(fs, folder);
        return [this, &watch, ok = set.ok(), identity, folder] {
            if (watch.folder != folder)
                return; // another folder was asked for meanwhile
            watch.pending = false;
            // A folder that cannot be watched is tried again at the next
            // look; the looks do the work meanwhile.
            watch.watching = ok;
            watch.identity = identity;
            if (&watch != &camera_)
                followedSettling_.lastNoticeNs = 0;
            else
                // What was heard before is no guide to what was missed.
                for (auto& [name, s] : settling_) {
                    s.lastNoticeNs = 0;
                    s.writerOpen = false;
                }
        };
    });
}

void AutoMode::notice(Settling& s, FolderEvent::Kind kind, bool reportsClose) {
    s.lastNoticeNs = env_.clock.steadyNs();
    s.writerOpen = kind == FolderEvent::Kind::Written && reportsClose;
    s.compareBytes = true;
    s.held = false;
}

void AutoMode::heard(Watch& watch, FolderEvents batch, bool camera) {
    if (watch.pending || !watch.watching)
        return;     // about a folder no longer (or not yet) watched
    if (batch.lost) // the next look watches again and looks at everything
        watch.watching = false;
    const bool closes = watch.watcher->reportsClose();
    bool heardSomething = false;
    for (const auto& event : batch.events) {
        if (camera) {
            if (!text::matchesPattern(event.name, results_.cameraFiles.pattern()))
                continue;
            heardSomething = true;
            if (!on_ || watch.folder != results_.cameraFiles.path())
                continue;
            settleIn(watch.folder);
            if (event.kind == FolderEvent::Kind::Removed)
                settling_.erase(event.name);
            else
                notice(settling_[event.name], event.kind, closes);
        } else {
            if (!text::matchesPattern(event.name, startList_.startListFiles.pattern()))
                continue;
            heardSomething = true;
            if (on_ && !followed_.empty() &&
                text::equalIgnoringCase(event.name, winpath::fileName(followed_)) &&
                event.kind != FolderEvent::Kind::Removed)
                notice(followedSettling_, event.kind, closes);
        }
    }
    if (heardSomething && !on_)
        lookSoon_ = true; // the lists show the new file soon
    armSettleTimer();
}

// --- when a file is complete ---------------------------------------------------------------

bool AutoMode::complete(Settling& s, const FileInfo& info, bool watching) {
    const auto now = env_.clock.steadyNs();
    if (!s.looked || s.info != info) {
        s.info = info;
        s.sameSinceNs = now;
        s.looked = true;
    }
    if (brokenRule() == BrokenRule::StabilityTime)
        return true;
    return settlesAt(s, watching) <= now;
}

std::int64_t AutoMode::settlesAt(const Settling& s, bool watching) const {
    const auto now = env_.clock.steadyNs();
    bool noticed = watching && s.lastNoticeNs != 0;
    // A writer never said to have closed the file (a file linked in whole, a writer that died)
    // is not waited for without end.
    if (noticed && s.writerOpen && now - s.lastNoticeNs >= kOpenExpiryNs)
        noticed = false;
    if (noticed)
        return s.writerOpen ? s.lastNoticeNs + kOpenExpiryNs : s.lastNoticeNs + kQuietNs;
    if (!s.looked)
        return kNever; // the next look sees it first
    return s.sameSinceNs + kUnnoticedQuietNs;
}

void AutoMode::armSettleTimer() {
    const auto now = env_.clock.steadyNs();
    auto due = kNever;
    auto consider = [&](const Settling& s, bool watching) {
        auto at = s.held ? now + kQuietNs : settlesAt(s, watching);
        // Due already but still waiting (changed again at the last look): look again soon.
        if (at != kNever && at <= now)
            at = now + kQuietNs;
        due = std::min(due, at);
    };
    if (on_) {
        for (const auto& [name, s] : settling_)
            if (converting_.count(key(settlingFolder_, name)) == 0)
                consider(s, camera_.watching);
        if (!followed_.empty() && !followedInFlight_ &&
            (followedSettling_.looked || followedSettling_.lastNoticeNs != 0))
            consider(followedSettling_, startListWatch_.watching);
    } else if (lookSoon_) {
        due = now + kQuietNs;
    }
    settleTimer.setEnabled(false);
    if (due == kNever)
        return;
    auto ms = (due - now + 999'999) / 1'000'000;
    settleTimer.setInterval(static_cast<int>(std::clamp<std::int64_t>(ms, 1, kTickMs)));
    settleTimer.setEnabled(true);
}

// --- camera files ------------------------------------------------------------------------

void AutoMode::settleIn(const std::string& folder) {
    if (folder == settlingFolder_)
        return;
    // What was heard of another folder says nothing of this one; what was converted from this
    // one before is compared by its bytes (it may have been corrected meanwhile).
    settling_.clear();
    settlingFolder_ = folder;
    for (auto& [name, c] : converted_[folder])
        if (c.hashKnown)
            settling_[name].compareBytes = true;
}

void AutoMode::resultPass(const Look& look) {
    const auto& folder = look.cameraFolder;
    if (folder != results_.cameraFiles.path() || !look.cameraNames)
        return;
    settleIn(folder);
    auto& book = converted_[folder];
    // Names the listing lacks are no longer waited for, unless the system told about them
    // since it was read: the next look sees them.
    std::erase_if(settling_, [&](const auto& s) {
        return look.cameraFacts.count(s.first) == 0 && s.second.lastNoticeNs < look.startedNs;
    });
    for (const auto& name : results_.cameraFiles.names()) {
        if (converting_.count(key(folder, name)))
            continue;
        auto fact = look.cameraFacts.find(name);
        if (fact == look.cameraFacts.end())
            continue; // gone since the listing
        const FileInfo& info = fact->second;
        auto waiting = settling_.find(name);
        const bool compare = waiting != settling_.end() && waiting->second.compareBytes;
        auto cause = ConversionCause::New;
        std::optional<std::uint64_t> unlessHash;
        auto done = book.find(name);
        if (done != book.end()) {
            if (done->second.info != info) {
                cause = ConversionCause::Changed;
                if (done->second.hashKnown)
                    unlessHash = done->second.hash;
            } else if (done->second.retry) {
                // Its bytes are converted again whatever they are: a correction goes with it.
                if (look.sweep) // tried again at ticks only
                    convertCameraFile(folder, name, ConversionCause::Retry, std::nullopt, false);
                continue;
            } else if (compare) {
                cause = ConversionCause::Changed;
                if (done->second.hashKnown)
                    unlessHash = done->second.hash;
            } else {
                settling_.erase(name); // told about, but left as it was converted
                continue;
            }
        } else if (convertedNames.contains(name)) {
            // Handed over from another camera folder: as it is now, it counts as converted.
            book[name] = {info, 0, false, false};
            settling_.erase(name);
            continue;
        }
        auto& s = settling_[name];
        if (!complete(s, info, camera_.watching))
            continue;
        convertCameraFile(folder, name, cause, unlessHash, true);
    }
}

void AutoMode::convertCameraFile(const std::string& folder, const std::string& name,
                                 ConversionCause cause, std::optional<std::uint64_t> unlessHash,
                                 bool unlessHeld) {
    converting_.insert(key(folder, name));
    if (auto s = settling_.find(name); s != settling_.end() && folder == settlingFolder_)
        s->second.held = false;
    // Always with "\": at a drive root this gives "c:\\x.cl", which the file system reads as
    // "c:\x.cl".
    auto job = results_.jobFor(cause, folder + "\\" + name, name);
    job.unlessHash = unlessHash;
    job.unlessHeld = unlessHeld;
    auto& fs = env_.fs;
    post("la conversion de " + name + " (" + folder + " -> " + job.inputs.lifFolder + ")",
         [this, &fs, job = std::move(job), folder, name, cause]() -> FileWorker::Completion {
             auto end = std::make_shared<ResultJobEnd>(runResultJob(fs, job));
             return [this, end, folder, name, cause] {
                 cameraFileDone(folder, name, cause, *end);
             };
         });
}

void AutoMode::cameraFileDone(const std::string& folder, const std::string& name,
                              ConversionCause cause, const ResultJobEnd& end) {
    converting_.erase(key(folder, name));
    const bool here = folder == settlingFolder_;
    auto& book = converted_[folder];
    const auto& run = end.run;
    switch (end.kind) {
    case ResultJobEnd::Kind::Held:
        if (here)
            settling_[name].held = true;
        break;
    case ResultJobEnd::Kind::Unchanged:
        // Saved again with the same bytes, or told about without a change: nothing to do.
        book[name] = {run.sourceInfo, run.sourceHash, true, book[name].retry};
        if (here)
            settling_.erase(name);
        break;
    case ResultJobEnd::Kind::Converted: {
        if (cause == ConversionCause::New && !convertedNames.contains(name))
            convertedNames.addItem(name);
        auto& c = book[name];
        if (run.sourceRead) {
            c.info = run.sourceInfo;
            c.hash = run.sourceHash;
            c.hashKnown = true;
        } else if (here) {
            // Not readable: kept as it was seen, so that it is tried again only once changed.
            auto s = settling_.find(name);
            if (s != settling_.end())
                c.info = s->second.info;
        }
        c.retry = onlyTheLifFailed(run.outcome) && brokenRule() != BrokenRule::Retry;
        // Tried again every second from now on, not four seconds after the switch-on.
        if (c.retry && on_)
            pollTimer.setInterval(kTickMs);
        if (here)
            settling_.erase(name);
        results_.finish(end);
        break;
    }
    }
    armSettleTimer();
}

void AutoMode::recordByHand(const ResultRun& run) {
    if (!run.sourceRead || run.clName.empty())
        return;
    // Converted by hand: the mode, once on, converts it again only when it changes.
    auto folder = winpath::parentOf(winpath::normalize(run.clPath));
    auto& c = converted_[folder][run.clName];
    c.info = run.sourceInfo;
    c.hash = run.sourceHash;
    c.hashKnown = true;
    c.retry = false;
    if (!convertedNames.contains(run.clName))
        convertedNames.addItem(run.clName);
    if (folder == settlingFolder_)
        settling_.erase(run.clName);
}

std::vector<std::string> AutoMode::waitingFiles() const {
    std::vector<std::string> out;
    for (const auto& [name, s] : settling_)
        out.push_back(winpath::join(settlingFolder_, name));
    return out;
}

// --- the followed start list -------------------------------------------------------------

std::string AutoMode::followedPath() const {
    const auto& path = startList_.startListPath.caption();
    if (path.empty() || path.back() == '\\')
        return {}; // a folder: no file chosen
    return path;
}

// What else than the start list's bytes shapes what a conversion writes.
std::string AutoMode::inputsKey(const StartListInputs& inputs) {
    return inputs.cameraFolder + "|" + inputs.workFolder + "|" + (inputs.star ? "1" : "0");
}

std::optional<StartListChanges> AutoMode::remember(const StartListInputs& inputs,
                                                   const StartListOutcome& outcome) {
    writtenFrom_[inputs.cameraFolder] = {inputs.evtPath, outcome.sourceHash, inputsKey(inputs)};
    std::optional<StartListChanges> changes;
    if (auto before = summaries_.find(inputs.evtPath); before != summaries_.end())
        changes = compareStartLists(before->second, outcome.races);
    summaries_[inputs.evtPath] = outcome.races;
    return changes;
}

void AutoMode::followedChanged() {
    auto path = followedPath();
    if (path == followed_)
        return;
    followed_ = path;
    followedSettling_ = {};
    followedTried_.reset();
    followedRetry_ = false;
    followedMissingSaid_ = false;
    if (!on_)
        return;
    if (path.empty()) {
        said.emit(JournalKind::Information, "Aucune liste de départ suivie");
        return;
    }
    said.emit(JournalKind::Information, "Liste de départ suivie : " + path);
    followedCheck_ = true;
    followedWhy_ = FollowedStartList::Why::Chosen;
    look(false);
}

void AutoMode::startListPass(const Look& look) {
    if (followedInFlight_ || followed_.empty() || look.followed != followed_)
        return;
    if (!look.followedFacts) {
        if (!followedMissingSaid_)
            said.emit(JournalKind::Warning,
                      "Liste de départ suivie illisible : " + look.followedFacts.message());
        followedMissingSaid_ = true;
        return;
    }
    followedMissingSaid_ = false;
    const FileInfo& facts = *look.followedFacts;
    if (followedRetry_) {
        if (look.sweep) // tried again at ticks only
            convertFollowed(FollowedStartList::Why::Retry, facts);
        return;
    }
    const bool saved = followedTried_ && *followedTried_ != facts;
    if (!followedCheck_ && !saved && !followedSettling_.compareBytes)
        return;
    if (!complete(followedSettling_, facts, startListWatch_.watching))
        return;
    auto why = followedCheck_ ? followedWhy_ : FollowedStartList::Why::Saved;
    convertFollowed(why, facts);
}

void AutoMode::convertFollowed(FollowedStartList::Why why, const FileInfo& facts) {
    followedInFlight_ = true;
    followedCheck_ = false;
    StartListInputs inputs;
    inputs.evtPath = followed_;
    inputs.cameraFolder = startList_.csvFolder.path();
    inputs.workFolder = workingFolder_.path();
    inputs.star = cameraModelBox_.value() == CheckBox::kChecked;
    std::optional<WrittenFrom> written;
    if (auto w = writtenFrom_.find(inputs.cameraFolder); w != writtenFrom_.end())
        written = w->second;
    auto& fs = env_.fs;
    post("la conversion de " + followed_,
         [this, &fs, convert = env_.convertStartList, inputs, written, why, facts,
          key = inputsKey(inputs)]() mutable -> FileWorker::Completion {
             auto bytes = fs.readFile(inputs.evtPath);
             bool unchanged = false;
             StartListOutcome outcome;
             if (bytes) {
                 auto hash = contentHash(*bytes);
                 unchanged = brokenRule() != BrokenRule::HashCheck &&
                             why != FollowedStartList::Why::Retry && written &&
                             written->evtPath == inputs.evtPath && written->hash == hash &&
                             written->inputs == key;
                 if (!unchanged && convert) {
                     inputs.bytes = &*bytes;
                     outcome = convert(fs, inputs);
                     inputs.bytes = nullptr;
                 }
                 outcome.sourceHash = hash;
             } else {
                 outcome.report.error(0, bytes.message());
             }
             auto result = std::make_shared<StartListOutcome>(std::move(outcome));
             return [this, why, inputs, facts, unchanged, result] {
                 followedDone(why, inputs, facts, unchanged, std::move(*result));
             };
         });
}

void AutoMode::followedDone(FollowedStartList::Why why, const StartListInputs& inputs,
                            const FileInfo& facts, bool unchanged, StartListOutcome outcome) {
    followedInFlight_ = false;
    const auto& path = inputs.evtPath;
    const bool current = path == followed_;
    if (current) {
        followedTried_ = facts;
        followedSettling_ = {};
    }
    FollowedStartList event;
    event.why = why;
    event.evtPath = path;
    event.cameraFolder = inputs.cameraFolder;
    event.unchanged = unchanged;
    const bool read = outcome.begun;
    const bool csvWritten = !writtenCsv(outcome.report).empty();
    const bool copyWritten = outcome.report.written.size() > (csvWritten ? 1u : 0u);
    bool copyFailed = false;
    for (const auto& p : outcome.report.problems)
        copyFailed = copyFailed || (p.severity == Problem::Severity::Error && p.line > 0);
    if (!unchanged && read && csvWritten)
        event.changes = remember(inputs, outcome);
    // Only the writing failed, and for a reason that passes (camera folder or working folder
    // away, a file held): again every second. A copy refused by its name alone, or a list that
    // cannot be read, waits for the next save.
    const bool retryAgain = current && !unchanged && read && !outcome.races.empty() &&
                            (!csvWritten || (copyFailed && !copyWritten));
    const bool failedAgain = why == FollowedStartList::Why::Retry && retryAgain;
    if (current)
        followedRetry_ = retryAgain;
    if (retryAgain && on_)
        pollTimer.setInterval(kTickMs);
    event.retrying = retryAgain;
    event.outcome = std::move(outcome);
    // Already what the camera has, at a switch-on or a choice: the journal said which list is
    // followed, there is nothing more to say. A save with the same bytes is said briefly.
    const bool quiet = unchanged && why != FollowedStartList::Why::Saved;
    if (!failedAgain && !quiet)
        startListFollowed.emit(event);
    armSettleTimer();
}

void AutoMode::startListConvertedByHand(const StartListInputs& inputs,
                                        const StartListOutcome& outcome) {
    if (outcome.begun && !writtenCsv(outcome.report).empty() && outcome.sourceHash != 0)
        remember(inputs, outcome);
}

} // namespace passerelle
