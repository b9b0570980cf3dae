#pragma once

// The simulated platform the program runs on: time that jumps from one event to the next, the
// PCs' clocks, folder notifications and the file worker, all on the caller's one thread.

#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/FolderWatcher.h"

#include "sim/Random.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace passerelle::sim {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1'000'000'000;

class SimWorker;

// The world's time and its events, run in time order (in posting order at the same time).
class Scheduler {
public:
    using Action = std::function<void()>;

    std::int64_t now() const { return now_; }
    void at(std::int64_t when, Action action);
    void after(std::int64_t delay, Action action) { at(now_ + delay, std::move(action)); }
    // Runs the next event if it is due by `until`; false when none is.
    bool step(std::int64_t until);
    // Moves the time on to `until` with nothing left to run before it.
    void runUntil(std::int64_t until) {
        while (step(until)) {
        }
        if (now_ < until)
            now_ = until;
    }
    std::uint64_t steps() const { return steps_; }
    bool pending() const { return !queue_.empty(); }

    // The worker whose piece of work runs now, if any: its calls take its own time.
    SimWorker* running = nullptr;
    // The time a call happens at: the world's, or the running worker's.
    std::int64_t callTime() const;

private:
    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t steps_ = 0;
    std::map<std::pair<std::int64_t, std::uint64_t>, Action> queue_;
};

// A PC's wall clock: the world's time, an offset, and steps (a time sync, an operator).
struct PcClock {
    std::int64_t offsetNs = 0;
    std::int64_t wallAt(std::int64_t worldNs) const { return kEpochNs + worldNs + offsetNs; }
    static constexpr std::int64_t kEpochNs = 1'780'000'000 * kSecond; // a day of 2026
};

// Our PC's clock as the program reads it.
class SimClock final : public Clock {
public:
    SimClock(Scheduler& world, PcClock& pc) : world_(world), pc_(pc) {}
    std::int64_t nowNs() override { return pc_.wallAt(world_.now()); }
    std::int64_t steadyNs() override { return 5'000 * kSecond + world_.now(); }
    std::string timeOfDay() override { return clockTime(); }
    std::string clockTime() override;
    std::string dateToday() override;

private:
    Scheduler& world_;
    PcClock& pc_;
};

// How a system tells about a folder's changes.
struct WatchProfile {
    bool reportsClose = true;          // Linux does, Windows does not
    std::int64_t maxDelayNs = 5 * kMs; // each notice comes this late at most
    int duplicatePerThousand = 0;      // a notice said twice
    int reorderPerThousand = 0;        // a notice comes after later ones
    int lossPerThousand = 0;           // a notice never comes (nothing says so)
    int overflowPerThousand = 0;       // the queue overflows: "some were lost"
};

class SimFileSystem;

// Notifications of one folder, as the system gives them.
class SimWatcher final : public FolderWatcher {
public:
    SimWatcher(Scheduler& world, SimFileSystem& fs, Random random, WatchProfile profile)
        : world_(world), fs_(fs), random_(random), profile_(profile) {}

    Status watch(const std::string& folder) override;
    void stop() override;
    const std::string& folder() const override { return folder_; }
    bool reportsClose() const override { return profile_.reportsClose; }
    Handle waitHandle() const override { return 11; }
    FolderEvents takeEvents() override;

    // From the world: a change in `folder`; `close` for a writer's close.
    void heard(const std::string& folder, const FolderEvent& event, bool close);
    // The folder went away or was replaced under its path.
    void folderLost(const std::string& folder);
    bool hasDue() const;

    // Told when something becomes due (the worker reads it then).
    std::function<void(std::int64_t when)> due;

private:
    Scheduler& world_;
    SimFileSystem& fs_;
    Random random_;
    WatchProfile profile_;
    std::string folder_;
    std::uint64_t node_ = 0;
    std::vector<std::pair<std::int64_t, FolderEvent>> pending_;
    std::uint64_t order_ = 0;
    bool lost_ = false;
};

// The file worker: each piece of work takes the simulated time its calls cost, and waits while
// a folder does not answer; completions are handed back when it ends, and delivered at once by
// the loop that waits on the worker.
class SimWorker final : public FileWorker {
public:
    explicit SimWorker(Scheduler& world) : world_(world) {}
    ~SimWorker() override;

    void post(std::string what, Work work) override;
    void handBack(Completion completion) override;
    void follow(FolderWatcher& watcher, std::function<void(FolderEvents)> onEvents) override;
    void unfollow(FolderWatcher& watcher) override;
    Handle readyHandle() const override { return 12; }
    void setWake(std::function<void()>) override {}
    void deliver() override;
    std::optional<Busy> busy() const override;
    bool idle() const override { return queue_.empty() && !running_ && ready_.empty(); }

    // The running piece of work's own time, past the moment it started.
    std::int64_t elapsed = 0;
    // Runs around each delivery: the window's thread is at work (for the invariants).
    std::function<void(bool)> windowThread;
    // The process ended: nothing more runs or is handed back.
    void kill() { dead_ = true; }

private:
    struct Piece {
        std::uint64_t job;
        std::string what;
        Work work;
    };
    struct Followed {
        FolderWatcher* watcher;
        std::function<void(FolderEvents)> onEvents;
    };
    void pump();
    void between();
    void readWatchers();

    Scheduler& world_;
    std::deque<Piece> queue_;
    std::vector<Completion> ready_;
    std::vector<Followed> followed_;
    std::optional<Busy> running_;
    bool pumpPosted_ = false;
    bool delivering_ = false;
    bool dead_ = false;
    std::uint64_t nextJob_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace passerelle::sim
