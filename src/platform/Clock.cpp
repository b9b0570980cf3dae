#include "platform/Clock.h"

#include <chrono>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#endif

namespace passerelle {

namespace {

// `t` as local time in strftime's `format` (short results only).
std::string localText(std::time_t t, const char* format) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char text[16] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace

std::string Clock::dateToday() {
    return localText(static_cast<std::time_t>(nowNs() / 1'000'000'000), "%Y-%m-%d");
}

std::string Clock::clockTime() {
    return localText(static_cast<std::time_t>(nowNs() / 1'000'000'000), "%H:%M:%S");
}

std::int64_t SystemClock::nowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::steadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string SystemClock::timeOfDay() {
#ifdef _WIN32
    char buffer[64] = {};
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, sizeof buffer) > 0)
        return buffer;
#endif
    return clockTime();
}

} // namespace passerelle
