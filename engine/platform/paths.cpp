/*
 * Turns environment variables into per-user paths, computed afresh on each call; no folder is
 * created or checked here.
 */
#include "engine/platform/paths.h"

#include <cstdlib>

#include "build_info.h"

namespace {

std::filesystem::path home() {
    const char* h = std::getenv("HOME");
    // With HOME unset or empty, the fallback folders become relative to the working directory.
    return h && *h ? std::filesystem::path(h) : std::filesystem::path(".");
}

// An XDG variable counts only when it holds an absolute path, as the rules say.
std::filesystem::path xdg(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    // An unset, empty or relative variable takes the fallback: HOME=/home/u with ".config" gives
    // /home/u/.config.
    std::filesystem::path base = (v && *v == '/') ? std::filesystem::path(v) : home() / fallback;
    return base / build_info::kExecutable;
}

}  // namespace

namespace paths {
std::filesystem::path dataDir() {
    return xdg("XDG_DATA_HOME", ".local/share");
}
std::filesystem::path stateDir() {
    return xdg("XDG_STATE_HOME", ".local/state");
}
std::filesystem::path configDir() {
    return xdg("XDG_CONFIG_HOME", ".config");
}
std::filesystem::path defaultSaveFile() {
    return dataDir() / "save.db";
}
std::filesystem::path defaultLogFile() {
    return stateDir() / "croptrain.log";
}
}  // namespace paths
