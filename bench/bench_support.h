#pragma once
// What the match benchmarks set up the same way: a quiet log, the shipped assets, a scratch store, the
// scenes.

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/sim/match_runner.h"

namespace bench {

// The catalogue, or null (with a line on stderr) when it does not load.
inline const Level_Manager* prepareHeadlessGame() {
    LogOutput::setStderr(false);
    Resources::setRoot(CROPTRAIN_BENCH_ASSETS);
    SaveStore::useMemory();
    sim::prepareGame();
    const Level_Manager* catalogue = Level_Manager::Instance();
    if (!catalogue) {
        std::fprintf(stderr, "the level catalogue did not load\n");
    }
    return catalogue;
}

}  // namespace bench
