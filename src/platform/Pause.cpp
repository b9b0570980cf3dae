#include "platform/Pause.h"

#include <thread>

namespace passerelle {

namespace {

thread_local Pause threadPause;

} // namespace

void pauseFor(std::chrono::milliseconds duration) {
    if (duration <= std::chrono::milliseconds::zero())
        return;
    if (threadPause)
        threadPause(duration);
    else
        std::this_thread::sleep_for(duration);
}

ScopedPause::ScopedPause(Pause pause) : previous_(std::move(threadPause)) {
    threadPause = std::move(pause);
}

ScopedPause::~ScopedPause() {
    threadPause = std::move(previous_);
}

} // namespace passerelle
