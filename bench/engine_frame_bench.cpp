// One engine frame with many live objects, most of which have no per-frame step (like planted crops).

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

class Still : public Component {};

class Ticking : public Component {
public:
    void Update() override { transform()->Translate({0.0f, 0.0f, 0.01f}); }
};

void BM_FrameWithIdleObjects(benchmark::State& state) {
    Engine& engine = Engine::instance();
    engine.reset();
    const auto idle = static_cast<int>(state.range(0));
    GameObject* field = GameObject::Create("field");
    for (int i = 0; i < idle; ++i) {
        GameObject* crop = GameObject::Create("1", field->transform());
        crop->AddComponent<Still>();
    }
    // A match's worth of components that do step every frame.
    for (int i = 0; i < 50; ++i) {
        GameObject::Create("mover")->AddComponent<Ticking>();
    }
    engine.RunFrame(1.0f / 60.0f);
    for (auto _ : state) {
        engine.RunFrame(1.0f / 60.0f);
    }
    state.counters["objects"] = idle + 51;
    engine.reset();
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(0)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
