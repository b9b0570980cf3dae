/*
 * Runs the simulated world's time and the platform pieces the program uses on it. The scheduler
 * runs queued actions one at a time in time order, and the clock turns that time into a time of
 * day and a date. A watcher turns the folder changes it hears into late, lost, reordered or
 * duplicated events, according to its profile. The worker runs the program's file work one piece
 * at a time and holds back each completion for the time its calls were charged. Between pieces, it
 * gathers the watchers' due events and hands every waiting completion over in one pass.
 */
#include "sim/SimPlatform.h"

#include "sim/SimFileSystem.h"

#include <algorithm>
#include <cstdio>

namespace passerelle::sim {

// --- the world's time ---------------------------------------------------------------------------

void Scheduler::at(std::int64_t when, Action action) {
    // An action is never set in the past: one asked for 3 s when the time is 4 s runs at 4 s. seq_
    // keeps actions due at the same time in the order they were set.
    queue_.emplace(std::pair{std::max(when, now_), seq_++}, std::move(action));
}

bool Scheduler::step(std::int64_t until) {
    if (queue_.empty() || queue_.begin()->first.first > until)
        return false;
    // The node is taken out of the queue before its action runs, so the action can set further
    // actions; now_ moves to the action's time first.
    auto node = queue_.extract(queue_.begin());
    now_ = node.key().first;
    ++steps_;
    node.mapped()();
    return true;
}

std::int64_t Scheduler::callTime() const {
    // While a worker piece runs, its calls happen at now_ plus the time it has been charged so
    // far.
    return running ? now_ + running->elapsed : now_;
}

std::string SimClock::clockTime() {
    // Seconds into the current day: 3723 s past midnight gives 01:02:03.
    auto s = (nowNs() / kSecond) % 86400;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return text;
}

std::string SimClock::dateToday() {
    // Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm): no time zone, no
    // library that reads the system's.
    auto days = nowNs() / kSecond / 86400;
    days += 719468;
    const auto era = days / 146097;
    const auto doe = days - era * 146097;
    const auto yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    auto y = yoe + era * 400;
    const auto doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const auto mp = (5 * doy + 2) / 153;
    const auto d = doy - (153 * mp + 2) / 5 + 1;
    const auto m = mp < 10 ? mp + 3 : mp - 9;
    // Years are counted from March here, so January and February belong to the next calendar year.
    if (m <= 2)
        ++y;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y), static_cast<int>(m),
                  static_cast<int>(d));
    return text;
}

// --- notifications ------------------------------------------------------------------------------

Status SimWatcher::watch(const std::string& folder) {
    // State is cleared first, so a failed watch leaves nothing watched and nothing pending.
    folder_.clear();
    pending_.clear();
    lost_ = false;
    if (!fs_.folderExists(folder))
        return Status::failure("impossible de surveiller le dossier " + folder +
                               " : le partage ne transmet pas les changements");
    folder_ = folder;
    // The node is recorded so that events from a folder made again under the same path are
    // ignored.
    node_ = fs_.folderNode(folder);
    return Status::success();
}

void SimWatcher::stop() {
    folder_.clear();
    pending_.clear();
    lost_ = false;
}

void SimWatcher::heard(const std::string& folder, const FolderEvent& event, bool close) {
    if (folder_.empty() || folder != folder_ || fs_.folderNode(folder) != node_)
        return;
    if (close && !profile_.reportsClose)
        return;
    // An overflow loses the event and marks the whole watch lost, which is due at once.
    if (random_.chance(profile_.overflowPerThousand)) {
        lost_ = true;
        if (due)
            due(world_.now());
        return;
    }
    if (random_.chance(profile_.lossPerThousand))
        return;
    // With maxDelayNs of 10 ms, an event is due within 10 ms; a reordered one can take up to a
    // further 250 ms, so it can come after later events.
    auto delay = random_.between(0, profile_.maxDelayNs);
    if (random_.chance(profile_.reorderPerThousand))
        delay += random_.between(0, 20 * profile_.maxDelayNs + 50 * kMs);
    const auto when = world_.now() + delay;
    pending_.push_back({when, event});
    // A duplicate is never due before the original.
    if (random_.chance(profile_.duplicatePerThousand))
        pending_.push_back({when + random_.between(0, profile_.maxDelayNs), event});
    // due asks the worker to wake at that time; it is set only while a worker follows this
    // watcher.
    if (due)
        due(when);
}

void SimWatcher::folderLost(const std::string& folder) {
    if (folder_.empty() || folder != folder_)
        return;
    lost_ = true;
    if (due)
        due(world_.now());
}

