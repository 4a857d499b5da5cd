#pragma once
// Where the game keeps its files, following the XDG base directory rules.

#include <filesystem>
#include <string>
#include <vector>

namespace paths {
// $XDG_DATA_HOME/croptrain (default ~/.local/share/croptrain): the save file, screenshots.
std::filesystem::path dataDir();
// $XDG_STATE_HOME/croptrain (default ~/.local/state/croptrain): the log.
std::filesystem::path stateDir();
// $XDG_CONFIG_HOME/croptrain (default ~/.config/croptrain): window preferences.
std::filesystem::path configDir();

std::filesystem::path defaultSaveFile();
std::filesystem::path defaultLogFile();

// Where the game's read-only assets were found, or where they were looked for.
struct AssetSearch {
    std::filesystem::path folder;  // empty when no place held them
    std::string from;              // what named the folder: "--assets", the variable, "beside the executable"
    std::vector<std::string> looked;  // each place tried, with what named it
    std::filesystem::path marker;
    std::string problem() const;  // one line for the player when `folder` is empty
};
// The folder that holds `marker`: the one `option` names, else the one the variable
// build_info::kAssetsVariable names, else the installed folder beside the executable, the build tree's
// copy, and (development builds only) the source tree. A folder the player named is the only one tried:
// a wrong --assets must not quietly run other assets.
AssetSearch findAssets(const std::filesystem::path& option, const std::filesystem::path& marker);
// The running executable's folder; empty when the system will not say.
std::filesystem::path executableDir();
}  // namespace paths
