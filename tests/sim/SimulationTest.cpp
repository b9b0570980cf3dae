// The meeting simulator on the real program: every kept seed replays without a failure, one
// seed gives one run, and each rule of the automatic mode broken on purpose is caught.

#include "sim/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace passerelle::sim {
namespace {

namespace fs = std::filesystem;

std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string traceOf(const SimOutcome& out) {
    std::string text;
    for (const auto& line : out.trace)
        text += line + "\n";
    return text;
}

// Seeds kept by `./dev simulate` once they fail; each must pass on the program as it is now.
// (tests/data/simulation/findings/ holds seeds that fail on it, kept as its known faults.)
TEST(Simulation, EveryKeptSeedPasses) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PASSERELLE_SIM_SEED_DIR, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        SimOptions options;
        ASSERT_TRUE(parseSeedFile(textOf(entry.path()), options)) << entry.path();
        auto out = simulate(options);
        EXPECT_FALSE(out.failed) << entry.path() << "\n" << out.failure << "\n" << traceOf(out);
    }
}

// No hidden time or chance: the same seed runs the same meeting, step for step.
TEST(Simulation, OneSeedGivesOneRun) {
    SimOptions options;
    options.seed = 4242;
    options.hoursPerDay = 2;
    auto first = simulate(options);
    auto second = simulate(options);
    EXPECT_EQ(first.failed, second.failed);
    EXPECT_EQ(first.failure, second.failure);
    EXPECT_EQ(first.step, second.step);
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_GT(first.cameraSaves + first.startListSaves, 0);
}

// In the mild world the automatic mode as it stands keeps every invariant...
TEST(Simulation, MildMeetingDaysPass) {
    for (std::uint64_t seed : {2u, 5u}) {
        SimOptions options;
        options.seed = seed;
        options.mild = true;
        auto out = simulate(options);
        EXPECT_FALSE(out.failed) << out.failure << "\n" << traceOf(out);
        EXPECT_GT(out.lifVersions, 20) << seed;
    }
}

// ...and each rule broken on purpose is caught there, within a few seeds. A measure of the
// simulator's reach, not of memory safety: under the sanitizers its dozen meeting days take
// minutes and tell nothing the other days here do not.
TEST(Simulation, EachBrokenRuleIsCaught) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "run without the sanitizers";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "run without the sanitizers";
#endif
#endif
    for (auto rule : {BrokenRule::StabilityTime, BrokenRule::Retry, BrokenRule::HashCheck}) {
        bool caught = false;
        for (std::uint64_t seed = 1; seed <= 12 && !caught; ++seed) {
            SimOptions options;
            options.seed = seed;
            options.mild = true;
            options.broken = rule;
            caught = simulate(options).failed;
        }
        EXPECT_TRUE(caught) << ruleName(rule);
    }
}

} // namespace
} // namespace passerelle::sim
