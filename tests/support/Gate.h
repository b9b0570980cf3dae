#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace passerelle::test {

// A folder whose calls block until released, as on a share whose PC went down. Keep it alive
// longer than the worker that may be waiting at it.
class Gate {
public:
    void close() {
        std::lock_guard lock(m_);
        open_ = false;
    }
    void open() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }
    // Held until opened; a test that forgets, or a program that waits for the folder on the
    // window's thread, is let through after 10 s and the test fails, rather than hang.
    void pass() {
        std::unique_lock lock(m_);
        if (!open_)
            ++held;
        if (!cv_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; }))
            forced = true;
    }
    std::atomic<bool> forced = false;
    // How many calls found the gate closed: a test waits for this, not for a busy worker, which
    // may be busy with something else for a moment.
    std::atomic<int> held = 0;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = true;
};

} // namespace passerelle::test
