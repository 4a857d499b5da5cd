#pragma once
// What the match benchmarks set up the same way: a quiet log, the shipped assets, a scratch store, the
// scenes.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/sim/match_runner.h"

namespace bench {

// "A-B" as the numbers A to B; "A" as A alone.
inline std::vector<int> parseRange(const std::string& text) {
    std::vector<int> out;
    const auto dash = text.find('-');
    const int from = std::atoi(text.substr(0, dash).c_str());
    const int to = dash == std::string::npos ? from : std::atoi(text.substr(dash + 1).c_str());
    for (int i = from; i <= to; ++i) {
        out.push_back(i);
    }
    return out;
}

// Seeds as the benches take them: a count N means 1 to N, a range A-B those.
inline std::vector<int> parseSeeds(const std::string& text) {
    return text.find('-') != std::string::npos ? parseRange(text) : parseRange("1-" + text);
}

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
