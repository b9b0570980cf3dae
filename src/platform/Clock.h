#pragma once

#include <cstdint>
#include <string>

namespace passerelle {

// The time of day and "now", injected so that the automatic mode can be driven by tests.
class Clock {
public:
    virtual ~Clock() = default;
    // Nanoseconds since the Unix epoch, comparable with FileInfo::modifiedNs. Labels only: the
    // wall clock steps (a time sync, an operator setting it), so no interval is measured on it.
    virtual std::int64_t nowNs() = 0;
    // Nanoseconds from an arbitrary start, never stepping back or jumping: every interval (quiet
    // periods, retries, the one-second pass) is measured on it.
    virtual std::int64_t steadyNs() = 0;
    // The time of day as text in the system's time format (hours, minutes and seconds), for
    // the windows: "14:03:22", or "2:03:22 PM" where the system says so.
    virtual std::string timeOfDay() = 0;
    // Today's date as "2026-12-13", in local time: the journal file dates its lines with it.
    virtual std::string dateToday();
    // The time of day as "14:03:22", 24-hour whatever the system's format, in local time: the
    // journal file's form, the same on every PC.
    virtual std::string clockTime();
};

class SystemClock final : public Clock {
public:
    std::int64_t nowNs() override;
    std::int64_t steadyNs() override;
    std::string timeOfDay() override;
};

} // namespace passerelle
