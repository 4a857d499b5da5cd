#pragma once
// Where the game keeps its files, following the XDG base directory rules.

#include <filesystem>

namespace paths {
// $XDG_DATA_HOME/croptrain (default ~/.local/share/croptrain): the save file, screenshots.
std::filesystem::path dataDir();
// $XDG_STATE_HOME/croptrain (default ~/.local/state/croptrain): the log.
std::filesystem::path stateDir();
// $XDG_CONFIG_HOME/croptrain (default ~/.config/croptrain): window preferences.
std::filesystem::path configDir();

std::filesystem::path defaultSaveFile();
std::filesystem::path defaultLogFile();
}  // namespace paths
