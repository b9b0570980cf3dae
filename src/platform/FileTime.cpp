/*
 * Converts system file times to Unix nanoseconds with saturating arithmetic. times and plus clamp
 * to the int64 limits instead of overflowing, and both public conversions are built from them.
 */
#include "platform/FileTime.h"

#include <limits>

namespace passerelle {

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// Only positive factors reach it (100 and 1e9). Dividing the limits by them gives exact bounds,
// and the division cannot overflow itself.
std::int64_t times(std::int64_t value, std::int64_t factor) {
    if (value > kHighest / factor)
        return kHighest;
    if (value < kLowest / factor)
        return kLowest;
    return value * factor;
}

std::int64_t plus(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > kHighest - b)
        return kHighest;
    if (b < 0 && a < kLowest - b)
        return kLowest;
    return a + b;
}

} // namespace

std::int64_t unixNsFromWindowsTicks(std::uint64_t ticks) {
    constexpr std::int64_t kEpochOffset = 116444736000000000; // 1601 to 1970, in 100 ns
    if (ticks > static_cast<std::uint64_t>(kHighest))
        return kHighest;
    // A tick count of zero gives about -1.16e17 after the offset, which is below kLowest/100, so
    // kLowest comes back.
    return times(static_cast<std::int64_t>(ticks) - kEpochOffset, 100);
}

std::int64_t unixNsFromSeconds(std::int64_t seconds, std::int64_t nanoseconds) {
    return plus(times(seconds, 1'000'000'000), nanoseconds);
}

} // namespace passerelle
