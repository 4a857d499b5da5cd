#include "game/content/art/sky_looks.h"

#include <array>

namespace content {

namespace {

struct AirLook {
    Color zenith, horizon, haze, glow;
    float cover;
    Color cloudShade;
    Color ambientSky, ambientGround;
    float fogStart, fogEnd;
};

constexpr std::array<AirLook, 10> kAir{{
    // Spring: clear blue, a few fair-weather clouds, the haze a soft blue-white.
    {Color::hex(0x3F86D8), Color::hex(0xCDE4F2), Color::hex(0xBCD5E2), Color::hex(0xFFE7B8), 0.38f,
     Color::hex(0xB4C4D8), Color::hex(0xB3CBE6), Color::hex(0x7A6A52), 70, 330},
    // First snow: pale and cold, more cloud.
    {Color::hex(0x7C9FC4), Color::hex(0xDCE6EE), Color::hex(0xD0DBE3), Color::hex(0xFFF0DA), 0.6f,
     Color::hex(0xAEB9C6), Color::hex(0xC8D6E6), Color::hex(0x8A8C92), 55, 280},
    // Rainy: low grey overcast.
    {Color::hex(0x6E7E8E), Color::hex(0xB6C0C8), Color::hex(0xA8B2BA), Color::hex(0xE0DCCF), 0.85f,
     Color::hex(0x8D98A3), Color::hex(0xA9B4C0), Color::hex(0x5E5648), 45, 240},
    // High summer: deep blue, warm haze.
    {Color::hex(0x2F78D0), Color::hex(0xD6E6EE), Color::hex(0xD3DCD6), Color::hex(0xFFE2A8), 0.28f,
     Color::hex(0xB8C6D8), Color::hex(0xB8CEE4), Color::hex(0x84704E), 80, 360},
    // Dry spell: bleached sky, dust in the air.
    {Color::hex(0x6D9CCB), Color::hex(0xE6DCC4), Color::hex(0xD8CBAE), Color::hex(0xFFDDA0), 0.22f,
     Color::hex(0xC9C0AE), Color::hex(0xC7CCD2), Color::hex(0x8C7452), 55, 280},
    // Orchard: soft blue, puffy clouds.
    {Color::hex(0x4A8CD6), Color::hex(0xD2E6F0), Color::hex(0xC3D9E0), Color::hex(0xFFE9C0), 0.48f,
     Color::hex(0xB2C2D6), Color::hex(0xB6CEE6), Color::hex(0x74694E), 70, 330},
    // Deep winter: white-grey overcast.
    {Color::hex(0x8FA6BE), Color::hex(0xE4EAEF), Color::hex(0xD9E0E6), Color::hex(0xFFF2E0), 0.72f,
     Color::hex(0xB3BCC6), Color::hex(0xD0DCE8), Color::hex(0x9296A0), 50, 260},
    // Autumn rain: warm grey.
    {Color::hex(0x76808A), Color::hex(0xC4C2BA), Color::hex(0xB3B0A6), Color::hex(0xF0D8B0), 0.8f,
     Color::hex(0x958F88), Color::hex(0xB0B2B4), Color::hex(0x6A5840), 45, 240},
    // Harvest moon: late golden light, a rosy horizon.
    {Color::hex(0x3D6FB8), Color::hex(0xF2D2A8), Color::hex(0xE0C4A0), Color::hex(0xFFC88A), 0.35f,
     Color::hex(0xC8A8A0), Color::hex(0xC4C0CC), Color::hex(0x86684A), 60, 300},
    // Drought: a yellow-brown haze.
    {Color::hex(0x8AA3B8), Color::hex(0xE8D6B0), Color::hex(0xDCC69C), Color::hex(0xFFD690), 0.15f,
     Color::hex(0xCDBFA4), Color::hex(0xD0CCC4), Color::hex(0x94764E), 50, 260},
}};

const AirLook& air(int level) {
    return kAir[level >= 0 && level < static_cast<int>(kAir.size()) ? static_cast<std::size_t>(level) : 0];
}

}  // namespace

SkyLook levelSky(int level) {
    const AirLook& a = air(level);
    SkyLook sky;
    sky.enabled = true;
    sky.zenith = a.zenith;
    sky.horizon = a.horizon;
    sky.haze = a.haze;
    sky.sunGlow = a.glow;
    sky.cloudCover = a.cover;
    sky.cloudShade = a.cloudShade;
    return sky;
}

void ApplyLevelLight(int level, bool menu) {
    const AirLook& a = air(level);
    RenderEnvironment& env = RenderWorld::environment();
    env.sky = levelSky(level);
    env.ambientSky = a.ambientSky;
    env.ambientGround = a.ambientGround;
    env.fogStart = menu ? a.fogStart * 1.6f : a.fogStart;
    env.fogEnd = menu ? a.fogEnd * 1.4f : a.fogEnd;
}

}  // namespace content
