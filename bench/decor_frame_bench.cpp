// What the scene decorations cost a match frame: the same seeded match on the densest level, timed frame by
// frame with its decorations and without them, the two runs interleaved in rounds so that the machine's load
// falls on both alike. Watched (effects and pictures on, as in the window) and headless (as the simulator).
//
//   decor_frame_bench [frames] [rounds]   (default 3000 timed frames per run, 3 rounds)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "game/content/decor/decor_scenes.h"

namespace {

// Frame times, microseconds, of one match from just after the spawn.
std::vector<double> timeMatch(int level, bool decorations, bool watched, std::size_t frames) {
    content::decorationsEnabled = decorations;
    SaveStore::useMemory();
    sim::MatchConfig config;
    config.level = level;
    config.driver = sim::Driver::Autopilot;
    config.seed = 7;
    config.particles = watched;
    sim::MatchSession session(config);
    for (int i = 0; i < 180 && session.step(); ++i) {
    }
    std::vector<double> us;
    us.reserve(frames);
    while (us.size() < frames) {
        const auto start = std::chrono::steady_clock::now();
        const bool running = session.step();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!running) {
            break;
        }
    }
    content::decorationsEnabled = true;
    return us;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) {
        sum += x;
    }
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t frames = argc > 1 ? static_cast<std::size_t>(std::atol(argv[1])) : 3000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const Level_Manager* catalogue = bench::prepareHeadlessGame();
    if (!catalogue) {
        return 1;
    }
    const int level = densestLevel(*catalogue);
    std::printf("densest level %d, autopilot, seed 7, %zu timed frames per run, %d rounds\n", level + 1,
                frames, rounds);
    std::printf("%-9s %14s %14s %12s %12s %8s\n", "run", "median with", "median without", "mean with",
                "mean without", "ratio");
    for (const bool watched : {true, false}) {
        std::vector<double> with;
        std::vector<double> without;
        for (int r = 0; r < rounds; ++r) {
            const auto a = timeMatch(level, true, watched, frames);
            const auto b = timeMatch(level, false, watched, frames);
            with.insert(with.end(), a.begin(), a.end());
            without.insert(without.end(), b.begin(), b.end());
        }
        const double mw = median(with);
        const double mo = median(without);
        std::printf("%-9s %11.1f us %11.1f us %9.1f us %9.1f us %8.3f\n", watched ? "watched" : "headless",
                    mw, mo, mean(with), mean(without), mo > 0 ? mw / mo : 0);
    }
    return 0;
}
