#include "platform/Pause.h"

#include <thread>

namespace passerelle {

namespace {

// The newest living on this thread, each one linked to the one made before it.
thread_local ScopedPause* newest = nullptr;

} // namespace

void pauseFor(std::chrono::milliseconds duration) {
    if (duration <= std::chrono::milliseconds::zero())
        return;
    if (newest && newest->pause_)
        newest->pause_(duration);
    else
        std::this_thread::sleep_for(duration);
}

ScopedPause::ScopedPause(Pause pause) : pause_(std::move(pause)), older_(newest) {
    newest = this;
}

ScopedPause::~ScopedPause() {
    // Not always the newest: two windows' programs may overlap and end in the order they began.
    for (ScopedPause** link = &newest; *link; link = &(*link)->older_)
        if (*link == this) {
            *link = older_;
            break;
        }
}

} // namespace passerelle
