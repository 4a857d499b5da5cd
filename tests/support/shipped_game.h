#pragma once
// The game as it ships, for the tests that run the real scenes: the checkout's assets, with the level
// catalogue read from them afresh.

#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/sim/match_runner.h"

inline void useShippedAssets() {
    Resources::setRoot(CROPTRAIN_TEST_DATA "/../../assets");
    Level_Manager::Unload();
}

// ...and made ready as a run of the game starts, on a fresh store in memory.
inline void prepareShippedGame() {
    useShippedAssets();
    SaveStore::useMemory();
    sim::prepareGame();
}
