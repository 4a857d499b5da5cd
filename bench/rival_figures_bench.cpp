// What the opponents make of a match against a player who never touches the stick, level by level: the
// leading opponent's share of the pickup target at the end, and each opponent's longest stretch of cutting
// nothing while crops still stand on the field.
//
//   rival_figures_bench [--levels 0-9] [--seeds N | --seeds A-B]
//
// One line per level: how many of the seeds the leading opponent reached half the target in, how many
// matches had an opponent stall for more than 15 s, how many ended with the standing player rammed, the
// leader's shares and the longest stall per seed.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/time.h"
#include "game/match/game_manager.h"
#include "game/vehicles/tractor_movement.h"

namespace {

constexpr double kStallLimit = 15.0;
constexpr int kLevelVehicle[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 5};

struct SlotWatch {
    const TractorMovement* vehicle = nullptr;
    int collection = 0;
    double since = 0;  // game time of its last cut (or of its arrival)
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels = bench::parseRange("0-9");
    std::vector<int> seedList = bench::parseRange("1-10");
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--levels") == 0) {
            levels = bench::parseRange(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seeds") == 0) {
            // A count N plays seeds 1 to N; a range A-B plays those.
            seedList = bench::parseSeeds(argv[i + 1]);
        }
    }
    if (!bench::prepareHeadlessGame()) {
        return 1;
    }
    std::printf(
        "level leader>=50%% (at any time) stalls>15s rammed | per seed: leader's share at the end (best "
        "shown), longest stall in s, opponents replaced, C when the match ended in a crash\n");
    for (int level : levels) {
        int halfway = 0;
        int stalledMatches = 0;
        int peakHalfway = 0;
        int rammed = 0;  // matches that ended with the standing player crashed
        std::string detail;
        const int seeds = static_cast<int>(seedList.size());
        for (int seed : seedList) {
            sim::MatchConfig config;
            config.level = level;
            // The vehicle the level asks for: the opponents drive at its speed.
            config.vehicle = kLevelVehicle[static_cast<std::size_t>(level)];
            config.seed = static_cast<std::uint64_t>(seed);
            config.driver = sim::Driver::Idle;
            sim::MatchSession session(config);
            std::vector<SlotWatch> slots;
            double longest = 0;
            int peak = 0;      // the best collection the standings showed
            int replaced = 0;  // opponents knocked out and replaced
            while (session.step()) {
                GameManager* gm = GameManager::instance.get();
                if (!gm || gm->CHK_GAME_OVER != 0 || gm->matchOver()) {
                    continue;
                }
                const double now = Time::timeExact();
                const auto& vehicles = gm->vehicles();
                slots.resize(vehicles.size());
                for (std::size_t s = 1; s < vehicles.size(); ++s) {
                    const TractorMovement* v = vehicles[s].get();
                    SlotWatch& w = slots[s];
                    if (v) {
                        peak = std::max(peak, v->totalCollection);
                    }
                    if (v != w.vehicle) {
                        replaced += w.vehicle ? 1 : 0;
                        w = {v, v ? v->totalCollection : 0, now};
                        continue;
                    }
                    if (!v) {
                        continue;
                    }
                    if (v->totalCollection != w.collection || gm->totalPlants <= 0) {
                        w.collection = v->totalCollection;
                        w.since = now;
                    }
                    longest = std::max(longest, now - w.since);
                }
            }
            const sim::MatchResult r = session.result();
            int best = 0;
            for (const auto& o : r.opponents) {
                best = std::max(best, o.collection);
            }
            const double share = r.target > 0 ? 100.0 * best / r.target : 0;
            halfway += share >= 50 ? 1 : 0;
            stalledMatches += longest > kStallLimit ? 1 : 0;
            const double peakShare = r.target > 0 ? 100.0 * peak / r.target : 0;
            peakHalfway += peakShare >= 50 ? 1 : 0;
            rammed += r.outcome == "crash" ? 1 : 0;
            char cell[64];
            std::snprintf(cell, sizeof cell, " %.0f%%(%.0f%%)/%.0f/%d%s", share, peakShare, longest, replaced,
                          r.outcome == "crash" ? "C" : "");
            detail += cell;
        }
        std::printf("%d %d/%d (peak %d/%d) %d/%d rammed %d/%d |%s\n", level + 1, halfway, seeds, peakHalfway,
                    seeds, stalledMatches, seeds, rammed, seeds, detail.c_str());
        std::fflush(stdout);
    }
    return 0;
}
