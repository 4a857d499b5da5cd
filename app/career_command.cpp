/*
 * Plays a career match by match, prints each result as a JSON line, then the summary. A career
 * that ends in a dead end gives kExitFailure.
 */
#include "app/career_command.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/platform/save_store.h"
#include "game/sim/career.h"
#include "game/sim/match_runner.h"

int runCareer(const CommonOptions& options, std::optional<int> matches, float frameTime) {
    if (options.savePath.empty()) {
        SaveStore::useMemory();
    } else if (int status = app::openSave(options); status != kExitOk) {
        return status;
    }
    sim::prepareGame();
    sim::CareerConfig config;
    // Without --seed the seed is 1, so plain runs start alike.
    config.seed = options.seed.value_or(1);
    config.frameTime = frameTime;
    if (matches) {
        config.maxMatches = *matches;
    }
    // The inner block destroys the career before shutDown closes the store and engine.
    int status = kExitOk;
    {
        sim::Career career(config);
        sim::CareerMatch match;
        while (career.next(match)) {
            std::printf("%s\n", match.json().c_str());
            // Flushing per match lets a reader of a pipe follow a long run.
            std::fflush(stdout);
        }
        std::printf("%s\n", career.summary().json().c_str());
        if (career.summary().deadEnd) {
            std::fprintf(stderr, "career: %s\n", career.summary().why.c_str());
            status = kExitFailure;
        }
    }
    app::shutDown();
    return status;
}
