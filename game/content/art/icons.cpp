#include <cmath>

#include "engine/render/sprite_library.h"
#include "game/content/art/art.h"

namespace {

Color hex(std::uint32_t rgb) {
    return Color::hex(rgb);
}

// --- crops -----------------------------------------------------------------------------------------------

void wheatEar(SpritePainter& p) {
    const Color stalk = hex(0xC8952E), grain = hex(0xF0C75A), shadow = hex(0xD9A441);
    p.capsule({0.5f, 0.93f}, {0.5f, 0.3f}, 0.022f, stalk);
    for (int k = 0; k < 5; ++k) {
        const float y = 0.64f - 0.085f * static_cast<float>(k);
        p.ellipse({0.445f, y}, {0.045f, 0.075f}, -28, k % 2 ? grain : shadow);
        p.ellipse({0.555f, y}, {0.045f, 0.075f}, 28, k % 2 ? shadow : grain);
    }
    p.ellipse({0.5f, 0.2f}, {0.04f, 0.075f}, 0, grain);
}

void wheat(SpritePainter& p) {
    p.setTransform(-24, {0.5f, 0.95f}, {-0.03f, 0});
    wheatEar(p);
    p.setTransform(24, {0.5f, 0.95f}, {0.03f, 0});
    wheatEar(p);
    p.resetTransform();
    wheatEar(p);
}

void corn(SpritePainter& p) {
    p.roundedBox({0.5f, 0.45f}, {0.15f, 0.3f}, 0.15f, 8, hex(0xF4C822));
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float x = 0.44f + 0.06f * static_cast<float>(col) + 0.012f * static_cast<float>(row) * 0.7f;
            const float y = 0.25f + 0.075f * static_cast<float>(row);
            p.circle({x, y}, 0.022f, hex(0xFBE26A));
        }
    }
    p.polygon({{0.5f, 0.93f}, {0.3f, 0.8f}, {0.22f, 0.45f}, {0.3f, 0.33f}, {0.38f, 0.6f}, {0.52f, 0.78f}},
              hex(0x5FA83A));
    p.polygon({{0.5f, 0.93f}, {0.7f, 0.82f}, {0.8f, 0.5f}, {0.72f, 0.36f}, {0.64f, 0.62f}, {0.48f, 0.8f}},
              hex(0x4C9130));
}

void carrot(SpritePainter& p) {
    p.ellipse({0.44f, 0.2f}, {0.06f, 0.14f}, -30, hex(0x4FA83A));
    p.ellipse({0.56f, 0.18f}, {0.06f, 0.15f}, 25, hex(0x5FBF45));
    p.ellipse({0.5f, 0.16f}, {0.05f, 0.15f}, 0, hex(0x4A9A34));
    p.polygon({{0.32f, 0.32f}, {0.68f, 0.32f}, {0.54f, 0.88f}, {0.5f, 0.92f}, {0.46f, 0.88f}}, hex(0xF07B23));
    p.roundedBox({0.5f, 0.33f}, {0.19f, 0.04f}, 0.04f, 0, hex(0xF58B35));
    for (int k = 0; k < 3; ++k) {
        const float y = 0.45f + 0.12f * static_cast<float>(k);
        p.capsule({0.42f + 0.03f * static_cast<float>(k), y}, {0.5f, y + 0.015f}, 0.01f, hex(0xC95E16));
    }
}

void pumpkin(SpritePainter& p) {
    const Color a = hex(0xF08A24), b = hex(0xE0741A), c = hex(0xF59E3D);
    p.ellipse({0.3f, 0.58f}, {0.2f, 0.27f}, 0, b);
    p.ellipse({0.7f, 0.58f}, {0.2f, 0.27f}, 0, b);
    p.ellipse({0.5f, 0.58f}, {0.22f, 0.3f}, 0, a);
    p.ellipse({0.5f, 0.56f}, {0.07f, 0.24f}, 0, c);
    p.roundedBox({0.5f, 0.25f}, {0.04f, 0.08f}, 0.02f, 12, hex(0x6B8E2E));
    p.ellipse({0.62f, 0.24f}, {0.1f, 0.05f}, -20, hex(0x5FA83A));
}

void cabbage(SpritePainter& p) {
    p.circle({0.5f, 0.55f}, 0.36f, hex(0x7DBA4C));
    p.ellipse({0.5f, 0.5f}, {0.26f, 0.24f}, 0, hex(0x9CCF62));
    p.ellipse({0.52f, 0.46f}, {0.16f, 0.15f}, 0, hex(0xB9E07D));
    p.capsule({0.5f, 0.85f}, {0.5f, 0.6f}, 0.012f, hex(0xDFF0B0));
    p.capsule({0.3f, 0.72f}, {0.45f, 0.6f}, 0.01f, hex(0xDFF0B0));
    p.capsule({0.7f, 0.72f}, {0.55f, 0.6f}, 0.01f, hex(0xDFF0B0));
}

