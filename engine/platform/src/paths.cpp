/*
 * Works out where the game keeps its files and where its assets lie. The user folders come from
 * environment variables with fallbacks under the home folder, and are only computed here, not
 * created. findAssets tries candidate folders in a fixed order and stops at the first that holds
 * the marker file; it records each place tried, which problem turns into a message when none fits.
 */
#include "engine/platform/paths.h"

#include <cstdlib>
#include <system_error>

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

std::filesystem::path executableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A link that can't be read gives an empty path instead of an exception, and findAssets then
    // skips the folders beside the executable.
    return ec ? std::filesystem::path() : exe.parent_path();
}

AssetSearch findAssets(const std::filesystem::path& option, const std::filesystem::path& marker) {
    AssetSearch search;
    search.marker = marker;
    auto tryFolder = [&](const std::filesystem::path& folder, const std::string& from) {
        search.looked.push_back(folder.string() + " (" + from + ")");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(folder / marker, ec)) {
            return false;
        }
        search.folder = folder;
        search.from = from;
        return true;
    };
    // A folder named by option or variable is final: if it lacks the marker, the search ends with
    // folder left unset rather than quietly using another copy.
    if (!option.empty()) {
        tryFolder(option, "--assets");
        return search;
    }
    const char* named = std::getenv(build_info::kAssetsVariable);
    if (named && *named) {
        tryFolder(named, std::string("$") + build_info::kAssetsVariable);
        return search;
    }
    const std::filesystem::path exe = executableDir();
    if (!exe.empty()) {
        if (tryFolder((exe / build_info::kInstalledAssets).lexically_normal(),
                      "installed beside the executable") ||
            tryFolder(exe / build_info::kBuildAssets, "the build's copy")) {
            return search;
        }
    }
    if (*build_info::kSourceAssets) {
        tryFolder(build_info::kSourceAssets, "the source tree");
    }
    return search;
}

std::string AssetSearch::problem() const {
    std::string line = "no game assets (" + marker.string() + ") in ";
    for (std::size_t i = 0; i < looked.size(); ++i) {
        // Three places read as "a, b or c", two as "a or b".
        line += (i == 0 ? "" : i + 1 == looked.size() ? " or " : ", ") + looked[i];
    }
    if (looked.size() == 1) {
        return line;
    }
    return line + "; reinstall the game, or name the assets folder with --assets DIR or $" +
           build_info::kAssetsVariable;
}
}  // namespace paths
