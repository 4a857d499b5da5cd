/*
 * Builds the farm around the crops from simple painted meshes, in two independent passes. The
 * shared pass lays one ground slab wide enough for the union of all fields, then the closed gate,
 * road and farmyard. The level pass makes one hidden group per level, taking meshes and colours
 * from a theme table and dimensions from that level's field. The passes meet at the near fence,
 * where each level leaves a gap that the shared gate bar fills, so both must agree on its place.
 * Boxes are added here to the ground, gate and fences; the rest is placed as decoration.
 */
#include "game/content/templates/scenery.h"
#include "game/data/game_layers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/renderer.h"
#include "game/content/art/ground_textures.h"
#include "game/content/art/model_parts.h"
#include "game/content/templates/field_layout.h"
#include "game/content/templates/scatter.h"

namespace content {

namespace {

namespace p = paint;

// A target length, not an exact one: each line rounds to a whole number of segments and stretches
// them to fit.
constexpr float kFenceSegment = 10.0f;
// The near fence's gate, where the farm track comes in.
constexpr float kGateMinX = 497.0f;
// The gap is 6 wide around x = 500. The gate bar and farm track repeat those numbers as literals,
// so move them together.
constexpr float kGateMaxX = 503.0f;
// Must exceed the reach of the level scenery: the outermost trees stand up to 4 + 14 = 18 units
// from their field.
constexpr float kGroundMargin = 90.0f;
constexpr float kFurrowSpacing = 1.1f;
constexpr float kGrassTile = 7.0f;

// One box covers the whole line while the drawn fence is split into segments. Lines must run along
// x or z: a slanted one would be laid flat along its longer axis at its full length. The end
// points' height does not raise the fence, which is put at y = 0.
void buildFenceLine(Transform* parent, const std::string& name, Vector3 from, Vector3 to) {
    const Vector3 span = to - from;
    const float length = span.magnitude();
    const Vector3 mid = (from + to) * 0.5f;
    const bool alongX = std::abs(span.x) >= std::abs(span.z);
    GameObject* fence = makeEmpty(name, parent, {mid.x, 0, mid.z});
    addBox(fence, alongX ? Vector3{length, 1.2f, 0.3f} : Vector3{0.3f, 1.2f, length}, {0, 0.6f, 0});
    // Adding 0.5 before the cast rounds to the nearest count: 47 units give 5 segments of 9.4. A
    // line shorter than 5 would round to none, so at least one is kept, which also prevents a
    // division by zero below.
    const int segments = std::max(1, static_cast<int>(length / kFenceSegment + 0.5f));
    const float step = length / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        // Centres of the segments, measured from the line's middle: with 5 segments of 9.4 they
        // are -18.8, -9.4, 0, 9.4 and 18.8.
        const float offset = -length * 0.5f + step * (static_cast<float>(i) + 0.5f);
        const Vector3 at = alongX ? Vector3{offset, 0, 0} : Vector3{0, 0, offset};
        // Each segment is sized along its own x and turned by 90 degrees for a z line. The box
        // above swaps its sizes instead, because the fence object itself is never turned.
        makePart(fence->transform(), "Segment_" + std::to_string(i + 1), "fence", p::kWhiteTrim, at,
                 {step, 1.2f, 0.2f}, {0, alongX ? 0.0f : 90.0f, 0});
    }
}

void buildTree(Transform* parent, const std::string& name, Vector3 at, float size, std::string_view crownMesh,
               const Paint& crown, bool snowCap) {
    GameObject* tree = makeEmpty(name, parent, at);
    makePart(tree->transform(), "Trunk", "cylinder", p::kBark, {0, 0.9f * size, 0},
             {0.35f * size, 1.8f * size, 0.35f * size});
    makePart(tree->transform(), "Crown", crownMesh, crown, {0, 2.6f * size, 0},
             {2.2f * size, 2.6f * size, 2.2f * size});
    // The cap reuses the crown's mesh to match its outline, but is narrower, flatter and 0.8 of
    // the tree's size higher, so that it covers the top only.
    if (snowCap) {
        makePart(tree->transform(), "Snow", crownMesh, p::kSnow, {0, 3.4f * size, 0},
                 {1.4f * size, 1.0f * size, 1.4f * size});
    }
}

// The front faces -z. The wall ends at z = -4.5, and the door and its bar are each set slightly
// further out, so that no two faces share a plane and flicker.
void buildBarn(Transform* parent, Vector3 at, float yaw) {
    GameObject* barn = makeEmpty("Barn", parent, at, {0, yaw, 0});
    Transform* b = barn->transform();
    makePart(b, "Walls", "box", p::kBarnRed, {0, 3.0f, 0}, {12, 6, 9});
    makePart(b, "Roof", "roof", p::kRoof, {0, 7.5f, 0}, {12.8f, 3, 9.8f});
    makePart(b, "Door", "box", p::kWhiteTrim, {0, 2.2f, -4.52f}, {4.5f, 4.4f, 0.05f});
    makePart(b, "DoorCross", "box", p::kBarnRed, {0, 2.2f, -4.56f}, {4.2f, 0.3f, 0.05f}, {0, 0, 45});
    makePart(b, "Loft", "box", p::kWhiteTrim, {0, 6.2f, -4.52f}, {1.8f, 1.4f, 0.05f});
}

// Positions are relative to the yard, with the doors facing -z, toward the road and the field.
void buildFarmyard(Transform* parent, Vector3 at) {
    GameObject* yard = makeEmpty("Farmyard", parent, at);
    Transform* y = yard->transform();
    buildBarn(y, {0, 0, 6}, 0);
    GameObject* silo = makeEmpty("Silo", y, {10, 0, 8});
    makePart(silo->transform(), "Tower", "cylinder", p::kSilver, {0, 5, 0}, {3.2f, 10, 3.2f});
    makePart(silo->transform(), "Dome", "sphere", p::kSteel, {0, 10, 0}, {3.2f, 1.8f, 3.2f});
    GameObject* house = makeEmpty("Farmhouse", y, {-16, 0, 8});
    makePart(house->transform(), "Walls", "box", p::kCream, {0, 2.2f, 0}, {8, 4.4f, 6});
    makePart(house->transform(), "Roof", "roof", p::kDeepRed, {0, 5.4f, 0}, {8.6f, 2.2f, 6.6f});
    makePart(house->transform(), "Chimney", "box", p::kStone, {2.5f, 6.2f, 1}, {0.8f, 1.8f, 0.8f});
    makePart(house->transform(), "Door", "box", p::kWood, {0, 1.1f, -3.02f}, {1.2f, 2.2f, 0.05f});
    GameObject* shed = makeEmpty("Shed", y, {-4, 0, -4});
    makePart(shed->transform(), "Walls", "box", p::kWood, {0, 1.5f, 0}, {5, 3, 4});
    makePart(shed->transform(), "Roof", "roof", p::kRoof, {0, 3.6f, 0}, {5.4f, 1.2f, 4.4f});
    for (int i = 0; i < 3; ++i) {
        // Turned 90 degrees about z, the bale lies on its side with its length of 1.1 along x.
        // Steps of 1.3 leave 0.2 between bales, and a height of 0.5 is its radius, so it rests on
        // the ground.
        makePart(y, "HayBale_" + std::to_string(i + 1), "cylinder", p::kHay,
                 {6.0f + 1.3f * static_cast<float>(i), 0.5f, -3}, {1.0f, 1.1f, 1.0f}, {0, 0, 90});
    }
    GameObject* windmill = makeEmpty("Windmill", y, {60, 0, 6});
    makePart(windmill->transform(), "Tower", "cone", p::kWhiteTrim, {0, 4, 0}, {2.4f, 8, 2.4f});
    makePart(windmill->transform(), "Sails", "sails", p::kWood, {0, 7.5f, -1.3f}, {6, 6, 0.2f});
}

void buildRoad(Transform* parent, float fromX, float toX) {
    const float length = toX - fromX;
    makePart(parent, "Road", "box", p::kRoad, {(fromX + toX) * 0.5f, 0.01f, kRoadZ},
             {length, 0.02f, kRoadWidth});
    // Dashes 3 long every 8 leave gaps of 5. Stopping 2 short of the end keeps the last dash,
    // which reaches 1.5 past its centre, on the road.
    for (float x = fromX + 4; x < toX - 2; x += 8) {
        makePart(parent, "RoadLine", "box", p::kRoadLine, {x, 0.025f, kRoadZ}, {3, 0.01f, 0.2f});
    }
    // The farm track from the road into the field's near edge.
    makePart(parent, "Track", "box", p::kGravel, {500, 0.012f, (kNearFenceZ + kRoadZ) * 0.5f - 1},
             {5, 0.02f, kRoadZ - kNearFenceZ});
}

// The look of one level. Only the colour of the soil paint is used; its name and texture are
// replaced when the field is built.
struct LevelTheme {
    std::string_view name;
    Paint soil;
    std::string_view treeMesh;
    Paint crown;
    bool snow;
    std::string_view patchMesh;  // flat patches on the open ground around the field
    Paint patch;
    std::string_view propMesh;  // small props beside the trees
    Paint prop;
};

// Indexed by the 0-based level, so row order is level order. A new level needs a row here and a
// name in the soil list below.
constexpr std::array<LevelTheme, Level_Manager::kLevelCount> kThemes{{
    {"spring", p::kSoil, "tree", p::kLeaf, false, "flowers", p::kFlower, "bush", p::kLeaf},
    {"first snow", p::kDarkSoil, "pine", p::kPine, true, "patch", p::kSnow, "rock", p::kStone},
    {"rainy", p::kDarkSoil, "tree", p::kForestGreen, false, "puddle", p::kPuddle, "bush", p::kForestGreen},
    {"high summer", p::kSoil, "tree", p::kLeaf, false, "flowers", p::kCombineGold, "haystack", p::kHay},
    {"dry spell", p::kSand, "tree", p::kAutumnLeaf, false, "patch", p::kSand, "rock", p::kGravel},
    {"orchard", p::kSoil, "round_tree", p::kMeadowGreen, false, "flowers", p::kWhiteTrim, "beehive",
     p::kCombineGold},
    {"deep winter", p::kDarkSoil, "pine", p::kPine, true, "patch", p::kSnow, "snowman", p::kSnow},
    {"autumn rain", p::kDarkSoil, "tree", p::kAutumnLeaf, false, "puddle", p::kPuddle, "bush",
     p::kAutumnLeaf},
    {"harvest moon", p::kSoil, "tree", p::kAutumnLeaf, false, "patch", p::kHay, "pumpkin_pile",
     p::kPumpkinOrange},
    {"drought", p::kSand, "dead_tree", p::kBark, false, "patch", p::kSand, "rock", p::kStone},
}};

// The level is 0-based and must be below kLevelCount, as it indexes two tables unchecked; object
// names count from 1.
GameObject* buildEnvironment(Transform* parent, int level, const FieldRect& field) {
    const LevelTheme& theme = kThemes[static_cast<std::size_t>(level)];
    GameObject* env = makeEmpty("Environment_" + std::to_string(level + 1), parent);
    Transform* e = env->transform();
    // Seeded by level, so each has its own fixed layout. Trees, props and patches draw from it in
    // turn: one extra draw shifts everything placed after it in that level, but leaves the other
    // levels alone.
    Scatter scatter(static_cast<std::uint32_t>(level + 1), 12345u);

    // The tilled field under the crops, a little larger than the crops themselves: ridges and furrows a crop
    // row apart, which is what a cut strip shows.
    static constexpr std::array<std::string_view, Level_Manager::kLevelCount> kSoilNames{
        "field_soil_1", "field_soil_2", "field_soil_3", "field_soil_4", "field_soil_5",
        "field_soil_6", "field_soil_7", "field_soil_8", "field_soil_9", "field_soil_10"};
    // The extra 2 gives a bare border of 1 on each side of the crops.
    const Vector3 soilSize{field.maxX - field.minX + 2, 0.01f, field.maxZ - field.minZ + 2};
    const Paint soil{kSoilNames[static_cast<std::size_t>(level)], theme.soil.color, kSoilFurrows};
    // The furrows repeat along z only: soil 44 deep shows 44 / 1.1 = 40 of them. The scale belongs
    // to the material, not the part, so each level has a paint name of its own to suit its field's
    // depth.
    materialOf(soil)->SetTextureScale("_MainTex", {1.0f, soilSize.z / kFurrowSpacing});
    makePart(e, "FieldSoil", "box", soil,
             {(field.minX + field.maxX) * 0.5f, 0.005f, (field.minZ + field.maxZ) * 0.5f}, soilSize);

    // This level's fences; the near fence's gate is shared scenery.
    const float fenceMinX = field.minX - kFenceOffset;
    const float fenceMaxX = field.maxX + kFenceOffset;
    // There is no matching near value: every level's side fences end at the shared kNearFenceZ,
    // whatever its field's near edge.
    const float fenceMinZ = field.minZ - kFenceOffset;
    buildFenceLine(e, "Fence_Far", {fenceMinX, 0, fenceMinZ}, {fenceMaxX, 0, fenceMinZ});
    buildFenceLine(e, "Fence_West", {fenceMinX, 0, fenceMinZ}, {fenceMinX, 0, kNearFenceZ});
    buildFenceLine(e, "Fence_East", {fenceMaxX, 0, fenceMinZ}, {fenceMaxX, 0, kNearFenceZ});
    // Both near pieces stop at the gate, which assumes that the fence's corners lie outside x =
    // 497 to 503.
    buildFenceLine(e, "Fence_Near_West", {fenceMinX, 0, kNearFenceZ}, {kGateMinX, 0, kNearFenceZ});
    buildFenceLine(e, "Fence_Near_East", {kGateMaxX, 0, kNearFenceZ}, {fenceMaxX, 0, kNearFenceZ});

    // Tree lines beyond the fences: the far side and both flanks.
    int n = 0;
    // Numbers run on through all sides, keeping the names unique. The size is drawn after the
    // position, since the arguments are evaluated before the body runs.
    auto tree = [&](float x, float z) {
        const float size = scatter.next(0.8f, 1.3f);
        buildTree(e, "Tree_" + std::to_string(++n), {x, 0, z}, size, theme.treeMesh, theme.crown, theme.snow);
    };
    // Starting and ending 10 beyond the side fences closes the far corners. The step is drawn anew
    // each time, so gaps vary from 7 to 11.
    for (float x = fenceMinX - 10; x <= fenceMaxX + 10; x += scatter.next(7, 11)) {
        tree(x, fenceMinZ - scatter.next(5, 14));
    }
    // Both flanks share a z but draw their own distance. Stopping 4 short of the near fence keeps
    // the trees off the road side.
    for (float z = fenceMinZ; z <= kNearFenceZ - 4; z += scatter.next(8, 13)) {
        tree(fenceMinX - scatter.next(5, 14), z);
        tree(fenceMaxX + scatter.next(5, 14), z);
    }
    // Props alternate sides, four on each, 3 to 5 outside the fence and so in front of the trees,
    // which start at 5.
    for (int i = 0; i < 8; ++i) {
        const bool left = i % 2 == 0;
        const float x = left ? fenceMinX - scatter.next(3, 5) : fenceMaxX + scatter.next(3, 5);
        makePart(e, "Prop_" + std::to_string(i + 1), theme.propMesh, theme.prop,
                 {x, 0, scatter.next(fenceMinZ, kNearFenceZ - 6)}, Vector3::one() * scatter.next(0.8f, 1.4f),
                 {0, scatter.next(0, 360), 0});
    }

    // Flat seasonal patches on the open ground between this level's field and the fences; nothing a vehicle
    // could drive into.
    int patches = 0;
    // Spots are drawn over the whole fenced area and dropped if they hit the field. The limit on
    // tries ends the loop when the field leaves little open ground; the level then simply gets
    // fewer than 14 patches.
    for (int tries = 0; tries < 200 && patches < 14; ++tries) {
        const float x = scatter.next(fenceMinX + 1, fenceMaxX - 1);
        const float z = scatter.next(fenceMinZ + 1, kNearFenceZ - 1);
        // This tests the patch's centre only, so a wide patch can still overlap the soil's border.
        const bool onField =
            x > field.minX - 2 && x < field.maxX + 2 && z > field.minZ - 2 && z < field.maxZ + 2;
        if (onField) {
            continue;
        }
        const float size = scatter.next(1.5f, 4.0f);
        makePart(e, "Patch_" + std::to_string(++patches), theme.patchMesh, theme.patch, {x, 0.008f, z},
                 {size, 0.01f, size * scatter.next(0.6f, 1.0f)}, {0, scatter.next(0, 180), 0});
    }
    env->SetActive(false);
    return env;
}

}  // namespace