bool SimWatcher::hasDue() const {
    if (lost_)
        return true;
    for (const auto& [when, e] : pending_)
        if (when <= world_.now())
            return true;
    return false;
}

// The stable sort keeps events due at the same time in arrival order, and only events due by now
// are handed out. A lost watch is reported once, then its pending events are dropped and watch
// must be called again.
FolderEvents SimWatcher::takeEvents() {
    FolderEvents out;
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto split = std::find_if(pending_.begin(), pending_.end(),
                              [&](const auto& p) { return p.first > world_.now(); });
    for (auto it = pending_.begin(); it != split; ++it)
        out.events.push_back(it->second);
    pending_.erase(pending_.begin(), split);
    if (lost_) {
        out.lost = true;
        lost_ = false;
        folder_.clear();
        pending_.clear();
    }
    return out;
}

// --- the file worker ----------------------------------------------------------------------------

SimWorker::~SimWorker() {
    *alive_ = false;
}

// At most one pump is waiting at a time, and the alive flag stops a destroyed worker's scheduled
// action from running.
void SimWorker::post(std::string what, Work work) {
    if (dead_)
        return;
    queue_.push_back({nextJob_++, std::move(what), std::move(work)});
    if (!running_ && !pumpPosted_) {
        pumpPosted_ = true;
        world_.after(0, [this, alive = alive_] {
            if (*alive) {
                pumpPosted_ = false;
                between();
            }
        });
    }
}

// Between two pieces of work: what the watchers say, and what waits, goes to the loop.
void SimWorker::between() {
    // Watcher events and completions are delivered before the next piece starts.
    if (dead_ || running_)
        return;
    readWatchers();
    deliver();
    pump();
}

void SimWorker::pump() {
    if (dead_ || running_ || queue_.empty())
        return;
    auto piece = std::move(queue_.front());
    queue_.pop_front();
    running_ = Busy{piece.job, piece.what};
    elapsed = 0;
    world_.running = this;
    // The work runs at once in world time; its completion is delivered only after the time added
    // to elapsed plus 100 µs. For example, 4 ms charged gives 4.1 ms.
    auto done = piece.work();
    world_.running = nullptr;
    // Even a piece of work that calls nothing takes a moment.
    const auto took = elapsed + 100'000;
    elapsed = 0;
    world_.after(took, [this, alive = alive_, done = std::move(done)]() mutable {
        if (!*alive || dead_)
            return;
        running_.reset();
        if (done)
            ready_.push_back(std::move(done));
        between();
    });
}

// The completion waits in ready_ until the next delivery.
void SimWorker::handBack(Completion completion) {
    ready_.push_back(std::move(completion));
}

void SimWorker::follow(FolderWatcher& watcher, std::function<void(FolderEvents)> onEvents) {
    followed_.push_back({&watcher, std::move(onEvents)});
    if (auto* sim = dynamic_cast<SimWatcher*>(&watcher))
        sim->due = [this, alive = alive_](std::int64_t when) {
            world_.at(when, [this, alive] {
                if (*alive)
                    between();
            });
        };
}

void SimWorker::unfollow(FolderWatcher& watcher) {
    if (auto* sim = dynamic_cast<SimWatcher*>(&watcher))
        sim->due = nullptr;
    std::erase_if(followed_, [&](const Followed& f) { return f.watcher == &watcher; });
}

void SimWorker::readWatchers() {
    for (auto& f : followed_) {
        // Watchers other than SimWatcher are asked every time.
        auto* sim = dynamic_cast<SimWatcher*>(f.watcher);
        if (sim && !sim->hasDue())
            continue;
        auto batch = f.watcher->takeEvents();
        if (batch.events.empty() && !batch.lost)
            continue;
        ready_.push_back(
            [on = f.onEvents, batch = std::move(batch)]() mutable { on(std::move(batch)); });
    }
}

void SimWorker::deliver() {
    // Deliveries do not nest: a completion that leads to between runs inside this pass and does
    // not start another one.
    if (delivering_ || dead_)
        return;
    delivering_ = true;
    // windowThread brackets the pass, so completions run as if on the window's thread.
    if (windowThread)
        windowThread(true);
    // Completions posted while delivering run in this same pass, after those before them.
    for (std::size_t i = 0; i < ready_.size() && !dead_; ++i) {
        auto c = std::move(ready_[i]);
        c();
    }
    ready_.clear();
    if (windowThread)
        windowThread(false);
    delivering_ = false;
}

std::optional<FileWorker::Busy> SimWorker::busy() const {
    return running_;
}

} // namespace passerelle::sim
