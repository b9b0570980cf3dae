#pragma once

#include "platform/FolderWatcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace passerelle {

// Where the file-system work that may block runs. On a share whose PC went down, every call
// (a listing, a file's size, a read, a write, setting up a watch) waits for the network's
// timeout; on the window's thread that would freeze the window and everything else. So that
// work runs on one worker thread, in the order it was posted, and what it found is handed back
// to the thread that owns the program's objects, where every decision is made.
//
// Use: post() a piece of work; it runs on the worker and returns a completion; the owner's
// event loop waits on readyHandle() (or is woken through setWake()) and calls deliver(), which
// runs the completions waiting, in order, on the loop's thread. A completion never runs inside
// another one: work posted from a completion completes after it.
//
// The folder watchers given to follow() are read on the worker too (their set-up can block
// like any call), and what they say reaches the loop's thread the same way, in order with the
// completions.
class FileWorker {
public:
    using Handle = FolderWatcher::Handle;
    using Completion = std::function<void()>;
    using Work = std::function<Completion()>;

    virtual ~FileWorker() = default;

    // `what` is the folder or file the work is about: the one said not to answer while the
    // work is held up. Work runs one piece at a time, in the order posted.
    virtual void post(std::string what, Work work) = 0;
    // From posted work only, while it runs: hands a completion back at once rather than at the
    // end (how far a long run has come). It runs before the work's own completion.
    virtual void handBack(Completion completion) = 0;

    // `watcher` is read whenever it has something to say; `onEvents` gets it on the loop's
    // thread. Its watch() and stop() must then be called from posted work only. At most a few
    // watchers; they must outlive the worker.
    virtual void follow(FolderWatcher& watcher, std::function<void(FolderEvents)> onEvents) = 0;
    // No longer reads `watcher` (its follower is going away).
    virtual void unfollow(FolderWatcher& watcher) = 0;

    // Becomes ready (a readable descriptor on POSIX, a signalled event on Windows) while
    // completions wait; -1 when completions never wait (they run at once).
    virtual Handle readyHandle() const = 0;
    // Also called, on the worker's thread, each time something is queued: for an event loop
    // that cannot wait on handles everywhere (a Windows message box's own loop), a way to post
    // itself a message. Set before any work is posted.
    virtual void setWake(std::function<void()> wake) = 0;
    // Runs the completions waiting. Never blocks.
    virtual void deliver() = 0;

    // The piece of work running now, if any: a number that changes with each piece, and its
    // `what`. A loop that sees the same number for a long time knows that folder does not
    // answer.
    struct Busy {
        std::uint64_t job = 0;
        std::string what;
    };
    virtual std::optional<Busy> busy() const = 0;
    // True when nothing is posted or running.
    virtual bool idle() const = 0;
};

// Runs each piece of work at once on the caller's thread, then its completion (after the
// completion running now, if post() is called from one). For the tests and for one-shot
// commands; readyHandle() is -1.
class InlineFileWorker final : public FileWorker {
public:
    void post(std::string what, Work work) override;
    void handBack(Completion completion) override;
    void follow(FolderWatcher& watcher, std::function<void(FolderEvents)> onEvents) override;
    void unfollow(FolderWatcher& watcher) override;
    Handle readyHandle() const override { return -1; }
    void setWake(std::function<void()>) override {}
    void deliver() override;
    std::optional<Busy> busy() const override { return std::nullopt; }
    bool idle() const override { return true; }

    // Reads every followed watcher now and hands on what it says: a test's "the system spoke".
    void takeNotifications();

private:
    void run(Completion completion);

    struct Followed {
        FolderWatcher* watcher;
        std::function<void(FolderEvents)> onEvents;
    };
    std::vector<Followed> followed_;
    std::vector<Completion> queued_;
    bool delivering_ = false;
};

// What an owner of posted work keeps so that the completions it gets back do nothing once it is
// gone (a window destroyed while its file work still runs). Completions run on the owner's
// thread, where it is destroyed, so a check is enough.
class Lifetime {
public:
    // What work on the worker may hold to guard the completions it hands back: it keeps
    // nothing alive.
    class Watch {
    public:
        template <class F> auto guard(F f) const {
            return [alive = alive_, f = std::move(f)](auto&&... args) mutable {
                if (!alive.expired())
                    f(std::forward<decltype(args)>(args)...);
            };
        }

    private:
        friend class Lifetime;
        std::weak_ptr<const int> alive_;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Watch watch() const {
        Watch w;
        w.alive_ = token_;
        return w;
    }
    template <class F> auto guard(F f) const { return watch().guard(std::move(f)); }

private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

// The worker thread. Started at once; the destructor stops it and waits for the work running
// to end. A program that must leave while the work is held up by a dead share asks idle()
// first and leaves without destroying the worker (see the front ends' main()).
std::unique_ptr<FileWorker> makeThreadFileWorker();

// For a program's last moments: waits until `worker` is idle, at most `limitMs` of real time;
// returns whether it is. Work that a dead share holds is given up for, not waited for.
bool waitUntilIdle(const FileWorker& worker, int limitMs);

} // namespace passerelle
