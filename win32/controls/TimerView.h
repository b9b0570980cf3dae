#pragma once

#include "controls/Event.h"
#include "controls/Timer.h"

#include <windows.h>

namespace passerelle::win32 {

class WindowView;

// Drives a Timer with a window timer: running while the Timer is enabled, at its interval,
// restarted when the interval changes. The system merges ticks that fall due while a handler
// runs, and a message box's own message loop delivers them while one is open.
class TimerView {
public:
    TimerView(WindowView& window, Timer& timer);
    ~TimerView();
    TimerView(const TimerView&) = delete;
    TimerView& operator=(const TimerView&) = delete;

    bool running() const { return interval_ > 0; }
    // The interval the window timer runs at, 0 while it is stopped.
    int interval() const { return interval_; }
    void fire() { timer_.fire(); }

private:
    void follow();

    WindowView& window_;
    Timer& timer_;
    UINT_PTR id_;
    int interval_ = 0;
    ScopedConnection settings_;
};

} // namespace passerelle::win32
