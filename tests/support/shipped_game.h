#pragma once
// The game as it ships, for the tests that run the real scenes: the build's assets (the checkout's, with
// the music rendered from its scores), with the level catalogue read from them afresh.

#include <filesystem>

#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/sim/match_runner.h"

inline std::filesystem::path shippedAssetsFolder() {
    return std::filesystem::path(CROPTRAIN_BINARY).parent_path() / "assets";
}

inline void useShippedAssets() {
    Resources::setRoot(shippedAssetsFolder());
    Level_Manager::Unload();
}

// ...and made ready as a run of the game starts, on a fresh store in memory.
inline void prepareShippedGame() {
    useShippedAssets();
    SaveStore::useMemory();
    sim::prepareGame();
}
