#include "game/content/art/ground_textures.h"

#include <cmath>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/texture_library.h"

namespace content {

namespace {

float hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise that wraps every `period` cells, so the texture tiles.
float noise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float ux = fx * fx * (3 - 2 * fx);
    const float uy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * ux;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * ux;
    return top + (bottom - top) * uy;
}

TextureImage grey(int size, float (*shade)(int x, int y, int size)) {
    TextureImage image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto v = static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(shade(x, y, size)) * 255.0f));
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                           static_cast<std::size_t>(x)) *
                                          4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return image;
}

// Across v: a lit ridge and a shaded furrow; clods of noise along it.
float furrow(int x, int y, int size) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
    const float ridge = std::sin(v * Mathf::PI);
    const float clods = noise(static_cast<float>(x) * 0.5f, static_cast<float>(y) * 0.5f, size / 2, 3);
    return 0.66f + 0.34f * ridge * ridge + (clods - 0.5f) * 0.16f;
}

float tufts(int x, int y, int size) {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float broad = noise(fx / 16.0f, fy / 16.0f, size / 16, 7);
    const float fine = noise(fx / 3.0f, fy / 3.0f, size / 3, 11);
    return 0.86f + (broad - 0.5f) * 0.22f + (fine - 0.5f) * 0.12f;
}

}  // namespace

void RegisterGroundTextures() {
    TextureLibrary& library = TextureLibrary::instance();
    if (library.find(kSoilFurrows)) {
        return;
    }
    library.add(kSoilFurrows, grey(32, furrow));
    library.add(kGrassTufts, grey(96, tufts));
}

}  // namespace content
