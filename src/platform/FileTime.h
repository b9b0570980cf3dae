#pragma once

#include <cstdint>

namespace passerelle {

// File times as FileInfo::modifiedNs counts them, nanoseconds since the Unix epoch, held to
// what that value can count (1677 to 2262): a time outside, such as a Windows file time of
// zero (1601, what some file systems and copies leave), gives the nearest value there is
// instead of overflowing into a wrong one.

// From a Windows file time: 100 ns steps since 1601-01-01.
std::int64_t unixNsFromWindowsTicks(std::uint64_t ticks);
// From seconds and nanoseconds since the epoch, as POSIX gives them.
std::int64_t unixNsFromSeconds(std::int64_t seconds, std::int64_t nanoseconds);

} // namespace passerelle
