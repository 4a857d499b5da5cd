// PNG files from RGBA pixels: screenshots for players and tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/render_system.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

bool WritePngFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width,
                  int height) {
    // Wants exactly four bytes per pixel, so 640 x 360 needs 921600. The product is formed in
    // size_t so that it does not overflow int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Debug::LogError("screenshot: no picture to write to " + path.string());
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // A directory that could not be made does not stop the attempt; its message is only added when
    // the write fails too.
    if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        Debug::LogError("screenshot: cannot write " + path.string() +
                        (ec ? " (" + ec.message() + ")" : std::string()));
        return false;
    }
    return true;
}
