/*
 * Brings up and tears down what the commands share: log, assets folder and save store.
 * setUpLogAndAssets runs first and keeps the result of its search in found(), which requireAssets
 * and assetsFound then read. openSave follows once a command needs progress, and shutDown undoes
 * it all at the end.
 */
#include "app/app_context.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/device_services.h"
#include "engine/platform/local_ad_provider.h"
#include "engine/platform/paths.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"

namespace app {

namespace {
// A function-local static is built on first use, so one search result serves every caller. Until
// setUpLogAndAssets fills it, it is a default-constructed search.
paths::AssetSearch& found() {
    static paths::AssetSearch search;
    return search;
}
}  // namespace

void setUpLogAndAssets(const CommonOptions& options) {
    LogOutput::openFile(paths::defaultLogFile());
    found() = paths::findAssets(options.assetsPath, Level_Manager::kAssetFile);
    if (!found().folder.empty()) {
        Resources::setRoot(found().folder);
    }
    if (options.memoryMb) {
        Device::setMemoryOverrideMb(*options.memoryMb);
    }
    Application::setOffline(options.offline);
    LocalAdSettings::current().fill = !options.noAdFill;
    // An unset optional leaves the current video length alone, while a given 0 is still applied.
    if (options.adVideoSeconds) {
        LocalAdSettings::current().videoSeconds = *options.adVideoSeconds;
    }
}

int requireAssets() {
    if (found().folder.empty()) {
        Debug::LogError(found().problem());
        return kExitBadInput;
    }
    // The catalogue is loaded here just to prove that it parses; the result is dropped on return.
    LevelCatalogueResult result = Level_Manager::Load(Resources::resolve(Level_Manager::kAssetFile));
    if (auto* error = std::get_if<LevelCatalogueError>(&result)) {
        Debug::LogError(error->line());
        return kExitBadInput;
    }
    Debug::Log("assets: " + found().folder.string() + " (" + found().from + ")");
    return kExitOk;
}

const paths::AssetSearch& assetsFound() {
    return found();
}

int openSave(const CommonOptions& options) {
    std::filesystem::path path =
        options.savePath.empty() ? paths::defaultSaveFile() : std::filesystem::path(options.savePath);
    // Busy is the one status that stops the command.
    SaveOpenResult result = SaveStore::openFile(path);
    if (result.status == SaveOpenStatus::Busy) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
        return kExitSaveBusy;
    }
    return kExitOk;
}

void shutDown() {
    // The engine goes down before the commit, so values stored during its shutdown are still
    // written.
    Engine::instance().shutdown();
    // The last chance to save; what still does not fit is named, so nobody believes it was kept.
    const KeyValueStore& store = SaveStore::active();
    if (!store.path().empty() && !SaveStore::commit()) {
        const std::string lost = store.unsavedSummary();
        if (!lost.empty()) {
            const std::string line = "progress could not be saved to " + store.path().string() + " (" +
                                     SaveStore::health().reason + "); not kept: " + lost;
            Debug::LogError(line);
        }
    }
    // The store is replaced after its path and unsaved summary were read, and the log closes last
    // so the error line can reach it.
    SaveStore::useMemory();
    LogOutput::closeFile();
}

}  // namespace app
