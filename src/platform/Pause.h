#pragma once

#include <chrono>
#include <functional>

namespace passerelle {

// How the calling thread waits a moment, for a file another program holds for instance. By
// default it sleeps. A desktop front end sets its own way on the window's thread, so that its
// windows are repainted while the thread waits (and nothing else runs: no click, no tick);
// tests set one that notes the waits and returns at once.
using Pause = std::function<void(std::chrono::milliseconds)>;

// Waits `duration` the calling thread's way.
void pauseFor(std::chrono::milliseconds duration);

// The calling thread waits `pause`'s way for as long as this lives (the newest one living
// wins), then as before. Made and ended on the same thread, in any order.
class ScopedPause {
public:
    explicit ScopedPause(Pause pause);
    ~ScopedPause();
    ScopedPause(const ScopedPause&) = delete;
    ScopedPause& operator=(const ScopedPause&) = delete;

private:
    friend void pauseFor(std::chrono::milliseconds duration);

    Pause pause_;
    ScopedPause* older_;
};

} // namespace passerelle
