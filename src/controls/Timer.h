#pragma once

#include "controls/Event.h"

#include <string>

namespace passerelle {

// A timer that keeps no time itself: whoever drives it (the desktop front end's real timer,
// the command line's loop, a test) calls fire() when `interval` has passed. While it is
// enabled the first tick is due one interval after it was enabled; a driver follows
// `settingsChanged` to start, re-arm or stop its real timer.
class Timer {
public:
    Timer(std::string name, int intervalMs) : name_(std::move(name)), interval_(intervalMs) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        if (enabled == enabled_)
            return;
        enabled_ = enabled;
        settingsChanged.emit();
    }
    int interval() const { return interval_; }
    void setInterval(int intervalMs) {
        if (intervalMs == interval_)
            return;
        interval_ = intervalMs;
        settingsChanged.emit();
    }

    // One tick: raises `ticked` when enabled; returns whether it did.
    bool fire() {
        if (!enabled_)
            return false;
        ticked.emit();
        return true;
    }

    Event<> ticked;          // Timer
    Event<> settingsChanged; // enabled or interval changed

private:
    std::string name_;
    int interval_;
    bool enabled_ = false;
};

} // namespace passerelle
