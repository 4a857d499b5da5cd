/*
 * Keeps named RGBA images and generates a set of simple patterns at first use. Pattern functions
 * return one packed colour per pixel, painted() turns them into bytes, and add() checks and stores
 * the result just as it does for images supplied by callers. Stored images carry a version number,
 * so a user of find() can tell a replaced image from the one it saw before.
 */
#include "engine/render/texture_library.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/log.h"

namespace {

using Shader = std::function<std::uint32_t(int x, int y)>;  // 0xAABBGGRR

TextureImage painted(int size, const Shader& shade) {
    TextureImage t;
    t.width = t.height = size;
    t.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::uint32_t c = shade(x, y);
            std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                       static_cast<std::size_t>(x)) *
                                      4];
            // Taking the bytes out by shifting gives R, G, B, A in memory whatever the machine's
            // byte order.
            p[0] = static_cast<std::uint8_t>(c & 0xff);
            p[1] = static_cast<std::uint8_t>((c >> 8) & 0xff);
            p[2] = static_cast<std::uint8_t>((c >> 16) & 0xff);
            p[3] = static_cast<std::uint8_t>((c >> 24) & 0xff);
        }
    }
    return t;
}

std::uint32_t gray(int v) {
    // Clamping keeps an out-of-range value from spilling into the neighbouring channels; gray(150)
    // gives 0xff969696.
    const auto g = static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    return 0xff000000u | g << 16 | g << 8 | g;
}

std::uint32_t hash(int x, int y) {
    // Unsigned arithmetic wraps by definition, so a pixel gets the same value on each run.
    auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

void addBuiltIns(TextureLibrary& lib) {
    lib.add("white", painted(4, [](int, int) { return 0xffffffffu; }));
    lib.add("checker",
            painted(64, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? gray(255) : gray(200); }));
    lib.add("stripes", painted(64, [](int, int y) { return (y / 8) % 2 ? gray(255) : gray(170); }));
    // Chevrons pointing up the texture (towards v = 1), soft-edged so scrolling does not shimmer.
    lib.add("arrows", painted(64, [](int x, int y) {
                // u is the distance from the middle column, about 0 there and 0.98 at the sides.
                // Adding it to the row phase bends the bands into chevrons; 63 - y makes the phase
                // rise towards the top row. The phase repeats every 32 rows, so two chevrons fit.
                const float u = std::fabs(static_cast<float>(x) - 31.5f) / 32.0f;
                float v = std::fmod(static_cast<float>(63 - y) / 32.0f + u * 0.6f, 1.0f);
                const float band = v < 0.5f ? 1.0f : 0.0f;
                return gray(static_cast<int>(150.0f + 105.0f * band));
            }));
    lib.add("tread", painted(64, [](int x, int y) {
                // The right half runs 8 rows ahead, so the bars alternate: in row 0 the left half
                // is 120 and the right half 235.
                const int lug = ((y + (x < 32 ? 0 : 8)) / 8) % 2;
                return gray(lug ? 235 : 120);
            }));
    // The remainder is 0 to 55, so the grey stays within 200 to 255.
    lib.add("noise", painted(64, [](int x, int y) { return gray(200 + static_cast<int>(hash(x, y) % 56)); }));
    lib.add("grid",
            painted(64, [](int x, int y) { return (x % 16 == 0 || y % 16 == 0) ? gray(150) : gray(255); }));
}

}  // namespace

TextureLibrary& TextureLibrary::instance() {
    static TextureLibrary library = [] {
        TextureLibrary lib;
        addBuiltIns(lib);
        return lib;
    }();
    return library;
}

bool TextureLibrary::add(std::string name, TextureImage image) {
    const auto expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    // Non-positive sides are caught before the byte count is compared, since their cast to size_t
    // would be meaningless. On refusal the image already stored under that name stays.
    if (name.empty() || image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096 ||
        image.rgba.size() != expected) {
        Debug::LogWarning("textures: \"" + name +
                          "\" refused: it needs a name, 1 to 4096 pixels a side and " + "four bytes a pixel");
        return false;
    }
    // Overwrites whatever version the caller set. Replacing a name takes a fresh number, and
    // refused images use none up.
    image.version = nextVersion_++;
    images_[std::move(name)] = std::move(image);
    return true;
}

// Returns the library's own entry, not a copy, or null for an unknown name.
const TextureImage* TextureLibrary::find(std::string_view name) const {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : &it->second;
}

std::vector<std::string> TextureLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : images_) {
        out.push_back(n);
    }
    return out;
}
