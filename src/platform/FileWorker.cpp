/*
 * Implements the two file workers: an inline one that runs work and completions at once on the
 * caller's thread, and a threaded one. ThreadFileWorker's loop thread waits on a Signal raised by
 * post, follow and unfollow, and on each followed watcher's handle. It turns watcher news into
 * completions, runs one job at a time, and pushes completions into done_ under mutex_. The owner's
 * thread learns of them through the ready_ Signal or the wake callback and runs them in deliver().
 * All shared state sits behind mutex_; the Signals only say when to look.
 */
#include "platform/FileWorker.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace passerelle {

void InlineFileWorker::post(std::string, Work work) {
    // Null work counts as work that hands back nothing. The completion goes through run, so it
    // waits behind the completion running now, if any.
    run(work ? work() : Completion{});
}

void InlineFileWorker::handBack(Completion completion) {
    // The work is still running on this very thread: its completion waits until it returns.
    if (completion)
        queued_.push_back(std::move(completion));
}

void InlineFileWorker::follow(FolderWatcher& watcher, std::function<void(FolderEvents)> onEvents) {
    followed_.push_back({&watcher, std::move(onEvents)});
}

void InlineFileWorker::unfollow(FolderWatcher& watcher) {
    std::erase_if(followed_, [&](const Followed& f) { return f.watcher == &watcher; });
}

void InlineFileWorker::takeNotifications() {
    for (auto& f : followed_) {
        auto events = f.watcher->takeEvents();
        // An empty batch with lost unset means the watcher had nothing. A lost batch is passed on
        // even when it carries no events.
        if (events.events.empty() && !events.lost)
            continue;
        run([&f, events = std::move(events)]() mutable { f.onEvents(std::move(events)); });
    }
}

void InlineFileWorker::run(Completion completion) {
    if (completion)
        queued_.push_back(std::move(completion));
    deliver();
}

void InlineFileWorker::deliver() {
    // Run to completion: what a completion posts waits for it to end.
    if (delivering_)
        return;
    delivering_ = true;
    // The loop is indexed rather than iterated because a completion may push onto queued_ while it
    // runs, which may reallocate the vector. Those new entries run in this same pass, and each
    // entry is moved out before it is called.
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        auto completion = std::move(queued_[i]);
        completion();
    }
    // Cleared only after the whole pass, so queued_ keeps growing for as long as completions keep
    // adding to it.
    queued_.clear();
    delivering_ = false;
}

namespace {

#ifdef _WIN32
// A Windows event object, closed with its owner.
class Signal {
public:
    // A manual-reset event stays signalled until lower(); an auto-reset one clears itself when a
    // wait returns on it.
    explicit Signal(bool manualReset)
        : handle_(CreateEventW(nullptr, manualReset, FALSE, nullptr)) {}
    ~Signal() {
        if (handle_)
            CloseHandle(handle_);
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    void raise() { SetEvent(handle_); }
    void lower() { ResetEvent(handle_); }
    HANDLE handle() const { return handle_; }

private:
    HANDLE handle_;
};
#else
// An eventfd: readable while raised.
class Signal {
public:
    // The reset flag has no effect here: an eventfd stays readable until lower() reads its counter
    // back to zero. The descriptor is non-blocking, so lower() on a Signal that was never raised
    // returns at once.
    explicit Signal(bool) : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Signal() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    void raise() {
        const std::uint64_t one = 1;
        // Writing 1 adds to the counter; only EINTR is retried.
        while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    void lower() {
        std::uint64_t count = 0;
        while (::read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }
    int handle() const { return fd_; }

private:
    int fd_;
};
#endif

class ThreadFileWorker final : public FileWorker {
public:
    // jobsWaiting_ is auto-reset and ready_ is manual-reset on Windows. The thread starts in the
    // body, after every member has been built.
    ThreadFileWorker() : jobsWaiting_(false), ready_(true) {
        thread_ = std::thread([this] { loop(); });
    }

    // stopping_ is set under the lock and jobsWaiting_ is raised so the loop leaves its wait. join
    // then waits for the job running now, however long a dead share holds it. Jobs still queued
    // never run, and completions not yet delivered are dropped with done_.
    ~ThreadFileWorker() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        jobsWaiting_.raise();
        thread_.join();
    }

    void post(std::string what, Work work) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.emplace_back(std::move(what), std::move(work));
        }
        // The lock only guards jobs_; the Signal, raised after it, wakes the loop.
        jobsWaiting_.raise();
    }

    void handBack(Completion completion) override {
        if (completion)
            queue(std::move(completion));
    }

    void follow(FolderWatcher& watcher, std::function<void(FolderEvents)> onEvents) override {
        {
            std::lock_guard lock(mutex_);
            followed_.push_back({&watcher, std::move(onEvents)});
        }
        // The worker waits on a new set of handles from its next turn.
        jobsWaiting_.raise();
    }

    void unfollow(FolderWatcher& watcher) override {
        {
            std::lock_guard lock(mutex_);
            std::erase_if(followed_, [&](const Followed& f) { return f.watcher == &watcher; });
        }
        jobsWaiting_.raise();
    }

    Handle readyHandle() const override {
#ifdef _WIN32
        return reinterpret_cast<Handle>(ready_.handle());
#else
        return ready_.handle();
#endif
    }

    void setWake(std::function<void()> wake) override {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
    }

