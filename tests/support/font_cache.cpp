// Each test runs in a process of its own, and each would bake the font atlas again (about a second). They
// share one bake through a cache beside the test binary. The cache is keyed by the font files and the
// bake's settings; that a change to the bake itself does not leave it stale, the font atlas test checks
// (it compares the cached atlas with a fresh bake, and clears the cache when they differ).

#include <filesystem>
#include <system_error>

#include "engine/render/font_atlas.h"

namespace {

bool useSharedBake() {
    std::error_code ec;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return false;
    }
    FontAtlas::setCacheFolder(binary.parent_path() / "font_atlas_cache");
    return true;
}

[[maybe_unused]] const bool installed = useSharedBake();

}  // namespace
