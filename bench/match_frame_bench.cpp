// A whole simulated frame of a running match on the densest level: crops, four trains, rays, cutting, the
// clock. Plain program: each frame of one real match is timed on its own, and the median is reported.
//
//   match_frame_bench [frames]   (default 6000 timed frames per driver, after 180 frames of spawn)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/sim/match_runner.h"

namespace {

struct Figures {
    double median = 0;
    double p95 = 0;
    double mean = 0;
    size_t frames = 0;
};

Figures timeMatch(sim::Driver driver, int level, size_t maxFrames) {
    SaveStore::useMemory();
    sim::MatchConfig config;
    config.level = level;
    config.driver = driver;
    config.seed = 7;
    sim::MatchSession session(config);
    // Past the spawn and the safe zone, into the running match.
    for (int i = 0; i < 180 && session.step(); ++i) {
    }
    std::vector<double> us;
    us.reserve(maxFrames);
    while (us.size() < maxFrames) {
        auto start = std::chrono::steady_clock::now();
        bool running = session.step();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!running) {
            break;
        }
    }
    Figures f;
    f.frames = us.size();
    for (double v : us) {
        f.mean += v / static_cast<double>(us.size());
    }
    std::sort(us.begin(), us.end());
    f.median = us[us.size() / 2];
    f.p95 = us[us.size() * 95 / 100];
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t frames = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 6000;
    const Level_Manager* catalogue = bench::prepareHeadlessGame();
    if (!catalogue) {
        return 1;
    }
    const int level = densestLevel(*catalogue);
    std::printf("densest level %d (%lld crop pieces), %zu timed frames per driver\n", level + 1,
                static_cast<long long>(levelStats(catalogue->levels[static_cast<size_t>(level)]).cropPieces),
                frames);
    std::printf("%-10s %10s %10s %10s %8s\n", "driver", "median us", "p95 us", "mean us", "frames");
    for (sim::Driver d : {sim::Driver::Idle, sim::Driver::Autopilot}) {
        Figures f = timeMatch(d, level, frames);
        std::printf("%-10s %10.1f %10.1f %10.1f %8zu\n", std::string(sim::driverName(d)).c_str(), f.median,
                    f.p95, f.mean, f.frames);
    }
    return 0;
}
