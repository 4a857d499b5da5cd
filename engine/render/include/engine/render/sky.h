#pragma once
// The sky behind a scene: a gradient from the horizon to the zenith, a warm glow about the sun and a layer
// of drifting clouds, drawn only where nothing else was. Its horizon colour is what distant things fade
// into, so the ground meets the sky without a seam.

#include "engine/core/math.h"

struct SkyLook {
    bool enabled = false;  // off: the camera's clear colour, as before
    Color zenith = Color::hex(0x4F8FD6);
    Color horizon = Color::hex(0xCFE3EE);
    // Below the horizon (seen past the world's edge), and the fog's colour.
    Color haze = Color::hex(0xBFD3DA);
    Color sunGlow = Color::hex(0xFFE2B0);
    Color cloudLit = Color::hex(0xFFFFFF);
    Color cloudShade = Color::hex(0xB9C6D6);
    float cloudCover = 0.45f;  // 0 clear, 1 overcast
    float cloudHeight = 120.0f;
    float cloudScale = 0.006f;  // noise cells per metre
    Vector2 wind{3.0f, 1.2f};   // metres a second
};
