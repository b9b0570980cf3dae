/*
 * Runs each fuzzer input through the result body on in-memory drives; a broken property is
 * printed, then aborts as a crash.
 */
#include "FuzzBodies.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept across inputs; the body clears both drives before each run.
    static passerelle::fuzz::MemoryDrives drives;
    auto broken =
        passerelle::fuzz::resultInput({reinterpret_cast<const char*>(data), size}, drives);
    if (!broken.empty()) {
        std::fputs(broken.c_str(), stderr);
        std::abort();
    }
    return 0;
}
