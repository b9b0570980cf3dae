#pragma once

// A meeting simulated from one seed: the PCs, their clocks and disks, LOGICA, the camera and
// the operator, and the real program in the middle, with the invariants a meeting relies on
// checked at every step.

#include "auto/BrokenRule.h"

#include <cstdint>
#include <string>
#include <vector>

namespace passerelle::sim {

struct SimOptions {
    std::uint64_t seed = 1;
    int days = 1;
    // Hours of activity in a meeting day (the start lists, the races, the operator).
    int hoursPerDay = 10;
    BrokenRule broken = BrokenRule::None;
    // A milder world, which the automatic mode as it stands is known to handle: writers that
    // pause briefly and never close between pieces, no cached facts on the shares, no folder
    // replaced. The rules broken on purpose must still be caught in it.
    bool mild = false;
};

struct SimOutcome {
    bool failed = false;
    std::string failure;    // what was broken, with the seed and the step
    std::uint64_t step = 0; // the world's step at the failure, or at the end
    std::int64_t simulatedNs = 0;
    std::vector<std::string> trace; // the events before the failure, oldest first
    // What the day was made of, for the summary.
    long startListSaves = 0;
    long cameraSaves = 0;
    long lifVersions = 0;
    long csvVersions = 0;
    long programRuns = 0;
    long faults = 0;
};

// Once the world is quiet (no writer, no fault, every folder answering, the mode on), every
// output must be the conversion of the latest inputs within this many simulated seconds.
constexpr int kQuietBoundSeconds = 60;

SimOutcome simulate(const SimOptions& options);

// A kept seed, as a file: "seed=N", "days=D", "mild=0|1", "break=RULE", one a line; lines
// starting with "#" say why it was kept.
std::string seedFileText(const SimOptions& options, const std::string& why);
// False when the text names no seed.
bool parseSeedFile(const std::string& text, SimOptions& options);
const char* ruleName(BrokenRule rule); // "none", "stability", "retry", "hash"
bool parseRule(const std::string& name, BrokenRule& rule);

} // namespace passerelle::sim
