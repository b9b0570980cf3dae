// passerelle-sim: runs simulated meetings, one seed after another, until the time is up.
//   passerelle-sim [--seconds S] [--seed N | --first N] [--days D] [--mild] [--keep DIR]
//                  [--break RULE]
//   passerelle-sim --replay FILE...
// --seed runs that one seed; otherwise seeds run one after another from --first (by default
// one taken from the clock, printed) until S seconds have passed or one fails. A failing seed prints its trace
// and is written to DIR (as "seed-N.txt"), which the tests replay. RULE breaks a rule of the
// automatic mode on purpose: stability, retry, hash.

#include "sim/World.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace passerelle;
using namespace passerelle::sim;

namespace {

bool readSeed(const std::string& path, SimOptions& options) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in && parseSeedFile(text.str(), options);
}

void report(const SimOptions& options, const SimOutcome& out) {
    std::printf("ÉCHEC %s\n", out.failure.c_str());
    std::printf("Ce qui s'est passé avant (graine %llu, %d jour(s), règle cassée : %s) :\n",
                static_cast<unsigned long long>(options.seed), options.days,
                ruleName(options.broken));
    for (const auto& line : out.trace)
        std::printf("  %s\n", line.c_str());
}

int replay(const std::vector<std::string>& files) {
    int failed = 0;
    for (const auto& file : files) {
        SimOptions options;
        if (!readSeed(file, options)) {
            std::printf("%s : pas de graine\n", file.c_str());
            ++failed;
            continue;
        }
        auto out = simulate(options);
        if (out.failed) {
            report(options, out);
            ++failed;
        } else {
            std::printf("%s : graine %llu passe (%llu étapes)\n", file.c_str(),
                        static_cast<unsigned long long>(options.seed),
                        static_cast<unsigned long long>(out.step));
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    double seconds = 60;
    bool oneSeed = false;
    SimOptions options;
    options.seed = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count() % 1'000'000'000);
    std::string keep;
    std::vector<std::string> replays;
    bool replaying = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s : valeur manquante\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seconds")
            seconds = std::atof(next().c_str());
        else if (a == "--seed") {
            options.seed = std::strtoull(next().c_str(), nullptr, 10);
            oneSeed = true;
        } else if (a == "--first") {
            options.seed = std::strtoull(next().c_str(), nullptr, 10);
        } else if (a == "--days")
            options.days = std::atoi(next().c_str());
        else if (a == "--mild")
            options.mild = true;
        else if (a == "--keep")
            keep = next();
        else if (a == "--break") {
            if (!parseRule(next(), options.broken)) {
                std::fprintf(stderr, "--break : stability, retry ou hash\n");
                return 2;
            }
        } else if (a == "--replay")
            replaying = true;
        else if (replaying)
            replays.push_back(a);
        else {
            std::fprintf(
                stderr,
                "usage: passerelle-sim [--seconds S] [--seed N | --first N] [--days D] [--mild] "
                "[--keep DIR] [--break stability|retry|hash] | --replay FILE...\n");
            return 2;
        }
    }
    if (replaying)
        return replay(replays);

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    long seeds = 0;
    double hours = 0;
    int failures = 0;
    for (;;) {
        auto out = simulate(options);
        ++seeds;
        hours += static_cast<double>(out.simulatedNs) / 3.6e12;
        if (out.failed) {
            ++failures;
            report(options, out);
            if (!keep.empty()) {
                std::filesystem::create_directories(keep);
                auto path = keep + "/seed-" + std::to_string(options.seed) + ".txt";
                std::ofstream(path, std::ios::binary) << seedFileText(options, out.failure);
                std::printf("graine gardée dans %s\n", path.c_str());
            }
        }
        const double spent = std::chrono::duration<double>(clock::now() - start).count();
        // As a fuzzer does, the run ends at the first failure: its seed is what to look at.
        if (oneSeed || spent >= seconds || failures > 0) {
            std::printf("%ld graine(s) (%llu...), %.1f heures de meeting simulées en %.1f s : "
                        "%.0f heures par seconde ; %d en échec\n",
                        seeds, static_cast<unsigned long long>(options.seed - seeds + 1), hours,
                        spent, spent > 0 ? hours / spent : 0.0, failures);
            return failures == 0 ? 0 : 1;
        }
        ++options.seed;
    }
}
