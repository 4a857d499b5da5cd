/*
 * Connects input publishing, the save store's commit check and physics to the engine, so that its
 * frame loop drives them.
 */
#include "engine/platform/frame_hooks.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"

namespace platform {

void InstallFrameHooks(Engine& engine) {
    engine.hooks.pollInput = [] { Input::beginFrame(); };
    engine.hooks.commit = [] { SaveStore::commitIfDue(); };
    Physics::Install(engine);
}

}  // namespace platform
