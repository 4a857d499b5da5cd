/*
 * Drives the one Engine instance for a test: the runtime session is brought up first, then the
 * game's layer rules, and after that the test loads scenes, sets axes and runs frames by hand.
 */
#include "tests/support/headless_runner.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "game/data/game_layers.h"

HeadlessRunner::HeadlessRunner(float frameTime)
    // Unseeded, the generator would draw from the system's entropy and a failure would not come back.
    : session_({.seed = kSeed, .memoryStore = true, .particles = true}), frameTime_(frameTime) {
    game_layers::Install();
}

void HeadlessRunner::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Engine::instance().RunFrame(frameTime_);
    }
}

void HeadlessRunner::stepSeconds(float seconds) {
    // The 1e-4 of a frame taken off keeps float rounding from adding a frame: 0.1 s at 1/60 s
    // gives 6 even if the quotient lands just above 6.
    int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4f));
    step(frames);
}

void HeadlessRunner::loadScene(std::string_view name) {
    Engine::instance().loadSceneNow(name);
}

void HeadlessRunner::setAxis(const std::string& name, float value) {
    Input::SetAxis(name, value);
}

GameObject* HeadlessRunner::find(std::string_view name) const {
    return GameObject::Find(name);
}

GameObject* HeadlessRunner::findAny(std::string_view name) const {
    for (Scene* s : Engine::instance().loadedScenes()) {
        for (const auto& g : s->objects()) {
            if (!g->destroyQueued() && g->name() == name) {
                return g.get();
            }
        }
    }
    return nullptr;
}
