#pragma once

#include <cstdint>
#include <string_view>

namespace passerelle {

// A 64-bit FNV-1a hash of a file's bytes: tells a file saved again with other bytes from one
// whose bytes are the same, whatever its size and time say. Not for anything adversarial.
inline std::uint64_t contentHash(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

} // namespace passerelle
