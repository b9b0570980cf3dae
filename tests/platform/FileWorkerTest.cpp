#include "platform/FileWorker.h"

#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

namespace passerelle {
namespace {

using Steps = std::vector<std::string>;

// Delivers what the worker hands back, waiting on its handle, until `done` or 5 s have passed.
template <class Done> bool deliverUntil(FileWorker& worker, Done done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
#ifdef _WIN32
        WaitForSingleObject(reinterpret_cast<HANDLE>(worker.readyHandle()), 10);
#else
        pollfd fd{static_cast<int>(worker.readyHandle()), POLLIN, 0};
        ::poll(&fd, 1, 10);
#endif
        worker.deliver();
    }
    return true;
}

// The steps of a test, from any thread.
struct Record {
    std::mutex m;
    Steps steps;
    void operator()(std::string step) {
        std::lock_guard lock(m);
        steps.push_back(std::move(step));
    }
    std::size_t size() {
        std::lock_guard lock(m);
        return steps.size();
    }
};

// What both workers promise: pieces of work in the order posted, what a piece hands back
// before its own completion, and a completion never inside another one.
void postInOrder(FileWorker& worker, Record& record) {
    worker.post("a", [&] {
        record("work a");
        worker.handBack([&] { record("progress a"); });
        return [&] {
            record("done a");
            worker.post("c", [&] {
                record("work c");
                return [&] {
                    record("done c");
                };
            });
            record("done a, after posting c");
        };
    });
    worker.post("b", [&] {
        record("work b");
        return [&] {
            record("done b");
        };
    });
}

TEST(FileWorker, RunsWorkInOrderAndHandsBackOneCompletionAtATime) {
    {
        Record record;
        InlineFileWorker worker;
        postInOrder(worker, record);
        // At once: each piece when posted, its completion once the one running has ended.
        EXPECT_EQ(record.steps, (Steps{"work a", "progress a", "done a", "work c",
                                       "done a, after posting c", "done c", "work b", "done b"}));
    }
    {
        Record record;
        auto worker = makeThreadFileWorker();
        postInOrder(*worker, record);
        ASSERT_TRUE(deliverUntil(*worker, [&] { return record.size() == 8; }));
        // Work runs on the worker, in order; completions come only through deliver().
        Steps work, completions;
        for (const auto& step : record.steps)
            (step.starts_with("work") ? work : completions).push_back(step);
        EXPECT_EQ(work, (Steps{"work a", "work b", "work c"}));
        EXPECT_EQ(completions,
                  (Steps{"progress a", "done a", "done a, after posting c", "done b", "done c"}));
        EXPECT_TRUE(worker->idle());
    }
}

// A call that blocks (a share whose PC went down) holds the worker, never the caller: the
// caller sees what is held up, and leaves without waiting for it.
TEST(FileWorker, WorkHeldUpIsSeenAndHoldsNobodyElse) {
    auto worker = makeThreadFileWorker();
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    bool done = false;
    worker->post("le dossier c:\\cam", [&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return released; });
        return [&] {
            done = true;
        };
    });
    auto start = std::chrono::steady_clock::now();
    std::optional<FileWorker::Busy> busy;
    while (!(busy = worker->busy()) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::yield();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->what, "le dossier c:\\cam");
    EXPECT_FALSE(worker->idle());
    worker->deliver(); // nothing yet, and no wait
    EXPECT_FALSE(done);
    {
        std::lock_guard lock(m);
        released = true;
    }
    cv.notify_all();
    ASSERT_TRUE(deliverUntil(*worker, [&] { return done; }));
    EXPECT_FALSE(worker->busy());
}

// The folder watchers are read on the worker, and what they say comes back in order with the
// completions.
TEST(FileWorker, FollowsTheSystemsFolderNotifications) {
    test::TempDrives drives;
    drives.makeFolder("c:\\cam");
    auto watcher = makeSystemFolderWatcher([&](const std::string& p) { return drives.native(p); });
    ASSERT_TRUE(watcher);
    auto worker = makeThreadFileWorker();
    std::vector<FolderEvent> heard;
    worker->follow(*watcher, [&](FolderEvents batch) {
        heard.insert(heard.end(), batch.events.begin(), batch.events.end());
    });
    bool watching = false;
    worker->post("le dossier c:\\cam", [&] {
        bool ok = watcher->watch("c:\\cam").ok();
        return [&watching, ok] {
            watching = ok;
        };
    });
    ASSERT_TRUE(deliverUntil(*worker, [&] { return watching; }));
    drives.put("c:\\cam\\1F1.cl", "results");
    ASSERT_TRUE(deliverUntil(*worker, [&] {
        return std::any_of(heard.begin(), heard.end(),
                           [](const FolderEvent& e) { return e.name == "1F1.cl"; });
    }));
    worker->post("le dossier c:\\cam", [&] {
        watcher->stop();
        return [] {
        };
    });
    ASSERT_TRUE(deliverUntil(*worker, [&] { return worker->idle(); }));
}

} // namespace
} // namespace passerelle
