// Whole matches on the densest level, simulated headless with the autopilot from set-up to the menu: how many
// times faster than real time they run. Plain program:
//
//   whole_match_bench [matches]   (default 5 seeds)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/sim/match_runner.h"

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const Level_Manager* catalogue = bench::prepareHeadlessGame();
    if (!catalogue) {
        return 1;
    }
    const int level = densestLevel(*catalogue);
    std::printf("densest level %d, vehicle 10, autopilot\n", level + 1);
    std::printf("%5s %10s %10s %10s %8s %9s\n", "seed", "outcome", "game s", "wall ms", "frames", "x real");
    std::vector<double> ratios;
    for (int seed = 1; seed <= matches; ++seed) {
        SaveStore::useMemory();
        sim::MatchConfig config;
        config.level = level;
        config.vehicle = 9;
        config.driver = sim::Driver::Autopilot;
        config.seed = seed;
        sim::MatchResult r = sim::runMatch(config);
        double ratio = r.gameSeconds * 1000.0 / r.wallMs;
        ratios.push_back(ratio);
        std::printf("%5d %10s %10.1f %10.1f %8lld %9.0f\n", seed, r.outcome.c_str(), r.gameSeconds, r.wallMs,
                    r.frames, ratio);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("median %.0fx real time (target >= 200x)\n", ratios[ratios.size() / 2]);
    return 0;
}