void sunflower(SpritePainter& p) {
    for (int k = 0; k < 12; ++k) {
        const float a = 30.0f * static_cast<float>(k);
        const float r = a * Mathf::Deg2Rad;
        p.ellipse({0.5f + 0.26f * std::cos(r), 0.5f + 0.26f * std::sin(r)}, {0.13f, 0.06f}, a,
                  k % 2 ? hex(0xF7C815) : hex(0xFBD83A));
    }
    p.circle({0.5f, 0.5f}, 0.17f, hex(0x6B3F1D));
    for (int k = 0; k < 8; ++k) {
        const float r = 45.0f * static_cast<float>(k) * Mathf::Deg2Rad;
        p.circle({0.5f + 0.09f * std::cos(r), 0.5f + 0.09f * std::sin(r)}, 0.02f, hex(0x4A2A12));
    }
    p.circle({0.5f, 0.5f}, 0.03f, hex(0x4A2A12));
}

void tomato(SpritePainter& p) {
    p.ellipse({0.5f, 0.57f}, {0.36f, 0.32f}, 0, hex(0xE0392B));
    p.ellipse({0.38f, 0.47f}, {0.08f, 0.05f}, -30, Color::hex(0xFFFFFF, 0.55f));
    std::vector<Vector2> star;
    for (int k = 0; k < 10; ++k) {
        const float r = (k % 2 ? 0.05f : 0.16f);
        const float a = (36.0f * static_cast<float>(k) - 90.0f) * Mathf::Deg2Rad;
        star.push_back({0.5f + r * std::cos(a), 0.3f + r * std::sin(a) * 0.6f});
    }
    p.polygon(star, hex(0x4C9A2A));
    p.capsule({0.5f, 0.3f}, {0.53f, 0.16f}, 0.02f, hex(0x3F8024));
}

void lettuce(SpritePainter& p) {
    for (int k = 0; k < 9; ++k) {
        const float a = (40.0f * static_cast<float>(k)) * Mathf::Deg2Rad;
        p.circle({0.5f + 0.24f * std::cos(a), 0.55f + 0.22f * std::sin(a)}, 0.14f, hex(0x8ED957));
    }
    p.circle({0.5f, 0.55f}, 0.26f, hex(0xA6E26A));
    p.circle({0.5f, 0.52f}, 0.14f, hex(0xC4EE8C));
    p.capsule({0.5f, 0.72f}, {0.5f, 0.45f}, 0.012f, hex(0xE9F8C9));
}

void potato(SpritePainter& p) {
    p.ellipse({0.5f, 0.55f}, {0.36f, 0.25f}, -18, hex(0xC09158));
    p.ellipse({0.44f, 0.5f}, {0.22f, 0.12f}, -18, hex(0xD0A46C));
    for (Vector2 e :
         {Vector2{0.32f, 0.6f}, Vector2{0.55f, 0.45f}, Vector2{0.66f, 0.6f}, Vector2{0.45f, 0.68f}}) {
        p.circle(e, 0.022f, hex(0x8A6236));
    }
}

void strawberry(SpritePainter& p) {
    p.polygon({{0.22f, 0.38f}, {0.5f, 0.3f}, {0.78f, 0.38f}, {0.74f, 0.6f}, {0.5f, 0.92f}, {0.26f, 0.6f}},
              hex(0xE2334C));
    p.ellipse({0.5f, 0.48f}, {0.28f, 0.16f}, 0, hex(0xE2334C));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col <= 3 - row / 2; ++col) {
            const float w = 0.36f - 0.08f * static_cast<float>(row);
            const float x =
                0.5f - w / 2 + w * static_cast<float>(col) / std::max(1.0f, static_cast<float>(3 - row / 2));
            p.ellipse({x, 0.45f + 0.11f * static_cast<float>(row)}, {0.012f, 0.02f}, 0, hex(0xFBE07A));
        }
    }
    for (int k = 0; k < 5; ++k) {
        const float a = -90.0f + 36.0f * static_cast<float>(k - 2);
        const float r = a * Mathf::Deg2Rad;
        p.ellipse({0.5f + 0.12f * std::cos(r), 0.31f + 0.07f * std::sin(r)}, {0.1f, 0.035f}, a,
                  hex(0x4CA334));
    }
}

// --- money ----------------------------------------------------------------------------------------------

void coin(SpritePainter& p) {
    p.circle({0.5f, 0.5f}, 0.42f, hex(0xE3A21A));
    p.circle({0.5f, 0.47f}, 0.38f, hex(0xF7C843));
    p.ring({0.5f, 0.47f}, 0.29f, 0.03f, hex(0xE3A21A));
    p.roundedBox({0.5f, 0.47f}, {0.06f, 0.17f}, 0.05f, 0, hex(0xE3A21A));
    p.ellipse({0.36f, 0.32f}, {0.07f, 0.04f}, -40, Color::hex(0xFFFFFF, 0.6f));
}

struct Icon {
    const char* name;
    void (*paint)(SpritePainter&);
};

constexpr Icon kIcons[] = {
    {"icon_wheat", wheat},           {"icon_corn", corn},       {"icon_carrot", carrot},
    {"icon_pumpkin", pumpkin},       {"icon_cabbage", cabbage}, {"icon_sunflower", sunflower},
    {"icon_tomato", tomato},         {"icon_lettuce", lettuce}, {"icon_potato", potato},
    {"icon_strawberry", strawberry}, {"icon_coin", coin},
};

}  // namespace

namespace content {

void RegisterIcons(SpriteLibrary& library) {
    for (const Icon& icon : kIcons) {
        library.addBitmap(icon.name, BuiltInSprites::paintIcon(icon.paint, true));
    }
}

}  // namespace content
