#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace passerelle::test {

// A clock that only moves when a test moves it. Its time of day is "HH:MM:SS" of `now` in UTC,
// in both forms.
class FakeClock final : public Clock {
public:
    static constexpr std::int64_t kSecond = 1'000'000'000;

    std::int64_t now = 1'560'000'000 * kSecond; // a June afternoon of 2019
    std::int64_t steady = 1'000 * kSecond;      // since some start of the machine

    std::int64_t nowNs() override { return now; }
    std::int64_t steadyNs() override { return steady; }
    std::string timeOfDay() override { return clockTime(); }
    std::string clockTime() override {
        auto s = (now / kSecond) % 86400;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                      static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
        return text;
    }
    // The date of `now` in UTC, as the time of day.
    std::string dateToday() override {
        std::time_t t = static_cast<std::time_t>(now / kSecond);
        std::tm day{};
#ifdef _WIN32
        gmtime_s(&day, &t);
#else
        gmtime_r(&t, &day);
#endif
        char text[16] = {};
        std::strftime(text, sizeof text, "%Y-%m-%d", &day);
        return text;
    }
    // Time passes: both clocks move.
    void advanceMs(std::int64_t ms) {
        now += ms * 1'000'000;
        steady += ms * 1'000'000;
    }
    // The wall clock is set (a time sync, daylight saving, an operator): only it moves.
    void stepWallMs(std::int64_t ms) {
        now += ms * 1'000'000;
    }
};

// Sets a file's modification time, in nanoseconds since the epoch as the clocks count.
inline void setModifiedNs(const std::filesystem::path& native, std::int64_t ns) {
#ifdef _WIN32
    // The MinGW library sets file times in whole seconds; the tests need them to the
    // millisecond, so go to the system directly (100 ns units since 1601).
    HANDLE file = CreateFileW(native.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const auto ticks = static_cast<std::uint64_t>(ns / 100 + 116'444'736'000'000'000LL);
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
#else
    using namespace std::chrono;
    auto when = sys_time<nanoseconds>(nanoseconds(ns));
    std::filesystem::last_write_time(native,
                                     std::filesystem::file_time_type::clock::from_sys(when));
#endif
}

} // namespace passerelle::test
