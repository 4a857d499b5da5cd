#include "engine/platform/runtime_session.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"

namespace {

// What one run leaves behind: objects with colliders, a moved clock, a held stick, the particles off,
// a hold on time and a written store.
void dirtyEverything() {
    GameObject* g = GameObject::Create("left behind");
    g->AddComponent<BoxCollider>();
    Engine::instance().RunFrame(0.1f);
    Input::SetAxis("Horizontal", 1);
    Time::hold(TimeHold::Pause);
    SaveStore::SetInt("Total_Coins", 77);
}

TEST(RuntimeSession, EachSessionStartsFromTheSameStateWhateverCameBefore) {
    std::vector<float> draws[2];
    for (auto& run : draws) {
        RuntimeSession session({.seed = 42, .memoryStore = true, .particles = false});
        EXPECT_EQ(Engine::instance().activeScene()->objects().size(), 0u);
        EXPECT_EQ(Physics::world().colliderCount(), 0u);
        EXPECT_EQ(Time::frameCount(), 0);
        EXPECT_FALSE(Time::isHeld());
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 0);
        EXPECT_FALSE(ParticleSystem::simulationEnabled);
        // The frame hooks are in: a frame polls input and commits.
        EXPECT_TRUE(Engine::instance().hooks.pollInput && Engine::instance().hooks.commit &&
                    Engine::instance().hooks.physicsStep);
        for (int i = 0; i < 3; ++i) {
            run.push_back(Random::value());
        }
        dirtyEverything();
    }
    EXPECT_EQ(draws[0], draws[1]);
    // Gone with the last session: a blank engine without hooks, particles back on.
    EXPECT_FALSE(Engine::instance().hooks.pollInput);
    EXPECT_TRUE(ParticleSystem::simulationEnabled);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST(RuntimeSession, ARestartKeepsTheHooksTheStoreAndTheGenerator) {
    RuntimeSession session({.seed = 7, .memoryStore = true, .particles = true});
    dirtyEverything();
    const Random::State drawn = Random::state();
    RuntimeSession::restart();
    EXPECT_EQ(Physics::world().colliderCount(), 0u);
    EXPECT_EQ(Engine::instance().activeScene()->objects().size(), 0u);
    EXPECT_TRUE(Engine::instance().hooks.commit);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 77);
    EXPECT_EQ(Random::state(), drawn);
}

}  // namespace
