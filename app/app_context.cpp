#include "app/app_context.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/frame_hooks.h"
#include "engine/platform/paths.h"
#include "engine/platform/save_store.h"

namespace app {

namespace {
std::filesystem::path defaultAssets() {
    // A checkout run from its top folder finds ./assets; otherwise the assets of the tree it was built from.
    if (std::filesystem::exists("assets/levels.json")) {
        return "assets";
    }
    return CROPTRAIN_DEFAULT_ASSETS;
}
}  // namespace

void setUpLogAndAssets(const CommonOptions& options) {
    LogOutput::openFile(paths::defaultLogFile());
    Resources::setRoot(options.assetsPath.empty() ? defaultAssets()
                                                  : std::filesystem::path(options.assetsPath));
    if (options.memoryMb) {
        Device::setMemoryOverrideMb(*options.memoryMb);
    }
}

int openSave(const CommonOptions& options) {
    std::filesystem::path path =
        options.savePath.empty() ? paths::defaultSaveFile() : std::filesystem::path(options.savePath);
    SaveOpenResult result = SaveStore::openFile(path);
    if (result.status == SaveOpenStatus::Busy) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
        return kExitSaveBusy;
    }
    platform::InstallFrameHooks(Engine::instance());
    return kExitOk;
}

void seedRandom(const CommonOptions& options, std::int64_t fallback) {
    Random::InitState(static_cast<int>(options.seed.value_or(fallback)));
}

void shutDown() {
    Engine::instance().shutdown();
    SaveStore::useMemory();
    LogOutput::closeFile();
}

}  // namespace app
