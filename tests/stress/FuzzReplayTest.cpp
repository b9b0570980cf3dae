#include "FuzzBodies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace passerelle {
namespace {

namespace fs = std::filesystem;

using Body = std::string (*)(std::string_view, fuzz::Drives&);

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs every file of a folder through a fuzz body, on drives in memory as the fuzzer does and
// on a real disk; returns how many it ran.
int replayFolder(const fs::path& folder, Body body) {
    int ran = 0;
    std::error_code ec;
    fuzz::MemoryDrives memory;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file())
            continue;
        fuzz::DiskDrives disk;
        const auto input = bytesOf(entry.path());
        EXPECT_EQ(body(input, memory), "") << entry.path() << " (in memory)";
        EXPECT_EQ(body(input, disk), "") << entry.path() << " (on disk)";
        ++ran;
    }
    return ran;
}

// The seeds, and every input the fuzzer ever found to crash, hang or break a property (kept
// under tests/data/fuzz/<target>/ by ./dev fuzz), pass through the program without harm.
TEST(FuzzReplay, SeedsAndKeptInputsDoNoHarm) {
    struct Target {
        const char* name;
        Body body;
    };
    const Target targets[] = {
        {"startlist", fuzz::startListInput},
        {"result", fuzz::resultInput},
        {"settings", fuzz::settingsInput},
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.name);
        EXPECT_GT(replayFolder(fs::path(PASSERELLE_FUZZ_SEED_DIR) / target.name, target.body), 0)
            << "no seeds";
        replayFolder(fs::path(PASSERELLE_TEST_DATA_DIR) / "fuzz" / target.name, target.body);
    }
}

} // namespace
} // namespace passerelle
