#include "FuzzBodies.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made and dropped with each input: libFuzzer reads an input that ends with more blocks
    // allocated than freed as a possible leak and runs it again under LeakSanitizer.
    passerelle::fuzz::MemoryDrives drives;
    auto broken =
        passerelle::fuzz::settingsInput({reinterpret_cast<const char*>(data), size}, drives);
    if (!broken.empty()) {
        std::fputs(broken.c_str(), stderr);
        std::abort();
    }
    return 0;
}
