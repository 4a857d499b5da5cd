// Loading the level catalogue: the time to parse and check a catalogue of N one-point grids (spread over the
// ten levels) should grow with N, not with N squared. The key-written-twice check and the tree are each one
// linear pass; a parser callback made this quadratic once.

#include <benchmark/benchmark.h>

#include <string>

#include "game/data/level_manager.h"

namespace {

std::string catalogue(int grids) {
    std::string out = "{\"levels\": [";
    for (int level = 0; level < Level_Manager::kLevelCount; ++level) {
        out += level ? ",\n" : "\n";
        out +=
            "{\"lvlTime\": 90, \"plantSpawn\": [{\"icon\": \"icon_wheat\", \"plant\": \"crop_wheat\", "
            "\"target\": 1, "
            "\"positions\": [";
        const int count = grids / Level_Manager::kLevelCount;
        for (int g = 0; g < count; ++g) {
            out += g ? ",\n" : "\n";
            out += "{\"xStart\": " + std::to_string(g % 200 - 100) + ".5, \"yStart\": 0, \"zStart\": -" +
                   std::to_string(g / 200 % 250) +
                   ", \"colLength\": 1, \"rowLength\": 1, \"xSpace\": 1, \"zSpace\": 1}";
        }
        out += "]}]}";
    }
    out += "]}";
    return out;
}

void BM_ParseCatalogue(benchmark::State& state) {
    const std::string text = catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LevelCatalogueResult result = Level_Manager::Parse(text, "levels.json");
        if (!std::holds_alternative<Level_Manager>(result)) {
            state.SkipWithError(std::get<LevelCatalogueError>(result).line().c_str());
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseCatalogue)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Arg(80'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
