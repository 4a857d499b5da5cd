// Frames of the GL renderer at 1280 x 720 on a crop field: every piece in view (with far meshes, and with
// full detail everywhere), the follow camera's view, and the camera turned away (everything culled), with
// the cheap and the shadowed quality preset. view: 0 all in view, 1 follow camera, 2 culled, 3 all in view
// at full detail.
// Runs on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise; each frame ends in glFinish, so
// the time includes the (software) GPU's work.

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "game/content/art/art.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

RenderSystem* gRenderer = nullptr;

enum View { kAllInView = 0, kFollow = 1, kCulled = 2, kAllFullDetail = 3 };

struct Field {
    Camera* camera = nullptr;
    float side = 0;
};

// A square field of `pieces` crops a metre apart, in the looks and colours of the game's kinds, with
// the ground, a light and a camera.
Field buildField(int pieces, bool cropShadows) {
    Engine::instance().reset();
    RenderWorld::reset();
    const char* looks[] = {"stalk", "cob", "bulb", "round_fruit", "leafy", "flower", "vine"};
    const Color colors[] = {Color::hex(0xD9B35B), Color::hex(0xF2CF2A), Color::hex(0xF28C28),
                            Color::hex(0xD9661A), Color::hex(0x8DBF5A), Color::hex(0xF7D117),
                            Color::hex(0xD93A2B)};
    const int n = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(pieces))));
    int planted = 0;
    StaticInstances& world = RenderWorld::staticInstances();
    for (int i = 0; i < n && planted < pieces; ++i) {
        for (int j = 0; j < n && planted < pieces; ++j, ++planted) {
            const int kind = (i / 6 + j / 6) % 7;
            world.add(looks[kind], colors[kind],
                      Matrix4x4::TRS({static_cast<float>(i), 0, static_cast<float>(j)},
                                     Quaternion::Euler(0, static_cast<float>((i * 37 + j * 11) % 360), 0),
                                     {0.8f, 0.55f, 0.8f}),
                      cropShadows);
        }
    }
    const float side = static_cast<float>(n);
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->setPosition({side * 0.5f, -0.05f, side * 0.5f});
    ground->transform()->setLocalScale({side + 40, 0.1f, side + 40});
    ground->AddComponent<MeshFilter>()->mesh = "box";
    auto* soil = ground->AddComponent<MeshRenderer>();
    soil->setSharedMaterial(std::make_shared<Material>("soil", Color::hex(0x8A5F3B)));
    // Flat ground shades nothing; as a caster it would fill the whole shadow map.
    soil->shadowCastingMode = ShadowCastingMode::Off;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->setEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    Field f;
    f.camera = cam->AddComponent<Camera>();
    f.camera->fieldOfView = 56;
    f.side = side;
    return f;
}

void aim(Field& f, View view) {
    Transform* t = f.camera->transform();
    const Vector3 centre{f.side * 0.5f, 0, f.side * 0.5f};
    switch (view) {
        case kAllInView:
        case kAllFullDetail:
            // High over the field's near edge, looking across all of it.
            t->setPosition(centre + Vector3{0, f.side * 0.9f + 10, -f.side * 0.9f - 10});
            t->LookAt(centre);
            break;
        case kFollow:
            // The follow camera's offset from a vehicle in the middle of the field.
            t->setPosition(centre + Vector3{10, 15, -10});
            t->LookAt(centre);
            break;
        case kCulled:
            t->setPosition(centre + Vector3{0, 15, -f.side * 0.5f - 10});
            t->LookAt(centre + Vector3{0, 15, -f.side * 4});
            break;
    }
    RenderWorld::environment().lodDistance = view == kAllFullDetail ? 1e9f : RenderEnvironment{}.lodDistance;
}

void BM_RenderField(benchmark::State& state) {
    if (!gRenderer) {
        state.SkipWithError("no GL ES 3 context");
        return;
    }
    const int pieces = static_cast<int>(state.range(0));
    const auto view = static_cast<View>(state.range(1));
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(2)));
    Field field = buildField(pieces, state.range(3) != 0);
    aim(field, view);
    for (int i = 0; i < 3; ++i) {
        gRenderer->renderFrame(kWidth, kHeight);
    }
    glFinish();
    double cpuMs = 0;
    for (auto _ : state) {
        gRenderer->renderFrame(kWidth, kHeight);
        glFinish();
        cpuMs += gRenderer->stats().renderMs;
    }
    const RenderStats& s = gRenderer->stats();
    state.counters["draws"] = s.drawCalls;
    state.counters["tris"] = s.triangles;
    state.counters["shadow_tris"] = s.shadowTriangles;
    state.counters["instances"] = s.instances;
    state.counters["culled"] = s.culledInstances;
    state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Engine::instance().reset();
    RenderWorld::reset();
}

void fieldArgs(benchmark::internal::Benchmark* b) {
    for (int pieces : {1000, 10000, 22000}) {
        for (int view : {kAllInView, kAllFullDetail, kFollow, kCulled}) {
            b->Args({pieces, view, 0, 0});
        }
        // The shadowed preset, with crops that cast no shadow and with crops that do.
        b->Args({pieces, kFollow, 2, 0});
        b->Args({pieces, kFollow, 2, 1});
    }
    b->ArgNames({"pieces", "view", "quality", "crop_shadows"});
}
BENCHMARK(BM_RenderField)->Apply(fieldArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    content::RegisterArt();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window =
            SDL_CreateWindow("render bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
    }
    RenderSystem renderer;
    if (context && renderer.init()) {
        gRenderer = &renderer;
        Canvas::SetScreenSize({kWidth, kHeight});
    } else {
        std::fprintf(stderr, "render bench: no GL ES 3 context (%s); every case is skipped\n",
                     SDL_GetError());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gRenderer = nullptr;
    renderer.shutdown();
    Engine::instance().reset();
    if (context) {
        SDL_GL_DeleteContext(context);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return 0;
}