void BuildSharedScenery(Transform* parent, const FieldRect& largest) {
    GameObject* scenery = makeEmpty("Scenery", parent);
    Transform* s = scenery->transform();

    // The near edge is measured from the road instead of the field, because the road and farmyard
    // lie on that side.
    const float minX = largest.minX - kGroundMargin;
    const float maxX = largest.maxX + kGroundMargin;
    const float minZ = largest.minZ - kGroundMargin;
    const float maxZ = kRoadZ + kGroundMargin;
    // One slab whose top is y = 0: what the player's head rests on and what the crops stand on.
    constexpr Paint kTuftedGrass{"grass_tufted", p::kGrass.color, kGrassTufts};
    materialOf(kTuftedGrass)
        ->SetTextureScale("_MainTex", {(maxX - minX) / kGrassTile, (maxZ - minZ) / kGrassTile});
    GameObject* ground =
        makePart(s, "Ground", "box", kTuftedGrass, {(minX + maxX) * 0.5f, -0.5f, (minZ + maxZ) * 0.5f},
                 {maxX - minX, 1, maxZ - minZ});
    ground->setLayer(GameLayers::Ground);
    // The near fence's gate is closed: opponents steer by the fence, and would drive out through the gap.
    GameObject* gate = makeEmpty("GateBar", s, {500, 0, kNearFenceZ});
    addBox(gate, {6, 1.2f, 0.3f}, {0, 0.6f, 0});
    makePart(gate->transform(), "Bar", "fence", p::kWhiteTrim, {0, 0, 0}, {6, 1.2f, 0.2f});
    // The size is 1 because the box is scaled with the slab's own transform. The gate's box has
    // real sizes since its object is unscaled.
    addBox(ground, {1, 1, 1});

    buildRoad(s, minX, maxX);
    // The shed reaches furthest toward the road, 4 + 2 = 6 from the yard's origin, so the offset
    // of 6 puts its wall right at the road's edge.
    buildFarmyard(s, {465, 0, kRoadZ + kRoadWidth * 0.5f + 6});
    makePart(s, "SignBoard", "sign", p::kWood, {512, 0, kNearFenceZ + 1.5f}, {2.4f, 2.2f, 0.2f});
}

// An entry's index is its level, so the order must not change.
std::vector<GameObject*> BuildEnvironments(Transform* parent, const Level_Manager* catalogue) {
    std::vector<GameObject*> out;
    for (int level = 0; level < Level_Manager::kLevelCount; ++level) {
        out.push_back(buildEnvironment(parent, level, levelField(catalogue, level)));
    }
    return out;
}

}  // namespace content
