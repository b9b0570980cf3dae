#include "auto/AutoMode.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <limits>

namespace passerelle {

namespace {
constexpr std::int64_t kQuietNs = std::int64_t{AutoMode::kQuietMs} * 1'000'000;
}

AutoMode::AutoMode(ResultPanel& panel, FileSystem& fs, Clock& clock, StepFailures& failures,
                   FileList* startListFiles, FolderWatcher* watcher)
    : autoModeButton("autoModeButton", {5640, 7800, 1335, 375}, "&Marche",
                     "Enclenche la Fonction Auto pour les *.cl et *.lif"),
      pollTimeLabel("pollTimeLabel", {5400, 7440, 1455, 255}), settleTimer("settleTimer", kQuietMs),
      panel_(panel), fs_(fs), clock_(clock), failures_(failures), startListFiles_(startListFiles),
      watcher_(watcher) {
    autoModeButton.clicked.connect([this] {
        if (on_)
            switchOff();
        else
            switchOn();
    });
    panel_.pollTimer.ticked.connect([this] { tick(); });
    settleTimer.ticked.connect([this] { settle(); });
    panel_.beforeManualConversion = [this] {
        stopAutomaticMode(" &Marche ", " En Attente ");
    };
    // A new LOGICA result folder hands every camera file over again (`convertedNames` is emptied).
    panel_.lifFolder.changed.connect([this] { converted_.clear(); });
    panel_.cameraFiles.pathChanged.connect([this] {
        if (panel_.pollTimer.enabled())
            followCameraFolder();
    });
}

void AutoMode::stopAutomaticMode(const std::string& buttonCaption,
                                 const std::string& heureCaption) {
    // The exit button stops only the timer: the mode still counts as on until this runs.
    const bool wasOn = on_;
    panel_.pollTimer.setEnabled(false);
    settleTimer.setEnabled(false);
    on_ = false;
    if (watcher_)
        watcher_->stop();
    watching_ = false;
    waiting_.clear();
    autoModeButton.setCaption(buttonCaption);
    pollTimeLabel.setCaption(heureCaption);
    if (wasOn)
        switched.emit(false);
}

FolderWatcher::Handle AutoMode::notificationHandle() const {
    return watcher_ ? watcher_->waitHandle() : -1;
}

void AutoMode::followCameraFolder() {
    if (!watcher_)
        return;
    const auto& folder = panel_.cameraFiles.path();
    if (watching_ && watcher_->folder() == folder)
        return;
    // Watched before the listing is read, so that no change falls between the two. A folder
    // that cannot be watched is tried again at the next tick; the ticks do the work meanwhile.
    watching_ = !folder.empty() && watcher_->watch(folder).ok();
    // What was heard before is no guide to what was missed meanwhile.
    for (auto& [name, w] : waiting_) {
        w.lastNoticeNs = 0;
        w.writerOpen = false;
    }
}

void AutoMode::rereadCameraFolder() {
    auto read = panel_.cameraFiles.refresh();
    // Once per outage, not at every tick, so that conversions stay readable in the status.
    if (!read && cameraFolderReadable_)
        failures_.record(read);
    cameraFolderReadable_ = read.ok();
    // Some systems say nothing when the watched folder goes away: watch it again once back.
    if (!read)
        watching_ = false;
}

void AutoMode::switchOn() {
    panel_.pollTimer.setEnabled(true);
    autoModeButton.setCaption("&Arrêt");
    pollTimeLabel.setCaption(clock_.timeOfDay());
    switched.emit(true);
    cameraFolderReadable_ = true;
    followCameraFolder();
    rereadCameraFolder();
    if (startListFiles_)
        startListFiles_->refresh();
    // Fails on an empty folder: `chosenCameraFile` and `chosenCameraName` then keep what they held.
    panel_.cameraFiles.setListIndex(0);
    runAutomaticPass();
    armSettleTimer();
    bool retrying = std::any_of(converted_.begin(), converted_.end(),
                                [](const auto& c) { return c.second.retry; });
    if (!waiting_.empty() || retrying)
        panel_.pollTimer.setInterval(kTickMs);
    on_ = true;
    panel_.lifFiles.refresh();
}

void AutoMode::switchOff() {
    stopAutomaticMode("&Marche", "En Attente");
    panel_.lifFiles.refresh();
}

void AutoMode::tick() {
    panel_.pollTimer.setInterval(kTickMs);
    pollTimeLabel.setCaption(clock_.timeOfDay());
    followCameraFolder();
    rereadCameraFolder();
    if (startListFiles_)
        startListFiles_->refresh();
    runAutomaticPass();
    armSettleTimer();
    panel_.lifFiles.refresh();
}

void AutoMode::settle() {
    settleTimer.setEnabled(false);
    rereadCameraFolder();
    pass(false);
    armSettleTimer();
}

void AutoMode::notificationsReady() {
    if (!watcher_)
        return;
    auto batch = watcher_->takeEvents();
    if (!panel_.pollTimer.enabled())
        return;
    if (batch.lost) // the next tick watches again, and its pass looks at everything
        watching_ = false;
    const auto now = clock_.nowNs();
    bool heard = false;
    for (const auto& event : batch.events) {
        if (!text::matchesPattern(event.name, panel_.cameraFiles.pattern()))
            continue;
        if (event.kind == FolderEvent::Kind::Removed) {
            waiting_.erase(event.name);
            continue;
        }
        auto& w = waiting_[event.name];
        w.lastNoticeNs = now;
        w.writerOpen = event.kind == FolderEvent::Kind::Written && watcher_->reportsClose();
        heard = true;
    }
    if (heard)
        armSettleTimer();
}

void AutoMode::armSettleTimer() {
    const auto now = clock_.nowNs();
    auto due = std::numeric_limits<std::int64_t>::max();
    if (watching_) {
        for (const auto& [name, w] : waiting_) {
            // A writer still at work says when it closes; a file nobody told about waits for
            // the tick.
            if (w.lastNoticeNs == 0 || w.writerOpen)
                continue;
            // Quiet already but still waiting: held open by its writer, look again soon.
            auto at = w.lastNoticeNs + kQuietNs > now ? w.lastNoticeNs + kQuietNs : now + kQuietNs;
            due = std::min(due, at);
        }
    }
    settleTimer.setEnabled(false);
    if (due == std::numeric_limits<std::int64_t>::max())
        return;
    auto ms = (due - now + 999'999) / 1'000'000;
    settleTimer.setInterval(static_cast<int>(std::clamp<std::int64_t>(ms, 1, kQuietMs)));
    settleTimer.setEnabled(true);
}

bool AutoMode::complete(Waiting& w, const FileInfo& info, bool locked) {
    const auto now = clock_.nowNs();
    if (!w.looked || w.info != info) {
        w.info = info;
        w.sameSinceNs = now;
        w.looked = true;
    }
    if (locked)
        return false;
    if (watching_ && w.lastNoticeNs != 0)
        return !w.writerOpen && now - w.lastNoticeNs >= kQuietNs;
    return now - w.sameSinceNs >= kUnnoticedQuietNs || now - info.modifiedNs >= kSettledAgeNs;
}

void AutoMode::runAutomaticPass() {
    pass(true);
}

void AutoMode::pass(bool sweep) {
    // The listing as it stands now: a file added during the pass waits for the next one.
    const std::vector<std::string> listing = panel_.cameraFiles.names();
    const std::string folder = panel_.cameraFiles.path();
    if (folder != passFolder_) {
        // Sizes and times of another folder's files say nothing about this one's: the names
        // handed over stay so, and this folder's files as they are now count as converted.
        converted_.clear();
        waiting_.clear();
        passFolder_ = folder;
    }
    // `convertedNames` is a sorted set of the names handed over, in the listing's order: the two
    // are walked side by side, and a listed name `convertedNames` lacks is new. Names
    // `convertedNames` holds that the listing lacks (files removed, another camera folder) are
    // simply stepped over.
    const auto& handedOver = panel_.convertedNames.items();
    auto less = [](const std::string& a, const std::string& b) {
        return text::lessIgnoringCase(a, b);
    };
    std::size_t known = 0;
    for (const auto& name : listing) {
        while (known < handedOver.size() && less(handedOver[known], name))
            ++known;
        const bool isKnown = known < handedOver.size() && handedOver[known] == name;
        auto waiting = waiting_.find(name);
        // Between ticks only the files the system told about are looked at.
        if (isKnown && waiting == waiting_.end() && !sweep)
            continue;
        const std::string path = winpath::join(folder, name);
        auto info = fs_.fileInfo(path);
        if (!info) {
            waiting_.erase(name); // gone since the listing: nothing to convert
            continue;
        }
        auto cause = ConversionCause::New;
        if (isKnown) {
            auto done = converted_.find(name);
            if (done == converted_.end()) {
                // Handed over before this folder was looked at (another camera folder, the
                // mode's first pass): as it is now, it counts as converted.
                converted_[name] = {*info, false};
                waiting_.erase(name);
                continue;
            }
            if (done->second.info != *info) {
                cause = ConversionCause::Changed;
            } else if (done->second.retry) {
                if (!sweep) { // tried again at ticks only
                    waiting_.erase(name);
                    continue;
                }
                cause = ConversionCause::Retry;
            } else {
                waiting_.erase(name); // told about, but left as it was converted
                continue;
            }
        }
        if (cause != ConversionCause::Retry &&
            !complete(waiting_[name], *info, fs_.isLockedByAnotherProgram(path)))
            continue;
        waiting_.erase(name);
        if (cause == ConversionCause::New)
            panel_.convertedNames.addItem(name);
        // Always with "\": at a drive root this gives "c:\\x.cl", which the file system reads
        // as "c:\x.cl".
        panel_.chosenCameraFile.setCaption(folder + "\\" + name);
        panel_.chosenCameraName().setCaption(name);
        auto run = panel_.convertChosenCameraFile(cause);
        converted_[name] = {*info, onlyTheLifFailed(run.outcome)};
        // Resume the walk after the name just added, wherever it went.
        known = static_cast<std::size_t>(
            std::upper_bound(handedOver.begin(), handedOver.end(), name, less) -
            handedOver.begin());
    }
    // Files told about that are not (or no longer) listed.
    std::erase_if(waiting_, [&](const auto& w) {
        return std::find(listing.begin(), listing.end(), w.first) == listing.end();
    });
}

std::vector<std::string> AutoMode::waitingFiles() const {
    std::vector<std::string> out;
    for (const auto& [name, w] : waiting_)
        out.push_back(winpath::join(panel_.cameraFiles.path(), name));
    return out;
}

} // namespace passerelle
