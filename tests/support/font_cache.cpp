// Each test runs in a process of its own, and each would bake the font atlas again (about a second). They
// share one bake through a cache beside the test binary, in a folder named for this build of the binary:
// a changed bake is never read back stale, and the folders of earlier builds are cleared away.

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/render/font_atlas.h"

namespace {

namespace fs = std::filesystem;

bool useSharedBake() {
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return false;
    }
    const auto size = fs::file_size(binary, ec);
    const auto built = fs::last_write_time(binary, ec);
    if (ec) {
        return false;
    }
    const fs::path root = binary.parent_path() / "font_atlas_cache";
    const std::string build = std::to_string(size) + "-" + std::to_string(built.time_since_epoch().count());
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (entry.path().filename() != build) {
            fs::remove_all(entry.path(), ec);
        }
    }
    FontAtlas::setCacheFolder(root / build);
    return true;
}

[[maybe_unused]] const bool installed = useSharedBake();

}  // namespace
