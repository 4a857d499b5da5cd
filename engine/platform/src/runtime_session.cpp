/*
 * Frames one run of the engine: the constructor clears what an earlier run left and applies the
 * options, the destructor resets the engine, input and particle switch. These are process-wide, so
 * sessions must not overlap.
 */
#include "engine/platform/runtime_session.h"

#include "engine/core/engine.h"
#include "engine/core/particle_system.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/platform/frame_hooks.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"

RuntimeSession::RuntimeSession(const RuntimeOptions& options) {
    restart();
    Input::reset();
    if (options.memoryStore) {
        SaveStore::useMemory();
    }
    if (options.seed) {
        Random::Seed(*options.seed);
    }
    ParticleSystem::simulationEnabled = options.particles;
    platform::InstallFrameHooks(Engine::instance());
}

RuntimeSession::~RuntimeSession() {
    Engine& engine = Engine::instance();
    engine.reset();
    // Cleared after the reset, so the hooks are still installed while it runs.
    engine.hooks = {};
    Input::reset();
    ParticleSystem::simulationEnabled = true;
}

void RuntimeSession::restart() {
    // Every collider goes with the engine's objects first: the world is renewed only once it is empty.
    Engine::instance().reset();
    Physics::ResetWorld();
}
