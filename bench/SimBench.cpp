// Simulated meeting hours per wall-clock second: a three-day meeting (30 hours of activity)
// in the mild world, where the automatic mode as it stands runs it to the end.
//   build/bin/bench_simulation [--seed N]

#include "sim/World.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    passerelle::sim::SimOptions options;
    options.seed = 2;
    options.days = 3;
    options.hoursPerDay = 10;
    options.mild = true;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seed") == 0)
            options.seed = std::strtoull(argv[i + 1], nullptr, 10);
    const auto start = std::chrono::steady_clock::now();
    auto out = passerelle::sim::simulate(options);
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double hours = static_cast<double>(out.simulatedNs) / 3.6e12;
    std::printf("graine %llu, %d jours de %d h : %.1f heures simulées (nuits comprises) en %.2f s, "
                "%.0f heures par seconde ; %llu étapes, %ld *.lif et %ld Startlist.csv publiés%s\n",
                static_cast<unsigned long long>(options.seed), options.days, options.hoursPerDay,
                hours, spent, hours / spent, static_cast<unsigned long long>(out.step),
                out.lifVersions, out.csvVersions, out.failed ? " (ÉCHEC)" : "");
    if (out.failed)
        std::printf("%s\n", out.failure.c_str());
    return out.failed ? 1 : 0;
}
