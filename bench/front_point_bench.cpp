// One cut of a crop by a real vehicle's cutter, as the match does it up to about fifty times a second: the
// tallies, the stone stacked on the load, the particle burst, the sound and the cutting flag's check, with
// the frames that destroy the crops and run the checks. Also counts the heap allocations per cut.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/platform/save_store.h"
#include "game/content/audio/audio_bank.h"
#include "game/content/templates/load_templates.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/load/stone_collect_manager.h"
#include "game/match/game_manager.h"
#include "game/vehicles/food_index.h"
#include "game/vehicles/front_point.h"
#include "game/vehicles/simple_follow_cam.h"

namespace {

std::atomic<long long> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Fifty frames with one cut each: a little faster than the fastest cutting, about fifty a second.
constexpr int kFramesPerBatch = 50;
constexpr float kFrame = 1.0f / 60.0f;

struct Field {
    FrontPoint* cutter = nullptr;
    std::vector<Collider*> crops;
};

// A match controller that stays off, the camera flag, the audio bank, and one real vehicle.
FrontPoint* setUp(bool player) {
    Engine::instance().reset();
    SaveStore::useMemory();
    content::RegisterVehicleTemplates();
    content::RegisterLoadTemplates();
    {
        ConstructionScope scope;
        GameObject* off = GameObject::Create("match");
        off->SetActive(false);
        GameManager* gm = off->AddComponent<GameManager>();
        GameManager::instance = gm;
        gm->LVL_Target_Value.assign(10, 1e9f);
        gm->playerCollection.assign(4, 0);
        GameObject::Create("camera")->AddComponent<SimpleFollowCam>();
        content::BuildSoundManager();
    }
    GameObject* vehicle =
        player ? Instantiate(content::playerTemplateName(2), {0, 0, 0}, Quaternion::identity())
               : Instantiate(content::opponentTemplateName(2), {0, 0, 0}, Quaternion::identity());
    Engine::instance().RunFrame(kFrame);
    return vehicle->transform()->Find("Head/Cutter")->gameObject()->GetComponent<FrontPoint>();
}

void plant(Field& field) {
    field.crops.clear();
    for (int i = 0; i < kFramesPerBatch; ++i) {
        GameObject* g = GameObject::Create(std::to_string(1 + i % 14));
        g->setTag("Food");
        // Away from the vehicle: the cuts come from the calls below, not from contacts.
        g->transform()->setPosition({100, 0, 0});
        auto* box = g->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        g->AddComponent<Food_Index>()->FoodIndex = i % 4;
        field.crops.push_back(box);
    }
}

// Mode 0 runs the same frames without cuts, so the difference is the cost of the cuts; mode 2 cuts without
// the particle bursts, whose simulation is the bulk of it.
void runCuts(benchmark::State& state, bool player) {
    const auto mode = state.range(0);
    const bool cut = mode != 0;
    Field field;
    field.cutter = setUp(player);
    if (mode == 2) {
        field.cutter->ps = nullptr;
    }
    long long cuts = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plant(field);
        const long long before = gAllocations.load();
        state.ResumeTiming();
        for (Collider* crop : field.crops) {
            if (cut) {
                field.cutter->OnTriggerEnter(*crop);
            }
            Engine::instance().RunFrame(kFrame);
        }
        allocations += gAllocations.load() - before;
        cuts += kFramesPerBatch;
    }
    state.SetItemsProcessed(cuts);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(cuts);
    if (Stone_Collect_Manager* load = Stone_Collect_Manager::instance.get()) {
        state.counters["stones"] = static_cast<double>(load->collected_Stone.size());
    }
}

void BM_PlayerCut(benchmark::State& state) {
    runCuts(state, true);
}
void BM_OpponentCut(benchmark::State& state) {
    runCuts(state, false);
}

BENCHMARK(BM_PlayerCut)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(BM_OpponentCut)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
