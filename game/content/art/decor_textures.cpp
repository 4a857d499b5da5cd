/*
 * Paints the decorative textures in code and adds them to the shared texture library: the pages of
 * a swaying hand and a spinning coin, plus a ring and a glow. The functions that list page names
 * also supply the names used at registration, so callers and the library agree on names and order.
 * Registration must have run before those names can be looked up, and it does its work once.
 */
#include "game/content/art/decor_textures.h"

#include <cmath>

#include "engine/render/sprite_library.h"
#include "engine/render/texture_library.h"

namespace content {

namespace {

constexpr int kHandPages = 12;
constexpr int kCoinPages = 8;
constexpr float kTau = 6.2831853f;

constexpr Color kOutline = Color::hex(0x2B2F36);
constexpr Color kGold = Color::hex(0xE8B923);
constexpr Color kDeepGold = Color::hex(0xB8860B);
constexpr Color kShine = Color::hex(0xFFF1B0);

// Repeat is switched off so that sampling at one border does not bring in colour from the opposite
// one.
void add(const std::string& name, const SpriteBitmap& bitmap) {
    TextureImage image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    image.rgba = bitmap.rgba;
    image.repeat = false;
    TextureLibrary::instance().add(name, std::move(image));
}

// A pointing hand pressing the screen, `dx` across from the middle and tilted by `degrees`. Drawn twice,
// dark and a little larger first, for its outline.
SpriteBitmap paintHand(float dx, float degrees) {
    SpritePainter p(192);
    p.setTransform(degrees, {0.5f, 0.7f}, {dx, 0});
    // Drawn before the hand and centred close to the tip of the long finger, so the finger lies
    // over the ring it presses.
    p.ring({0.44f, 0.2f}, 0.085f, 0.022f, Color(1, 1, 1, 0.8f));
    for (const float grow : {0.018f, 0.0f}) {
        const Color c = grow > 0 ? kOutline : Color::white();
        p.roundedBox({0.52f, 0.63f}, {0.155f + grow, 0.15f + grow}, 0.07f + grow, 0, c);
        p.capsule({0.44f, 0.52f}, {0.44f, 0.22f}, 0.052f + grow, c);
        p.capsule({0.535f, 0.53f}, {0.535f, 0.46f}, 0.05f + grow, c);
        p.capsule({0.615f, 0.55f}, {0.615f, 0.49f}, 0.047f + grow, c);
        p.capsule({0.675f, 0.58f}, {0.675f, 0.54f}, 0.042f + grow, c);
        p.capsule({0.38f, 0.68f}, {0.315f, 0.56f}, 0.05f + grow, c);
        p.roundedBox({0.53f, 0.84f}, {0.15f + grow, 0.05f + grow}, 0.02f + grow, 0,
                     grow > 0 ? kOutline : Color::hex(0x5B7DB1));
    }
    return p.finish();
}

// A coin turned `angle` radians about its upright axis.
SpriteBitmap paintCoin(float angle) {
    SpritePainter p(128);
    // The width follows the cosine of the turn: page 0 has across 1 and rx 0.44, page 2 about 0.71
    // and 0.32, page 4 is edge-on with 0 and 0.04. The constant 0.04 keeps a thin edge visible
    // there.
    const float across = std::abs(std::cos(angle));
    const float rx = 0.04f + 0.4f * across;
    p.ellipse({0.5f, 0.5f}, {rx + 0.05f, 0.47f}, 0, kOutline);
    p.ellipse({0.5f, 0.5f}, {rx + 0.025f, 0.44f}, 0, kDeepGold);
    p.ellipse({0.5f, 0.5f}, {rx, 0.42f}, 0, kGold);
    // The inner rim and the shine are left out when the coin is nearly edge-on. Of the eight pages
    // only page 4 drops them, since pages 3 and 5 still have across at about 0.38.
    if (across > 0.3f) {
        p.ellipse({0.5f, 0.5f}, {rx * 0.7f, 0.3f}, 0, kDeepGold);
        p.ellipse({0.5f, 0.5f}, {rx * 0.62f, 0.27f}, 0, kGold);
        p.capsule({0.5f - rx * 0.18f, 0.38f}, {0.5f - rx * 0.18f, 0.62f}, 0.03f * across + 0.01f, kShine);
    }
    return p.finish();
}

SpriteBitmap paintRing() {
    SpritePainter p(128);
    p.ring({0.5f, 0.5f}, 0.42f, 0.07f, Color::white());
    p.circle({0.5f, 0.5f}, 0.3f, Color(1, 1, 1, 0.25f));
    return p.finish();
}

SpriteBitmap paintGlow() {
    SpritePainter p(128);
    // Stacked soft discs: bright in the middle, fading out to the edge.
    for (int i = 0; i < 10; ++i) {
        // Radii run from 0.48 down to 0.12, so the middle lies under all ten faint discs and the
        // outermost band under just one.
        const float r = 0.48f - 0.04f * static_cast<float>(i);
        p.circle({0.5f, 0.5f}, r, Color(1, 1, 1, 0.09f));
    }
    return p.finish();
}

}  // namespace

std::vector<std::string> steerHintPages() {
    std::vector<std::string> out;
    for (int i = 0; i < kHandPages; ++i) {
        out.push_back("decor_hand_" + std::to_string(i));
    }
    return out;
}

std::vector<std::string> coinSpinPages() {
    std::vector<std::string> out;
    for (int i = 0; i < kCoinPages; ++i) {
        out.push_back("decor_coin_" + std::to_string(i));
    }
    return out;
}

void RegisterDecorTextures() {
    TextureLibrary& textures = TextureLibrary::instance();
    // The ring stands for the whole set: once it is found, nothing is painted again.
    if (textures.find(kDecorRing)) {
        return;
    }
    const std::vector<std::string> hands = steerHintPages();
    for (int i = 0; i < kHandPages; ++i) {
        // One full sine wave over the twelve pages: page 3 is furthest to one side at 0.2 across
        // and -14 degrees, page 9 mirrors it, and page 11 leads back into page 0 without a jump.
        const float s = std::sin(kTau * static_cast<float>(i) / kHandPages);
        add(hands[static_cast<std::size_t>(i)], paintHand(0.2f * s, -14 * s));
    }
    const std::vector<std::string> coins = coinSpinPages();
    for (int i = 0; i < kCoinPages; ++i) {
        // Half a turn: the coin looks the same from both faces.
        add(coins[static_cast<std::size_t>(i)], paintCoin(3.1415927f * static_cast<float>(i) / kCoinPages));
    }
    add(kDecorRing, paintRing());
    add(kDecorGlow, paintGlow());
}

}  // namespace content