    // ready_ is lowered under the same lock that takes done_, so a completion queued after the
    // swap raises it again and the owner's next wait sees it. A completion that calls deliver()
    // returns at once, and what it queued waits for the next call.
    void deliver() override {
        if (delivering_)
            return;
        std::deque<Completion> done;
        {
            std::lock_guard lock(mutex_);
            ready_.lower();
            done.swap(done_);
        }
        delivering_ = true;
        for (auto& completion : done)
            if (completion)
                completion();
        delivering_ = false;
    }

    std::optional<Busy> busy() const override {
        std::lock_guard lock(mutex_);
        return busy_;
    }

    // A job leaves jobs_ and sets busy_ in one locked step, so there is no moment when a job is
    // neither queued nor busy.
    bool idle() const override {
        std::lock_guard lock(mutex_);
        return !busy_ && jobs_.empty();
    }

private:
    struct Followed {
        FolderWatcher* watcher;
        std::function<void(FolderEvents)> onEvents;
    };

    // wake_ is copied under the lock and called outside it, so a wake that calls back into the
    // worker does not deadlock on mutex_.
    void queue(Completion completion) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            done_.push_back(std::move(completion));
            ready_.raise();
            wake = wake_;
        }
        if (wake)
            wake();
    }

    // Waits until work is posted or a watcher has something to say; returns the watchers that
    // may have.
    std::vector<Followed> wait() {
        // followed_ is copied so the wait runs without the lock. A follow or unfollow made
        // meanwhile raises jobsWaiting_, and the next turn copies the new set.
        std::vector<Followed> followed;
        {
            std::lock_guard lock(mutex_);
            followed = followed_;
        }
#ifdef _WIN32
        std::vector<HANDLE> handles{jobsWaiting_.handle()};
        for (auto& f : followed)
            handles.push_back(reinterpret_cast<HANDLE>(f.watcher->waitHandle()));
        // The wait returns on the first signalled handle; when jobsWaiting_ is the one that ends
        // it, its auto reset clears it. Each watcher's handle is then probed with a zero timeout.
        WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        std::vector<Followed> ready;
        for (std::size_t i = 0; i < followed.size(); ++i)
            if (WaitForSingleObject(handles[i + 1], 0) == WAIT_OBJECT_0)
                ready.push_back(followed[i]);
        return ready;
#else
        std::vector<pollfd> fds{{jobsWaiting_.handle(), POLLIN, 0}};
        for (auto& f : followed)
            fds.push_back({static_cast<int>(f.watcher->waitHandle()), POLLIN, 0});
        // A timeout of -1 waits for ever; poll is retried on EINTR only.
        while (::poll(fds.data(), fds.size(), -1) < 0 && errno == EINTR) {
        }
        // The eventfd is read back to zero. Otherwise it would stay readable and every later poll
        // would return at once.
        if (fds[0].revents)
            jobsWaiting_.lower();
        std::vector<Followed> ready;
        for (std::size_t i = 0; i < followed.size(); ++i)
            if (fds[i + 1].revents)
                ready.push_back(followed[i]);
        return ready;
#endif
    }

    void loop() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
            }
            // Watcher news is queued before the next job runs, so it reaches the owner in order
            // with the completions of the jobs already done.
            for (auto& f : wait()) {
                auto events = f.watcher->takeEvents();
                if (events.events.empty() && !events.lost)
                    continue;
                queue([onEvents = f.onEvents, events = std::move(events)]() mutable {
                    onEvents(std::move(events));
                });
            }
            // Each piece of work in turn, the watchers read again between two.
            std::pair<std::string, Work> job;
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                if (jobs_.empty())
                    continue;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                // jobCount_ starts at 0, so the first job is number 1. Callers of busy() compare
                // these numbers to see a job that stays stuck.
                busy_ = Busy{++jobCount_, job.first};
                // When more jobs remain, the Signal is raised again so the next wait returns at
                // once, right after the ready watchers have been read.
                if (!jobs_.empty())
                    jobsWaiting_.raise();
            }
            Completion completion;
            try {
                if (job.second)
                    completion = job.second();
            } catch (...) {
                // Work that throws (memory exhausted) hands nothing back; the worker goes on.
            }
            // Done and handed back in one step: whoever sees the worker idle finds what it
            // handed back already waiting.
            std::function<void()> wake;
            {
                std::lock_guard lock(mutex_);
                busy_.reset();
                if (completion) {
                    done_.push_back(std::move(completion));
                    ready_.raise();
                    wake = wake_;
                }
            }
            // Called outside the lock, as in queue().
            if (wake)
                wake();
        }
    }

    // Declared mutable so that the const busy() and idle() can lock it.
    mutable std::mutex mutex_;
    std::deque<std::pair<std::string, Work>> jobs_;
    std::deque<Completion> done_;
    std::vector<Followed> followed_;
    std::function<void()> wake_;
    std::optional<Busy> busy_;
    std::uint64_t jobCount_ = 0;
    bool stopping_ = false;
    bool delivering_ = false; // touched on the loop's thread only
    Signal jobsWaiting_;
    Signal ready_;
    std::thread thread_;
};

} // namespace

std::unique_ptr<FileWorker> makeThreadFileWorker() {
    return std::make_unique<ThreadFileWorker>();
}

// Polls idle() every 5 ms. A limit of zero or less returns false unless the worker is already
// idle. The limit is checked before each sleep, so the call may end up to about one sleep past it.
bool waitUntilIdle(const FileWorker& worker, int limitMs) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + milliseconds(limitMs);
    while (!worker.idle()) {
        if (steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

} // namespace passerelle
