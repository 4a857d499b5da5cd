/*
 * Keeps a name bar above each opponent and paints its plate on the CPU. OpponentNameBars walks the
 * match's vehicles every update: it makes a slot's bar when an active head first appears there,
 * moves it, hands the vehicle's colour to the bar's NameTag, and hides the bar once the head is
 * gone. NameTag compares its label and rim with what it last painted and calls PaintNameTag only
 * on a change. The painter lays down rim, panel and letters in that order, since each layer blends
 * over the one before.
 */
#include "game/content/decor/decor_name_bars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/render/font_atlas.h"
#include "engine/ui/text.h"
#include "game/content/art/palette.h"
#include "game/content/decor/decor_helpers.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/match/game_manager.h"
#include "game/vehicles/tractor_movement.h"
#include "game/widgets/decor_random.h"
#include "game/widgets/level_bar.h"

namespace content {

namespace {

// Not quite opaque, so over a solid rim colour the panel keeps 14% of that colour as a tint while
// the result stays fully opaque.
constexpr Color kPlate = Color::hex(0x2B2F36, 0.86f);
constexpr Color kInk = Color::hex(0xF1E6C8);
// The plate's rim is in the opponent's own colour, as its box in the standings is.
Color rimOf(const TractorMovement& vehicle) {
    const auto defs = opponentVehicles();
    const int id = vehicle.tractorId;
    // Ids count from 1, so id 1 reads defs[0]. An id outside the list gets the cream rim.
    if (id >= 1 && id <= static_cast<int>(defs.size())) {
        return defs[static_cast<std::size_t>(id - 1)].livery.body.color;
    }
    return paint::kCream.color;
}

// Turns a signed distance in pixels into a soft edge one pixel wide: -0.5 or less gives 1, 0 gives
// 0.5, and 0.5 or more gives 0.
float coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Over: straight-alpha `src` on top of `dst`.
void blend(std::uint8_t* dst, Color src, float alpha) {
    const float a = src.a * alpha;
    const float da = static_cast<float>(dst[3]) / 255.0f;
    const float outA = a + da * (1 - a);
    // Both layers are fully transparent here; going on would divide by zero below.
    if (outA <= 0) {
        return;
    }
    const float s[3] = {src.r, src.g, src.b};
    for (int k = 0; k < 3; ++k) {
        const float d = static_cast<float>(dst[k]) / 255.0f;
        dst[k] = static_cast<std::uint8_t>(std::lround((s[k] * a + d * da * (1 - a)) / outA * 255.0f));
    }
    dst[3] = static_cast<std::uint8_t>(std::lround(outA * 255.0f));
}

// Signed distance to the outline, negative inside. The box is shrunk by r, measured against, and
// grown back by r, which rounds the corners. At the centre of a 256 x 64 plate hw is 127, hh 31
// and r 26.88, so qy is -4.12 and the result -31, the way to the nearest edge.
float roundedBoxDistance(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::abs(x - cx) - (hw - r);
    const float qy = std::abs(y - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Bilinear lookup. Texel centres lie at half positions, hence the 0.5 taken off; clamped indices
// repeat the border texels. The result keeps the atlas's own scale, on which the painter takes 128
// as a letter's edge.
float sampleAtlas(const FontAtlas& font, float u, float v) {
    const float x = u * static_cast<float>(font.width()) - 0.5f;
    const float y = v * static_cast<float>(font.height()) - 0.5f;
    const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, font.width() - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, font.height() - 1);
    const int x1 = std::min(x0 + 1, font.width() - 1);
    const int y1 = std::min(y0 + 1, font.height() - 1);
    const float fx = std::clamp(x - static_cast<float>(x0), 0.0f, 1.0f);
    const float fy = std::clamp(y - static_cast<float>(y0), 0.0f, 1.0f);
    const auto& px = font.pixels();
    auto at = [&](int xx, int yy) {
        return static_cast<float>(px[static_cast<std::size_t>(yy * font.width() + xx)]);
    };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace

TextureImage PaintNameTag(const std::string& name, Color rim, int width, int height) {
    TextureImage image;
    image.width = width;
    image.height = height;
    image.repeat = false;
    // Starts fully transparent, because blend reads what is already there and the corners outside
    // the outline are left untouched.
    image.rgba.assign(static_cast<std::size_t>(width * height * 4), 0);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float radius = h * 0.42f;
    const float border = std::max(2.0f, h * 0.06f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) + 0.5f;
            const float fy = static_cast<float>(y) + 0.5f;
            const float d =
                roundedBoxDistance(fx, fy, w * 0.5f, h * 0.5f, w * 0.5f - 1, h * 0.5f - 1, radius);
            std::uint8_t* px = &image.rgba[static_cast<std::size_t>((y * width + x) * 4)];
            blend(px, rim, coverage(d));
            // Adding the border to the distance pulls the panel's edge inward, 3.84 pixels on a 64
            // pixel high plate, and leaves the rim showing around it.
            blend(px, kPlate, coverage(d + border));
        }
    }

    const FontAtlas& font = FontAtlas::shared();
    // Without a baked font or a name the plate is still returned, only bare.
    if (!font.baked() || name.empty()) {
        return image;
    }
    TextRun run;
    run.text = name;
    run.color = kInk;
    run.bold = true;
    // Shrinks long names until they fit inside the rim.
    const float room = w - 2 * radius;
    float size = h * 0.56f;
    TextLayout layout;
    for (;;) {
        run.fontSize = static_cast<int>(size);
        layout = LayoutText(font, {&run, 1}, {0, 0, w, h}, 1.0f, TextAnchor::MiddleCenter, 1.0f, false);
        // The floor of 10 ends the loop: a name still too wide at that size is kept as laid out.
        // At height 64 the sizes run 35.84, 32.26, 29.03 and so on, against 202.24 pixels of room.
        if (layout.width <= room || size <= 10) {
            break;
        }
        size *= 0.9f;
    }
    // Distance-field units per painted pixel, for a one-pixel soft edge.
    const float scale = static_cast<float>(FontAtlas::kPadding) / 128.0f * size / FontAtlas::kBakeSize;
    for (const GlyphQuad& q : layout.quads) {
        // The quad is widened to whole pixels and cut at the picture's edges, which keeps writes
        // inside rgba; the tx and ty test then drops pixels whose centres miss the quad.
        const int x0 = std::max(0, static_cast<int>(std::floor(q.x0)));
        const int x1 = std::min(width, static_cast<int>(std::ceil(q.x1)));
        const int y0 = std::max(0, static_cast<int>(std::floor(q.y0)));
        const int y1 = std::min(height, static_cast<int>(std::ceil(q.y1)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float tx = (static_cast<float>(x) + 0.5f - q.x0) / (q.x1 - q.x0);
                const float ty = (static_cast<float>(y) + 0.5f - q.y0) / (q.y1 - q.y0);
                if (tx < 0 || tx > 1 || ty < 0 || ty > 1) {
                    continue;
                }
                const float field = sampleAtlas(font, q.u0 + (q.u1 - q.u0) * tx, q.v0 + (q.v1 - q.v0) * ty);
                const float alpha = std::clamp(0.5f + (field - 128.0f) * scale, 0.0f, 1.0f);
                if (alpha > 0) {
                    blend(&image.rgba[static_cast<std::size_t>((y * width + x) * 4)], kInk, alpha);
                }
            }
        }
    }
    return image;
}

// havePainted_ forces the first painting, even if the label and rim happen to equal the members'
// initial values. A rim changed after this has run is caught at the next update.
void NameTag::LateUpdate() {
    if (!DecorIsWatched()) {
        return;
    }
    const Text* text = label.get();
    GameObject* target = plate.get();
    if (!text || !target || (havePainted_ && text->text() == painted_ && rim == paintedRim_)) {
        return;
    }
    painted_ = text->text();
    paintedRim_ = rim;
    havePainted_ = true;
    TextureLibrary::instance().add(texture, PaintNameTag(painted_, rim));
    if (auto* r = target->GetComponent<MeshRenderer>()) {
        auto material = std::make_shared<Material>(texture, Color(1, 1, 1, 0.99f));
        material->mainTexture = texture;
        r->setMaterials({material});
    }
}

GameObject* OpponentNameBars::bar(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= bars_.size()) {
        return nullptr;
    }
    return bars_[static_cast<std::size_t>(slot)].get();
}

GameObject* OpponentNameBars::makeBar(int slot) {
    GameObject* bar = GameObject::Create("NameBar_" + std::to_string(slot));
    // Stays hidden until LateUpdate has placed it and set its rim.
    bar->SetActive(false);
    bar->AddComponent<LevelBar>();
    auto* label = bar->AddComponent<Text>();
    // A name no other bar of the match has; the standings row shows the same one.
    std::vector<std::string> free;
    // Hidden bars stay in bars_, so their names count as taken too. With sixteen names all in use,
    // slot 17 becomes "Rival 17".
    for (const std::string& n : names) {
        const bool taken = std::any_of(bars_.begin(), bars_.end(), [&n](const Ref<GameObject>& other) {
            const Text* t = other ? other->GetComponent<Text>() : nullptr;
            return t && t->text() == n;
        });
        if (!taken) {
            free.push_back(n);
        }
    }
    label->setText(
        free.empty() ? "Rival " + std::to_string(slot)
                     : free[static_cast<std::size_t>(DecorRandom::Range(0, static_cast<int>(free.size())))]);
    GameObject* plate = GameObject::Create("Plate", bar->transform());
    // The 4 to 1 scale matches the default 256 x 64 picture; change both together or the letters
    // stretch.
    plate->transform()->setLocalScale({2.8f, 0.7f, 1});
    plate->AddComponent<MeshFilter>()->mesh = "decor_name_plate";
    auto* r = plate->AddComponent<MeshRenderer>();
    r->shadowCastingMode = ShadowCastingMode::Off;
    r->receiveShadows = false;
    auto* tag = bar->AddComponent<NameTag>();
    tag->label = label;
    tag->plate = plate;
    // One texture name per slot, so that bars do not replace each other's pictures.
    tag->texture = "name_tag_" + std::to_string(slot);
    // Growing may leave null entries, slot 0 among them, so readers of bars_ must check for null.
    if (static_cast<std::size_t>(slot) >= bars_.size()) {
        bars_.resize(static_cast<std::size_t>(slot) + 1);
    }
    bars_[static_cast<std::size_t>(slot)] = bar;
    return bar;
}

void OpponentNameBars::LateUpdate() {
    const GameManager* match = GameManager::instance.get();
    if (!match) {
        return;
    }
    const auto& vehicles = match->vehicles();
    // Slot 0 is the player's; slots past the vehicles keep their bars hidden.
    const std::size_t slots = std::max(vehicles.size(), bars_.size());
    for (std::size_t slot = 1; slot < slots; ++slot) {
        const TractorMovement* vehicle = slot < vehicles.size() ? vehicles[slot].get() : nullptr;
        const GameObject* head = vehicle ? vehicle->head.get() : nullptr;
        GameObject* b = bar(static_cast<int>(slot));
        if (!head || !head->activeInHierarchy()) {
            if (b && b->activeSelf()) {
                b->SetActive(false);
            }
            continue;
        }
        if (!b) {
            b = makeBar(static_cast<int>(slot));
        }
        b->transform()->setPosition(head->transform()->position() + Vector3{0, height, 0});
        if (auto* tag = b->GetComponent<NameTag>()) {
            // Set on every update, as a replacement vehicle in the same slot may have another
            // tractorId and so another colour.
            tag->rim = rimOf(*vehicle);
        }
        if (!b->activeSelf()) {
            b->SetActive(true);
        }
    }
}

}  // namespace content
