// A whole simulated frame of a running match on the densest level: crops, four trains, rays, the clock.

#include <benchmark/benchmark.h>

#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/sim/match_runner.h"

namespace {

void BM_MatchFrame(benchmark::State& state) {
    Resources::setRoot(CROPTRAIN_BENCH_ASSETS);
    SaveStore::useMemory();
    sim::prepareGame();
    sim::MatchConfig config;
    config.level = densestLevel(*Level_Manager::Instance());
    config.driver = static_cast<sim::Driver>(state.range(0));
    config.seed = 7;
    auto session = std::make_unique<sim::MatchSession>(config);
    // Past the spawn and the safe zone, into the running match.
    for (int i = 0; i < 180; ++i) {
        session->step();
    }
    for (auto _ : state) {
        if (!session->step()) {
            state.PauseTiming();
            session = std::make_unique<sim::MatchSession>(config);
            for (int i = 0; i < 180; ++i) {
                session->step();
            }
            state.ResumeTiming();
        }
    }
    state.SetLabel(std::string(sim::driverName(config.driver)));
}
BENCHMARK(BM_MatchFrame)
    ->Arg(static_cast<int>(sim::Driver::Idle))
    ->Arg(static_cast<int>(sim::Driver::Circle))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
