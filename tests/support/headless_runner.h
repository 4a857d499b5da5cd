#pragma once
// Drives the engine the way headless runs do: a fixed frame time, frames stepped by hand.

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/runtime_session.h"

class HeadlessRunner {
public:
    static constexpr int kSeed = 20240601;
    // A runtime session with a fresh in-memory store and the random generator at kSeed, and the game's
    // layer rules.
    explicit HeadlessRunner(float frameTime = 1.0f / 60.0f);
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    float frameTime() const { return frameTime_; }
    void step(int frames = 1);
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void stepSeconds(float seconds);
    // Steps until `done()` holds or `maxFrames` ran; true when it held.
    template <typename Pred>
    bool stepUntil(Pred done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            step();
        }
        return done();
    }

    void loadScene(std::string_view name);
    void setAxis(const std::string& name, float value);
    GameObject* find(std::string_view name) const;     // active objects only, like GameObject::Find
    GameObject* findAny(std::string_view name) const;  // inactive ones too

    Engine& engine() { return Engine::instance(); }

private:
    RuntimeSession session_;
    float frameTime_;
};
