#include "game/content/templates/field_templates.h"
#include "game/data/game_layers.h"

#include "engine/render/mesh_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/content/art/art.h"
#include "game/content/art/model_parts.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/vehicles/food_index.h"

namespace content {

namespace {

// --- crops -------------------------------------------------------------------------------------------------

constexpr bool cropsStayBelowTheEyes() {
    for (const CropKindDef& kind : kCropKinds) {
        if (!(kind.height > 0 && kind.height < kPivotHeight)) {
            return false;
        }
    }
    return true;
}
// Opponents look from the head's pivot, over the crops' tops.
static_assert(cropsStayBelowTheEyes(), "Every crop kind needs a height below the opponents' eye height.");

// Pieces on a ring inside the cell: one in the middle, two on a diagonal, three in a triangle, four in a
// square.
constexpr float kRingRadius = 0.28f;  // times cellSize
constexpr float kSingleFootprint = 0.5f;
constexpr float kGroupFootprint = 0.3f;

// Crops drawn fuller and taller than their boxes, so a field reads from the match camera's height.
constexpr Vector3 kCropDrawScale{1.45f, 1.5f, 1.45f};

// Looks alternate between copies too, so a one-piece kind with two looks shows both across the field.
GameObject* buildCropCopy(const CropKindDef& kind, int copy) {
    // A one-piece copy is its own piece: no extra root object for every crop on the field.
    const bool single = kind.piecesPerTemplate == 1;
    GameObject* root = GameObject::Create(std::string(kind.templateName));
    const CropPieceShape shape = cropPieceShape(kind);
    const Color color = kind.color;
    for (int j = 0; j < kind.piecesPerTemplate; ++j) {
        const int look = kind.firstLook + (copy + j) % kind.lookCount;
        // Named by its look already, as the placer names it; the placer then gives FoodIndex the kind.
        GameObject* piece = single ? root : GameObject::Create(std::to_string(look), root->transform());
        if (single) {
            piece->setName(std::to_string(look));
        }
        piece->transform()->setLocalPosition(cropPieceOffset(kind, j));
        // The piece is scaled to its crop's size, so its unit-sized model and its unit box both fit it.
        piece->transform()->setLocalScale({shape.footprint, shape.height, shape.footprint});
        piece->setTag("Food");
        piece->setLayer(GameLayers::Food);
        addBox(piece, {1, 1, 1}, {0, 0.5f, 0}, true);
        auto* food = piece->AddComponent<Food_Index>();
        food->FoodIndex = look;
        food->color = color;
        food->mesh = MeshLibrary::instance().idOf(kind.mesh);
        food->drawScale = kCropDrawScale;
        food->bedMesh = MeshLibrary::instance().idOf("crop_bed");
        food->bedColor = cropBedColor(kind.name);
        food->bedSize = kind.cellSize * (single ? 1.3f : 0.9f);
    }
    return root;
}

// --- obstacles ---------------------------------------------------------------------------------------------

struct ObstacleDef {
    std::string_view templateName;
    Vector3 solid;      // the box that crashes a sensor, standing on the ground
    float rangeMargin;  // how far around it the crops are cleared and opponents keep away
    std::span<const PartDef> parts;
};

constexpr PartDef kRockParts[] = {
    {"Boulder", "rock", paint::kStone, {0, 0.6f, 0}, {1.9f, 1.3f, 1.7f}, {0, 20, 0}},
    {"Pebble_A", "rock", paint::kStone, {0.9f, 0.2f, 0.7f}, {0.5f, 0.4f, 0.5f}, {0, 65, 0}},
    {"Pebble_B", "rock", paint::kGravel, {-0.8f, 0.15f, -0.8f}, {0.4f, 0.3f, 0.45f}},
};

constexpr PartDef kHayParts[] = {
    {"Bale_L", "cylinder", paint::kHay, {-0.55f, 0.5f, 0}, {1.0f, 1.1f, 1.0f}, {0, 0, 90}},
    {"Bale_R", "cylinder", paint::kHay, {0.55f, 0.5f, 0}, {1.0f, 1.1f, 1.0f}, {0, 0, 90}},
    {"Bale_Top", "cylinder", paint::kHay, {0, 1.3f, 0}, {0.9f, 1.0f, 0.9f}, {0, 0, 90}},
};

constexpr PartDef kScarecrowParts[] = {
    {"Post", "box", paint::kWood, {0, 1.1f, 0}, {0.15f, 2.2f, 0.15f}},
    {"Arms", "box", paint::kWood, {0, 1.6f, 0}, {1.6f, 0.12f, 0.12f}},
    {"Coat", "box", paint::kScarecrowCloth, {0, 1.35f, 0}, {0.6f, 0.8f, 0.35f}},
    {"Head", "sphere", paint::kHay, {0, 2.1f, 0}, {0.4f, 0.4f, 0.4f}},
    {"Hat", "cone", paint::kDarkWood, {0, 2.4f, 0}, {0.55f, 0.35f, 0.55f}},
};

constexpr PartDef kWellParts[] = {
    {"Wall", "cylinder", paint::kStone, {0, 0.4f, 0}, {1.6f, 0.8f, 1.6f}},
    {"Water", "cylinder", paint::kWater, {0, 0.78f, 0}, {1.3f, 0.04f, 1.3f}},
    {"Post_L", "box", paint::kWood, {-0.7f, 1.1f, 0}, {0.12f, 1.4f, 0.12f}},
    {"Post_R", "box", paint::kWood, {0.7f, 1.1f, 0}, {0.12f, 1.4f, 0.12f}},
    {"Roof", "cone", paint::kRoof, {0, 2.0f, 0}, {2.0f, 0.6f, 1.4f}},
    {"Bucket", "cylinder", paint::kSteel, {0, 1.3f, 0}, {0.25f, 0.3f, 0.25f}},
};

constexpr PartDef kStumpParts[] = {
    {"Stump", "cylinder", paint::kBark, {0, 0.45f, 0}, {1.1f, 0.9f, 1.1f}},
    {"Rings", "cylinder", paint::kWood, {0, 0.91f, 0}, {0.95f, 0.02f, 0.95f}},
    {"Root_A", "box", paint::kBark, {0.6f, 0.1f, 0.2f}, {0.6f, 0.2f, 0.25f}, {0, 20, -15}},
    {"Root_B", "box", paint::kBark, {-0.5f, 0.1f, -0.4f}, {0.6f, 0.2f, 0.25f}, {0, 130, -15}},
};

constexpr auto kObstacles = std::to_array<ObstacleDef>({
    {.templateName = "Obstacle_Rock", .solid = {1.8f, 1.3f, 1.6f}, .rangeMargin = 1.0f, .parts = kRockParts},
    {.templateName = "Obstacle_HayBales",
     .solid = {2.2f, 1.8f, 1.1f},
     .rangeMargin = 1.0f,
     .parts = kHayParts},
    {.templateName = "Obstacle_Scarecrow",
     .solid = {0.8f, 2.4f, 0.8f},
     .rangeMargin = 1.2f,
     .parts = kScarecrowParts},
    {.templateName = "Obstacle_Well", .solid = {1.7f, 2.2f, 1.7f}, .rangeMargin = 1.0f, .parts = kWellParts},
    {.templateName = "Obstacle_Stump",
     .solid = {1.2f, 1.0f, 1.2f},
     .rangeMargin = 1.0f,
     .parts = kStumpParts},
});

GameObject* buildObstacle(const ObstacleDef& def) {
    GameObject* root = GameObject::Create(std::string(def.templateName));
    root->setTag("Obstacle");
    // Static colliders never meet static crops; on a body its range finds the crops planted under it.
    root->AddComponent<Rigidbody>()->isKinematic = true;
    addBox(root, def.solid, {0, def.solid.y * 0.5f, 0});

    GameObject* range = makeEmpty("Range", root->transform());
    range->setTag("ObstacleRange");
    const Vector3 zone{def.solid.x + 2 * def.rangeMargin, def.solid.y, def.solid.z + 2 * def.rangeMargin};
    addBox(range, zone, {0, zone.y * 0.5f, 0}, true);

    GameObject* model = makeEmpty("Model", root->transform());
    for (const PartDef& part : def.parts) {
        makePart(model->transform(), part);
    }
    return root;
}

// --- carts -------------------------------------------------------------------------------------------------

GameObject* buildLoadCart(int look) {
    const CropKindDef* kind = cropKindByLook(look);
    const Paint load{kind->name, kind->color};
    // A kind's second look rides in sacks rather than loose.
    const std::string_view mesh = look == kind->firstLook ? "heap" : "sacks";
    GameObject* cart = BuildCart(kLoadCart, paint::kWood, paint::kDarkWood, &load, mesh);
    cart->setName(cartTemplateName(look));
    return cart;
}

// --- markers -----------------------------------------------------------------------------------------------

// The turn markers are for the player's turn sensors only: on "Ignore Raycast", opponents never see them.
void buildMarker(Transform* parent, const MarkerVolume& m) {
    GameObject* g = makeEmpty(std::string(m.tag), parent, m.center);
    g->setTag(m.tag);
    g->setLayer(Layers::IgnoreRaycast);
    addBox(g, m.size, {}, true);
}

}  // namespace

Color cropBedColor(std::string_view kind) {
    // Each kind its own hue from the match camera, set apart from the others it shares a field with and from
    // every soil; near its icon's colour where that allows (corn and sunflower share a yellow, pumpkins show
    // their fruit over dark leaves).
    static constexpr std::pair<std::string_view, std::uint32_t> kBeds[] = {
        {"wheat", 0xC8964A},   {"corn", 0x8CB23A},       {"carrot", 0xE86A2A}, {"pumpkin", 0x2F7A2A},
        {"cabbage", 0x9CC9A0}, {"sunflower", 0xF2C419},  {"tomato", 0xB8262E}, {"lettuce", 0x5EE07A},
        {"potato", 0x6F8F80},  {"strawberry", 0xE26A8A},
    };
    for (const auto& [name, rgb] : kBeds) {
        if (name == kind) {
            return Color::hex(rgb);
        }
    }
    return Color::hex(0x4E8A2E);
}

CropPieceShape cropPieceShape(const CropKindDef& kind) {
    const float share = kind.piecesPerTemplate == 1 ? kSingleFootprint : kGroupFootprint;
    return {kind.cellSize * share, kind.height};
}

Vector3 cropPieceOffset(const CropKindDef& kind, int piece) {
    if (kind.piecesPerTemplate <= 1) {
        return {};
    }
    const float n = static_cast<float>(kind.piecesPerTemplate);
    // Two and four sit on the diagonals, three point their tip ahead.
    const float start = kind.piecesPerTemplate == 3 ? Mathf::PI * 0.5f : Mathf::PI * 0.25f;
    const float a = start + 2.0f * Mathf::PI * static_cast<float>(piece) / n;
    const float r = kRingRadius * kind.cellSize;
    return {r * std::cos(a), 0, r * std::sin(a)};
}

GameObject* BuildCrop(const CropKindDef& kind) {
    return buildCropCopy(kind, 0);
}

std::string cartTemplateName(int look) {
    return "Cart_" + std::to_string(look);
}

std::vector<std::string> cartTemplateNames() {
    std::vector<std::string> out;
    for (int look = 1; look <= kCropLookCount; ++look) {
        out.push_back(cartTemplateName(look));
    }
    return out;
}

std::vector<std::string> obstacleTemplateNames() {
    std::vector<std::string> out;
    for (const ObstacleDef& def : kObstacles) {
        out.emplace_back(def.templateName);
    }
    return out;
}

void RegisterFieldTemplates() {
    RegisterArt();
    for (const CropKindDef& kind : kCropKinds) {
        // Copies count themselves, so the looks take turns across the field.
        auto copies = std::make_shared<int>(0);
        const CropKindDef* k = &kind;
        Templates::Register(std::string(kind.templateName),
                            [k, copies] { return buildCropCopy(*k, (*copies)++); });
    }
    for (int look = 1; look <= kCropLookCount; ++look) {
        Templates::Register(cartTemplateName(look), [look] { return buildLoadCart(look); });
    }
    for (const ObstacleDef& def : kObstacles) {
        const ObstacleDef* d = &def;
        Templates::Register(std::string(def.templateName), [d] { return buildObstacle(*d); });
    }
    Templates::Register(std::string(kCrashEffectTemplate), [] { return BuildCrashEffect(); });
}

std::vector<std::string> fieldTemplateNames() {
    std::vector<std::string> out;
    for (const CropKindDef& kind : kCropKinds) {
        out.emplace_back(kind.templateName);
    }
    for (const std::string& name : cartTemplateNames()) {
        out.push_back(name);
    }
    for (const std::string& name : obstacleTemplateNames()) {
        out.push_back(name);
    }
    out.emplace_back(kCrashEffectTemplate);
    return out;
}

void BuildTurnMarkers(Transform* parent, const FieldRect& field) {
    for (const MarkerVolume& m : turnMarkers(field)) {
        buildMarker(parent, m);
    }
}

}  // namespace content
