// The sprites the engine ships: exact shapes for panels and bars, and icons painted in code.

#include <cmath>
#include <vector>

#include "engine/render/sprite_library.h"

namespace {

// Pixels along a side of the square bitmap that paintIcon() asks for. The shapes below are placed
// in a 0 to 1 square instead, so this can change without touching them.
constexpr int kIconSize = 128;
// Coloured icons get a dark, friendly outline, like stickers.
constexpr Color kInk = Color::hex(0x3A2616, 0.9f);
constexpr float kInkWidth = 0.028f;
constexpr Color kWhite = Color::white();

Color hex(std::uint32_t rgb) {
    return Color::hex(rgb);
}

// --- coloured ui icons -----------------------------------------------------------------------------------

std::vector<Vector2> starPoints(Vector2 c, float outer, float inner) {
    std::vector<Vector2> pts;
    for (int k = 0; k < 10; ++k) {
        const float r = k % 2 ? inner : outer;
        const float a = (36.0f * static_cast<float>(k) - 90.0f) * Mathf::Deg2Rad;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

void star(SpritePainter& p) {
    p.polygon(starPoints({0.5f, 0.53f}, 0.44f, 0.19f), hex(0xF6C12B));
    p.polygon(starPoints({0.5f, 0.53f}, 0.3f, 0.13f), hex(0xFBD85A));
}

// Later shapes cover earlier ones, so the handles' rings come first and the cup hides their inner
// halves; the light facet has to follow the cup.
void trophy(SpritePainter& p) {
    const Color gold = hex(0xF2B631), light = hex(0xFAD25E);
    p.ring({0.25f, 0.35f}, 0.1f, 0.05f, gold);
    p.ring({0.75f, 0.35f}, 0.1f, 0.05f, gold);
    p.polygon({{0.25f, 0.16f}, {0.75f, 0.16f}, {0.7f, 0.45f}, {0.56f, 0.6f}, {0.44f, 0.6f}, {0.3f, 0.45f}},
              gold);
    p.polygon({{0.33f, 0.2f}, {0.45f, 0.2f}, {0.42f, 0.42f}, {0.36f, 0.38f}}, light);
    p.roundedBox({0.5f, 0.68f}, {0.05f, 0.1f}, 0.02f, 0, gold);
    p.roundedBox({0.5f, 0.83f}, {0.2f, 0.06f}, 0.03f, 0, hex(0x9A5B2A));
}

// Two overlapping circles make the lobes and the polygon, whose upper edge lies inside them,
// closes the point below. The half-transparent ellipse goes last as a highlight.
void heart(SpritePainter& p) {
    p.circle({0.34f, 0.38f}, 0.2f, hex(0xE84A5F));
    p.circle({0.66f, 0.38f}, 0.2f, hex(0xE84A5F));
    p.polygon({{0.15f, 0.45f}, {0.5f, 0.45f}, {0.85f, 0.45f}, {0.5f, 0.86f}}, hex(0xE84A5F));
    p.ellipse({0.3f, 0.32f}, {0.07f, 0.045f}, -35, Color::hex(0xFFFFFF, 0.55f));
}

// --- white ui glyphs (the image's colour tints them) ------------------------------------------------------

void play(SpritePainter& p) {
    p.polygon({{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}}, kWhite);
}

void pause(SpritePainter& p) {
    p.roundedBox({0.34f, 0.5f}, {0.09f, 0.3f}, 0.04f, 0, kWhite);
    p.roundedBox({0.66f, 0.5f}, {0.09f, 0.3f}, 0.04f, 0, kWhite);
}

void home(SpritePainter& p) {
    p.polygon({{0.5f, 0.14f}, {0.9f, 0.5f}, {0.1f, 0.5f}}, kWhite);
    p.roundedBox({0.5f, 0.66f}, {0.28f, 0.2f}, 0.03f, 0, kWhite);
    // The door is cut out of the wall instead of painted, so whatever lies behind the icon shows
    // through. Erasing is a state of the painter: it has to be switched off again, or later shapes
    // would cut too.
    p.setErase(true);
    p.roundedBox({0.5f, 0.76f}, {0.08f, 0.12f}, 0.03f, 0, kWhite);
    p.setErase(false);
}

void gear(SpritePainter& p) {
    // Each bar runs through the centre and sticks out on both sides, so eight of them at 22.5
    // degree steps cover half a turn and give sixteen teeth. The disc then fills the gaps between
    // them near the middle.
    for (int k = 0; k < 8; ++k) {
        p.roundedBox({0.5f, 0.5f}, {0.07f, 0.4f}, 0.03f, 22.5f * static_cast<float>(k), kWhite);
    }
    p.circle({0.5f, 0.5f}, 0.3f, kWhite);
    p.setErase(true);
    p.circle({0.5f, 0.5f}, 0.13f, kWhite);
    p.setErase(false);
}

// The arc from 180 to 360 degrees is the upper half, as y grows downward. Its ends sit at 0.5 -
// 0.17 = 0.33 and 0.5 + 0.17 = 0.67, where the two capsules carry it down into the body; their
// radius 0.035 is half the arc's 0.07 width.
void lock(SpritePainter& p) {
    p.arc({0.5f, 0.42f}, 0.17f, 0.07f, 180, 360, kWhite);
    p.capsule({0.33f, 0.42f}, {0.33f, 0.5f}, 0.035f, kWhite);
    p.capsule({0.67f, 0.42f}, {0.67f, 0.5f}, 0.035f, kWhite);
    p.roundedBox({0.5f, 0.66f}, {0.28f, 0.22f}, 0.06f, 0, kWhite);
}

void clock(SpritePainter& p) {
    p.ring({0.5f, 0.5f}, 0.36f, 0.08f, kWhite);
    p.capsule({0.5f, 0.5f}, {0.5f, 0.28f}, 0.04f, kWhite);
    p.capsule({0.5f, 0.5f}, {0.66f, 0.58f}, 0.04f, kWhite);
}

void check(SpritePainter& p) {
    p.capsule({0.2f, 0.52f}, {0.42f, 0.74f}, 0.07f, kWhite);
    p.capsule({0.42f, 0.74f}, {0.82f, 0.28f}, 0.07f, kWhite);
}

void close(SpritePainter& p) {
    p.capsule({0.25f, 0.25f}, {0.75f, 0.75f}, 0.07f, kWhite);
    p.capsule({0.75f, 0.25f}, {0.25f, 0.75f}, 0.07f, kWhite);
}

void plus(SpritePainter& p) {
    p.capsule({0.5f, 0.2f}, {0.5f, 0.8f}, 0.07f, kWhite);
    p.capsule({0.2f, 0.5f}, {0.8f, 0.5f}, 0.07f, kWhite);
}

void arrowLeft(SpritePainter& p) {
    p.capsule({0.62f, 0.2f}, {0.32f, 0.5f}, 0.08f, kWhite);
    p.capsule({0.32f, 0.5f}, {0.62f, 0.8f}, 0.08f, kWhite);
}

// The mirror image of arrowLeft(), with x replaced by 1 - x: 0.62 becomes 0.38 and 0.32 becomes
// 0.68. Change the two together.
void arrowRight(SpritePainter& p) {
    p.capsule({0.38f, 0.2f}, {0.68f, 0.5f}, 0.08f, kWhite);
    p.capsule({0.68f, 0.5f}, {0.38f, 0.8f}, 0.08f, kWhite);
}

// The part shared by soundOn() and soundOff(). It has no row of its own in kIcons, and it stays
// left of x = 0.5 to leave room for the waves or the cross.
void speaker(SpritePainter& p) {
    p.polygon({{0.12f, 0.38f}, {0.28f, 0.38f}, {0.5f, 0.18f}, {0.5f, 0.82f}, {0.28f, 0.62f}, {0.12f, 0.62f}},
              kWhite);
}

void soundOn(SpritePainter& p) {
    speaker(p);
    p.arc({0.5f, 0.5f}, 0.17f, 0.06f, -45, 45, kWhite);
    p.arc({0.5f, 0.5f}, 0.32f, 0.06f, -50, 50, kWhite);
}

void soundOff(SpritePainter& p) {
    speaker(p);
    p.capsule({0.62f, 0.38f}, {0.86f, 0.62f}, 0.045f, kWhite);
    p.capsule({0.86f, 0.38f}, {0.62f, 0.62f}, 0.045f, kWhite);
}

void music(SpritePainter& p) {
    p.ellipse({0.32f, 0.74f}, {0.12f, 0.09f}, -20, kWhite);
    p.ellipse({0.72f, 0.66f}, {0.12f, 0.09f}, -20, kWhite);
    p.capsule({0.42f, 0.72f}, {0.42f, 0.22f}, 0.035f, kWhite);
    p.capsule({0.82f, 0.64f}, {0.82f, 0.14f}, 0.035f, kWhite);
    p.polygon({{0.39f, 0.18f}, {0.85f, 0.08f}, {0.85f, 0.22f}, {0.39f, 0.32f}}, kWhite);
}

void video(SpritePainter& p) {
    p.roundedBox({0.42f, 0.5f}, {0.3f, 0.22f}, 0.06f, 0, kWhite);
    p.polygon({{0.7f, 0.5f}, {0.92f, 0.3f}, {0.92f, 0.7f}}, kWhite);
}

// The links are painted before the dots, which cover the links' ends.
void share(SpritePainter& p) {
    p.capsule({0.3f, 0.5f}, {0.7f, 0.26f}, 0.035f, kWhite);
    p.capsule({0.3f, 0.5f}, {0.7f, 0.74f}, 0.035f, kWhite);
    p.circle({0.3f, 0.5f}, 0.12f, kWhite);
    p.circle({0.7f, 0.26f}, 0.12f, kWhite);
    p.circle({0.7f, 0.74f}, 0.12f, kWhite);
}

// One row of the icon table: the name it is registered under, the function that paints it, and
// whether paintIcon() adds the dark outline.
struct Icon {
    const char* name;
    void (*paint)(SpritePainter&);
    bool outlined;
};

// A new icon needs a painter above and a row here; registerAll() picks it up from the table. The
// coloured icons take the outline; the white glyphs go without, since a tint would colour the ink
// as well.
constexpr Icon kIcons[] = {
    {"icon_star", star, true},
    {"icon_trophy", trophy, true},
    {"icon_heart", heart, true},
    {"icon_play", play, false},
    {"icon_pause", pause, false},
    {"icon_home", home, false},
    {"icon_gear", gear, false},
    {"icon_lock", lock, false},
    {"icon_clock", clock, false},
    {"icon_check", check, false},
    {"icon_close", close, false},
    {"icon_plus", plus, false},
    {"icon_arrow_left", arrowLeft, false},
    {"icon_arrow_right", arrowRight, false},
    {"icon_sound_on", soundOn, false},
    {"icon_sound_off", soundOff, false},
    {"icon_music", music, false},
    {"icon_video", video, false},
    {"icon_share", share, false},
};

}  // namespace

// Shapes are stored as parameters, while icons are painted to bitmaps during this call, so its
// cost grows with the icon table.
void BuiltInSprites::registerAll(SpriteLibrary& library) {
    using Form = SpriteShape::Form;
    library.addShape("square", {Form::RoundedRect, 0, 0});
    library.addShape("panel", {Form::RoundedRect, 6, 0});
    library.addShape("rounded_panel", {Form::RoundedRect, 14, 0});
    library.addShape("pill", {Form::RoundedRect, -1, 0});
    // A second name for the same shape, so a change to the pill changes the bar too.
    library.alias("bar", "pill");
    library.addShape("circle", {Form::Ellipse, 0, 0});
    library.addShape("ring", {Form::Ellipse, 0, 5});
    library.addShape("frame", {Form::RoundedRect, 14, 3});
    library.addShape("pill_frame", {Form::RoundedRect, -1, 3});
    for (const Icon& icon : kIcons) {
        library.addBitmap(icon.name, BuiltInSprites::paintIcon(icon.paint, icon.outlined));
    }
}

// Gives each icon a fresh painter, so neither pixels nor the erase state carry over from one to
// the next. The outline comes after painting because it is drawn around what is already there, and
// before finish() turns the result into the bitmap.
SpriteBitmap BuiltInSprites::paintIcon(void (*paint)(SpritePainter&), bool outlined) {
    SpritePainter p(kIconSize);
    paint(p);
    if (outlined) {
        p.outline(kInkWidth, kInk);
    }
    return p.finish();
}
