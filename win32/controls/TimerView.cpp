/*
 * Keeps a window timer in step with a Timer: registered with the window under its own control id,
 * armed or stopped by follow() at construction and on each settings change, then killed and
 * unregistered on destruction.
 */
#include "controls/TimerView.h"

#include "WindowView.h"

#include <algorithm>

namespace passerelle::win32 {

TimerView::TimerView(WindowView& window, Timer& timer)
    : window_(window), timer_(timer), id_(static_cast<UINT_PTR>(window.nextControlId())) {
    window_.registerTimer(id_, *this);
    follow();
    settings_ = timer.settingsChanged.connect([this] { follow(); });
}

TimerView::~TimerView() {
    if (interval_ > 0 && window_.hwnd())
        KillTimer(window_.hwnd(), id_);
    window_.unregisterTimer(id_);
}

void TimerView::follow() {
    if (!timer_.enabled()) {
        if (interval_ > 0)
            KillTimer(window_.hwnd(), id_);
        interval_ = 0;
        return;
    }
    // Intervals under USER_TIMER_MINIMUM are raised to it, so interval_ stays 0 only while
    // stopped.
    int interval = std::max(USER_TIMER_MINIMUM, timer_.interval());
    if (interval != interval_) {
        // Setting a timer again with the same id re-arms it.
        SetTimer(window_.hwnd(), id_, static_cast<UINT>(interval), nullptr);
        interval_ = interval;
    }
}

} // namespace passerelle::win32
