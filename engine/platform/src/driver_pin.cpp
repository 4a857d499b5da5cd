/*
 * Under the address sanitizer, finds the loaded libraries whose names look like parts of a
 * graphics driver and reopens each so that it stays loaded; otherwise the function is empty.
 */
#include "driver_pin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>
#endif

namespace platform {

void PinGraphicsDriver() {
#if defined(__SANITIZE_ADDRESS__)
    // Only the first call works, so libraries loaded after it are not pinned.
    static bool pinned = false;
    if (pinned) {
        return;
    }
    pinned = true;
    // Names are copied during the walk and reopened after it, so dlopen is not called from inside
    // the loader's own iteration.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            static constexpr std::array<std::string_view, 7> kDriver = {"dri",  "EGL",   "GL", "gallium",
                                                                        "LLVM", "glapi", "drm"};
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view part : kDriver) {
                if (name.find(part) != std::string_view::npos) {
                    static_cast<std::vector<std::string>*>(out)->emplace_back(name);
                    // One match is enough; a name holding two fragments is listed once.
                    break;
                }
            }
            return 0;
        },
        &names);
    for (const std::string& name : names) {
        // RTLD_NOLOAD: only a library already there; RTLD_NODELETE: never unloaded again.
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
}

}  // namespace platform
