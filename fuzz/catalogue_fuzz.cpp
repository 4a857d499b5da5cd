// libFuzzer target for the level catalogue loader: any bytes must give a catalogue or one readable error
// line, never a crash, a hang, a sanitizer report or a message that repeats the input at length.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/data/level_manager.h"

namespace {
// Generous for a path, a problem and a value cut to a readable length.
constexpr std::size_t kMaxLine = 600;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LogOutput::setStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelCatalogueResult result = Level_Manager::Parse(text, "levels.json");
    if (const auto* error = std::get_if<LevelCatalogueError>(&result)) {
        const std::string line = error->line();
        if (line.size() > kMaxLine) {
            std::fprintf(stderr, "error line of %zu characters: %.300s...\n", line.size(), line.c_str());
            __builtin_trap();
        }
        return 0;
    }
    // Whatever loads must hold what the game builds on.
    const Level_Manager& catalogue = std::get<Level_Manager>(result);
    if (catalogue.levels.size() != Level_Manager::kLevelCount) {
        __builtin_trap();
    }
    for (const Level& level : catalogue.levels) {
        const LevelStats stats = levelStats(level);
        if (level.plantSpawn.empty() || level.plantSpawn.size() > Level_Manager::kMaxCropKinds ||
            stats.cropPieces < stats.totalTarget * Level_Manager::kPiecesPerLoad) {
            __builtin_trap();
        }
    }
    catalogueSummary(catalogue);
    return 0;
}
