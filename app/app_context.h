#pragma once
// What every subcommand sets up the same way: the log file, the assets folder, the seed and the save file.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/paths.h"

struct CommonOptions {
    std::string savePath;               // empty: the default save file
    std::string assetsPath;             // empty: the shipped assets
    std::optional<std::uint64_t> seed;  // any 64-bit value; every bit counts
    std::optional<int> memoryMb;
    bool offline = false;
    bool noAdFill = false;
    std::optional<float> adVideoSeconds;
};

// Exit statuses of the executable.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitSaveBusy = 3;

namespace app {
// Opens the log file and points the resources at the assets folder (the order is paths::findAssets's).
void setUpLogAndAssets(const CommonOptions& options);
// For the commands that need the assets: kExitOk when a folder was found and its level catalogue loads.
// Otherwise prints the one line that says what is wrong (where it looked, or the file and JSON path) and
// returns kExitBadInput.
int requireAssets();
const paths::AssetSearch& assetsFound();
// Opens the save file and makes it the active store. Prints and returns kExitSaveBusy when another copy
// holds it; otherwise kExitOk (a bad file was kept aside and a fresh store started, as the log says).
int openSave(const CommonOptions& options);
// Commits, closes the save file and ends the engine cleanly.
void shutDown();
}  // namespace app
