// Planting the densest level's crops in one frame: time and memory per crop piece.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/platform/runtime_session.h"
#include "engine/platform/save_store.h"
#include "game/content/scenes/scenes.h"
#include "game/data/level_manager.h"
#include "game/match/game_manager.h"
#include "game/match/runtime_object_placement.h"

// Every heap byte the program holds, counted as the allocator hands it out (its rounding included), so the
// bench can say what planting owns.
namespace {
std::atomic<long long> liveBytes{0};
}

void* operator new(std::size_t size) {
    void* p = std::malloc(size);
    if (!p) {
        throw std::bad_alloc();
    }
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) {
        return;
    }
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// A bare controller and a placer: what planting needs, without the rest of the match.
void BM_PlantDensestLevel(benchmark::State& state) {
    Resources::setRoot(CROPTRAIN_BENCH_ASSETS);
    RuntimeSession runtime({.seed = std::nullopt, .memoryStore = true, .particles = true});
    content::RegisterScenes();
    const int level = densestLevel(*Level_Manager::Instance());
    long long pieces = 0;
    long long bytes = 0;
    long long coldBytes = -1;
    for (auto _ : state) {
        state.PauseTiming();
        RuntimeSession::restart();
        SaveStore::SetInt("Current_Level", level);
        GameObject* controller = GameObject::Create("controller");
        controller->SetActive(false);  // its own set-up is not what is measured
        GameManager::instance = controller->AddComponent<GameManager>();
        GameObject* field = GameObject::Create("RuntimeObjectPlacement");
        auto* placer = field->AddComponent<RuntimeObjectPlacement>();
        long long before = liveBytes.load();
        state.ResumeTiming();
        placer->Start();
        state.PauseTiming();
        pieces = placer->counter;
        bytes = liveBytes.load() - before;
        if (coldBytes < 0) {
            coldBytes = bytes;  // the first planting also grows the engine's tables
        }
        RuntimeSession::restart();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["bytes_per_piece"] = static_cast<double>(bytes) / static_cast<double>(pieces);
    state.counters["cold_bytes_per_piece"] = static_cast<double>(coldBytes) / static_cast<double>(pieces);
    state.counters["ns_per_piece"] =
        benchmark::Counter(static_cast<double>(pieces),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlantDensestLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
