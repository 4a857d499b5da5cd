/*
 * Builds what a vehicle carries and shows as it harvests: the stones, the racks they ride on, the
 * player's sell cart, the cutting and sale particles, and the level badge. RegisterLoadTemplates
 * registers the art, checks the stone meshes and then files builders under names. The racks keep
 * those stone names as their spawn list, so names and order must agree between the two. For a real
 * vehicle, rackMountOf turns its parts into a mount, and BuildPlayerLoad or BuildOpponentLoad
 * passes that to the shared buildRack.
 */
#include "game/content/templates/load_templates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "engine/core/templates.h"
#include "engine/render/mesh_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/art/art.h"
#include "game/content/art/model_parts.h"
#include "game/content/art/palette.h"
#include "game/content/templates/effects.h"
#include "game/data/crop_kinds.h"
#include "game/load/ai_stone_collect.h"
#include "game/load/stone_collect_manager.h"

namespace content {

namespace {

namespace p = paint;

// --- stones ------------------------------------------------------------------------------------------------

// Every look's stone in look order, from the crop kinds' defs.
constexpr std::array<CropStone, kCropLookCount> stonesByLook() {
    std::array<CropStone, kCropLookCount> out{};
    for (const CropKindDef& kind : kCropKinds) {
        for (int i = 0; i < kind.lookCount; ++i) {
            // Looks count from 1 and the array from 0. A kind with firstLook 4 and lookCount 3
            // fills entries 3, 4 and 5.
            out[static_cast<std::size_t>(kind.firstLook - 1 + i)] = kind.stones[static_cast<std::size_t>(i)];
        }
    }
    return out;
}
// Worked out at compile time, so a crop kind whose looks run past kCropLookCount stops the build
// instead of writing out of range.
constexpr std::array<CropStone, kCropLookCount> kStoneLooks = stonesByLook();

// Scales the three colour channels and leaves alpha as it is.
Color shaded(Color c, float shade) {
    return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

// One material per look, shared by every stone of it (thousands in a long match).
MaterialPtr stoneMaterial(int look) {
    // Lives as long as the program and fills one entry at a time on first use. The look must be 1
    // to kCropLookCount and have a stone, since neither is checked here; BuildStone looks the
    // stone up before calling.
    static std::array<MaterialPtr, kCropLookCount> cache;
    MaterialPtr& m = cache[static_cast<std::size_t>(look - 1)];
    if (!m) {
        const CropKindDef* kind = cropKindByLook(look);
        const Color color = shaded(kind ? kind->color : Color::white(), cropStoneByLook(look)->shade);
        const std::string name = "stone_" + std::to_string(look);
        m = materialOf(Paint{name, color});
    }
    return m;
}

// --- racks -------------------------------------------------------------------------------------------------

constexpr float kTrayThickness = 0.03f;
constexpr float kTrayMargin = 0.04f;
constexpr float kRailHeight = 0.06f;
constexpr float kRackClearance = 0.02f;

// Half the tray's side. For an odd kRackSide the outermost slot centres lie half a slot plus the
// margin inside the edge. A side of 5 at a spacing of 0.2 would give 0.5 + 0.04 = 0.54.
float trayHalf() {
    return static_cast<float>(kRackSide) * kSlotSpacing * 0.5f + kTrayMargin;
}

// Half extents of a unit-sized part once scaled and turned.
Vector3 halfExtents(const ShapePart& part) {
    // Turns the three half axes and adds up their absolute reach along each world axis, which
    // gives the upright box round the part. A 2 x 1 x 1 part turned 90 degrees about z yields 0.5,
    // 1, 0.5.
    const Quaternion q = Quaternion::Euler(part.euler);
    const Vector3 ax = q * Vector3{part.scale.x * 0.5f, 0, 0};
    const Vector3 ay = q * Vector3{0, part.scale.y * 0.5f, 0};
    const Vector3 az = q * Vector3{0, 0, part.scale.z * 0.5f};
    return {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
            std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
            std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
}

// The top of that upright box, so for a round or tilted shape it can lie above the real surface
// but not below it.
float topOf(const ShapePart& part) {
    return part.position.y + halfExtents(part).y;
}

// Slots of one layer, from the middle out, so a part-filled layer is a mound rather than a row.
std::vector<Vector3> slotPositions() {
    struct Cell {
        int i, j;
    };
    std::vector<Cell> cells;
    // Shifts the indices so the middle cell becomes 0, 0. With a side of 5 they run from -2 to 2.
    const int c = kRackSide / 2;
    for (int i = 0; i < kRackSide; ++i) {
        for (int j = 0; j < kRackSide; ++j) {
            cells.push_back({i - c, j - c});
        }
    }
    // By ring, then round each ring; integer keys so every platform fills in the same order.
    auto half = [](const Cell& a) { return a.j > 0 || (a.j == 0 && a.i > 0) ? 0 : 1; };
    std::stable_sort(cells.begin(), cells.end(), [&](const Cell& a, const Cell& b) {
        const int ra = a.i * a.i + a.j * a.j, rb = b.i * b.i + b.j * b.j;
        if (ra != rb) {
            return ra < rb;
        }
        if (half(a) != half(b)) {
            return half(a) < half(b);
        }
        // Positive when b lies further round than a, going from +i towards +j. A side of 3
        // therefore fills 0,0, then 1,0, 0,1, -1,0, 0,-1, and last the corners from 1,1.
        return a.i * b.j - a.j * b.i > 0;
    });
    std::vector<Vector3> out;
    for (const Cell& cell : cells) {
        out.push_back(
            {static_cast<float>(cell.i) * kSlotSpacing, 0, static_cast<float>(cell.j) * kSlotSpacing});
    }
    return out;
}

// Works for any component that has OBJ_POS and Spawn_Prefeb. The tray model and the slots are
// separate children of the rack, and the returned component belongs to the rack object.
template <typename Stack>
Stack* buildRack(Transform* parent, const RackMount& mount) {
    GameObject* rack = makeEmpty("LoadRack", parent, mount.position);
    auto* stack = rack->AddComponent<Stack>();

    GameObject* model = makeEmpty("Rack", rack->transform());
    Transform* m = model->transform();
    const float h = trayHalf();
    // Sunk by half its thickness so its upper face is at the rack's y 0, the height of the slots.
    makePart(m, "Tray", "box", p::kWood, {0, -kTrayThickness * 0.5f, 0}, {2 * h, kTrayThickness, 2 * h});
    const struct {
        const char* name;
        Vector3 at;
        Vector3 size;
    } rails[] = {
        {"Rail_Front", {0, kRailHeight * 0.5f, h}, {2 * h, kRailHeight, 0.03f}},
        {"Rail_Back", {0, kRailHeight * 0.5f, -h}, {2 * h, kRailHeight, 0.03f}},
        {"Rail_L", {-h, kRailHeight * 0.5f, 0}, {0.03f, kRailHeight, 2 * h}},
        {"Rail_R", {h, kRailHeight * 0.5f, 0}, {0.03f, kRailHeight, 2 * h}},
    };
    for (const auto& r : rails) {
        makePart(m, r.name, "box", p::kDarkWood, r.at, r.size);
    }
    // Legs down to the roof when the tray stands clear of something on it.
    const float legs = mount.position.y - kTrayThickness - mount.roofTop;
    // Measures from the tray's underside to the roof. Mounts from rackMountOf leave at least the
    // 0.02 clearance, so they get legs, however short; the standalone mount comes to 0 and gets
    // none.
    if (legs > 0.01f) {
        const float x = h - 0.06f;
        int k = 0;
        for (const Vector2 corner : {Vector2{-x, -x}, Vector2{x, -x}, Vector2{-x, x}, Vector2{x, x}}) {
            makePart(m, "Leg_" + std::to_string(++k), "box", p::kSteel,
                     {corner.x, -kTrayThickness - legs * 0.5f, corner.y}, {0.04f, legs, 0.04f});
        }
    }

    // Slots are numbered and listed in filling order, so Slot_1 is the middle one.
    int n = 0;
    for (const Vector3& at : slotPositions()) {
        GameObject* slot = makeEmpty("Slot_" + std::to_string(++n), rack->transform(), at);
        stack->OBJ_POS.emplace_back(slot);
    }
    // Entry look - 1 names the stone of that look.
    stack->Spawn_Prefeb = stoneTemplateNames();
    return stack;
}

// A default mount for the standalone racks: a flat roof at about a tractor's height.
constexpr RackMount kStandaloneMount{{0, 1.0f, 0}, 1.0f - kTrayThickness};

// --- sell cart ---------------------------------------------------------------------------------------------

constexpr float kHitchGap = 0.35f;

// The cart's centre goes back by the head's rear overhang, the hitch gap and half the cart's own
// length, which leaves exactly kHitchGap in front of it.
GameObject* buildSellCart(Transform* head, const CartDef& def) {
    // Hitched behind the head, on the ground, where the train's first cart rides in the match.
    const float z = -(kPivotToRear + kHitchGap + def.size.z * 0.5f);
    // Lowers the cart by kPivotHeight, because the head's origin sits that far above the ground.
    GameObject* cart = makeEmpty("SellCart", head, {0, -kPivotHeight, z});
    // Hidden from the start; the sale shows it.
    cart->SetActive(false);
    // The drawbar is as long as the hitch gap, so changing kHitchGap moves the cart and stretches
    // the bar together.
    const CartLook look{.bed = p::kBarnRed,
                        .rails = p::kWhiteTrim,
                        .bedLift = 0.25f,
                        .wheelRadius = 0.28f,
                        .wheelOut = 0.07f,
                        .drawbar = kHitchGap,
                        .hubs = true};
    BuildCartModel(cart->transform(), {.size = def.size, .bedMesh = "hopper", .wheels = 2}, look, 0);
    return cart;
}

// --- particles ---------------------------------------------------------------------------------------------

// White, so each particle shows the colour it was given.
constexpr Paint kBits{"particle_bits", Color::white()};

// Settings shared by all the particle systems here. Callers must add a rate or bursts, or emit by
// hand, because the rate starts at zero.
ParticleSystem* addParticles(GameObject* g) {
    auto* ps = g->AddComponent<ParticleSystem>();
    // In world space, particles already in the air stay where they were thrown while the vehicle
    // drives on.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color::white();
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    auto* r = g->AddComponent<ParticleSystemRenderer>();
    r->setSharedMaterial(materialOf(kBits));
    r->shadowCastingMode = ShadowCastingMode::Off;
    return ps;
}

}  // namespace

std::string stoneTemplateName(int look) {
    return "Stone_" + std::to_string(look);
}

// Runs in look order without gaps, which buildRack's spawn list relies on.
std::vector<std::string> stoneTemplateNames() {
    std::vector<std::string> out;
    for (int look = 1; look <= kCropLookCount; ++look) {
        out.push_back(stoneTemplateName(look));
    }
    return out;
}

// One entry per look, so a mesh used by several looks appears several times.
std::vector<std::string> stoneMeshNames() {
    std::vector<std::string> out;
    for (const CropStone& s : kStoneLooks) {
        out.emplace_back(s.mesh);
    }
    return out;
}

GameObject* BuildStone(int look) {
    const CropStone* s = cropStoneByLook(look);
    // Must come before stoneMaterial, which uses the look as an index and reads its stone
    // unchecked. A look without a stone is logged and yields null.
    if (!s) {
        Debug::LogError("no stone for look " + std::to_string(look));
        return nullptr;
    }
    GameObject* g = GameObject::Create(stoneTemplateName(look));
    g->transform()->setLocalScale({s->scale, s->scale, s->scale});
    g->AddComponent<MeshFilter>()->mesh = std::string(s->mesh);
    auto* r = g->AddComponent<MeshRenderer>();
    r->setSharedMaterial(stoneMaterial(look));
    // Thousands ride on the vehicles by the end of a match: not worth a shadow each.
    r->shadowCastingMode = ShadowCastingMode::Off;
    return g;
}

GameObject* BuildSellEffect() {
    GameObject* g = GameObject::Create(std::string(kSellEffectTemplate));
    ParticleSystem* ps = addParticles(g);
    ps->main.duration = 0.6f;
    ps->main.loop = false;
    ps->main.startLifetime = {0.7f, 1.1f};
    ps->main.startSpeed = {2.5f, 4.5f};
    ps->main.startSize = {0.1f, 0.2f};
    ps->main.gravityModifier = 0.9f;
    ps->main.maxParticles = 60;
    ps->emission.bursts = {{0.0f, 28}};
    // Along its forward axis, which the sale tilts up.
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.angle = 30;
    ps->shape.radius = 0.35f;
    // Longer than the 1.1 a particle lives at most, so the whole burst has faded before the object
    // goes.
    g->AddComponent<TimedDestroy>()->lifetime = 2.0f;
    return g;
}

// Chooses the part the rack stands on, then raises the tray above whatever would poke through it.
// The result is the tray's upper face, in the same space as the part positions.
RackMount rackMountOf(std::span<const ShapePart> parts) {
    const ShapePart* base = nullptr;
    // A combine's grain tank first, else the roof.
    for (std::string_view name : {"TankLid", "GrainTank", "Roof", "CabRoof"}) {
        for (const ShapePart& part : parts) {
            // The names form the outer loop, so their order decides and not the order of the
            // parts; among parts of the same name the first wins.
            if (!base && part.name == name) {
                base = &part;
            }
        }
    }
    if (!base) {
        // Otherwise on whatever stands highest.
        for (const ShapePart& part : parts) {
            if (!base || topOf(part) > topOf(*base)) {
                base = &part;
            }
        }
    }
    // Reached only with an empty part list, since the search above accepts any part as its first.
    if (!base) {
        return kStandaloneMount;
    }
    const float roofTop = topOf(*base);
    const float z = base->position.z;
    const float h = trayHalf();
    float floor = roofTop;
    for (const ShapePart& part : parts) {
        const Vector3 e = halfExtents(part);
        // True when the part's upright box overlaps the tray's square, centred on x 0 and the
        // base's z. With a roof top of 2.0 and a lamp reaching 2.3 under the tray, the tray's face
        // lands at 2.3 + 0.02 + 0.03 = 2.35.
        if (std::fabs(part.position.x) - e.x < h && std::fabs(part.position.z - z) - e.z < h) {
            floor = std::max(floor, topOf(part));
        }
    }
    return {{0, floor + kRackClearance + kTrayThickness, z}, roofTop};
}

Stone_Collect_Manager* BuildPlayerLoad(Transform* parent, Transform* head, const RackMount& mount,
                                       const CartDef& cart) {
    auto* load = buildRack<Stone_Collect_Manager>(parent, mount);
    // Without a head the cart hangs from the rack itself, as in the standalone template, and its
    // offsets then count from there.
    load->Sell_Cart = buildSellCart(head ? head : load->transform(), cart);
    load->Collect_effect = std::string(kSellEffectTemplate);
    return load;
}

// Opponents get the same rack and slots, but no sell cart or sale effect is set up here.
AI_Stone_Collect* BuildOpponentLoad(Transform* parent, const RackMount& mount) {
    return buildRack<AI_Stone_Collect>(parent, mount);
}

CutEffects BuildCutEffects(Transform* cutter, Vector3 cutterSize) {
    CutEffects fx;
    const float low = -cutterSize.y * 0.5f;

    // The crop's own shape bursting off the roller in its colour.
    GameObject* burst = makeEmpty("CutBurst", cutter, {0, low + 0.3f, 0});
    fx.burst = addParticles(burst);
    fx.burst->main.loop = false;
    // With no looping, no start on waking, no rate and no bursts, this system throws nothing by
    // itself; the particles must be emitted from outside.
    fx.burst->main.playOnAwake = false;
    // Short-lived: at full cutting speed some six hundred are in the air.
    fx.burst->main.startLifetime = {0.25f, 0.45f};
    fx.burst->main.startSpeed = {2.0f, 4.0f};
    fx.burst->main.startSize = {0.06f, 0.13f};
    fx.burst->main.gravityModifier = 1.5f;
    // Leaves headroom above the six hundred expected in the air; a lower cap would cut off bursts
    // at full speed.
    fx.burst->main.maxParticles = 800;
    fx.burst->shape.shapeType = ParticleSystemShapeType::Mesh;
    // Starts with the first look's mesh so the emitter has a shape before anything is cut.
    fx.burst->shape.mesh = std::string(kStoneLooks[0].mesh);
    fx.burst->shape.scale = {0.6f, 0.6f, 0.6f};

    // Dust thrown up along the roller as it turns, in the colour of what it last cut.
    GameObject* dust = makeEmpty("CutDust", cutter, {0, low + 0.1f, 0});
    fx.dust = addParticles(dust);
    fx.dust->main.loop = true;
    fx.dust->main.playOnAwake = true;
    fx.dust->main.startLifetime = {0.6f, 1.0f};
    fx.dust->main.startSpeed = {0.4f, 1.0f};
    fx.dust->main.startSize = {0.04f, 0.08f};
    fx.dust->main.startColor = p::kHay.color;
    fx.dust->main.gravityModifier = 0.1f;
    fx.dust->main.maxParticles = 40;
    // Ten a second living at most one second keeps about ten alive, well under the cap of 40.
    fx.dust->emission.rateOverTime = 10;
    fx.dust->shape.shapeType = ParticleSystemShapeType::Box;
    fx.dust->shape.rotation = {-90, 0, 0};  // the box's forward turned up
    // Once the box is turned, its second axis runs along the cutter's depth and its thin third
    // axis points up, hence x, z, then 0.1.
    fx.dust->shape.scale = {cutterSize.x, cutterSize.z * 0.5f, 0.1f};

    // Leaves sprayed up and back over the roller.
    GameObject* spray = makeEmpty("CutSpray", cutter, {0, low + 0.35f, 0});
    fx.spray = addParticles(spray);
    fx.spray->main.duration = 0.3f;
    fx.spray->main.loop = false;
    fx.spray->main.playOnAwake = false;
    fx.spray->main.startLifetime = {0.4f, 0.6f};
    fx.spray->main.startSpeed = {2.0f, 3.5f};
    fx.spray->main.startSize = {0.06f, 0.1f};
    fx.spray->main.startColor = p::kLeaf.color;
    fx.spray->main.gravityModifier = 1.0f;
    // Room for five sprays of 6 at once, as a new cut can start one before the last has faded.
    fx.spray->main.maxParticles = 30;
    fx.spray->emission.bursts = {{0.0f, 6}};
    fx.spray->shape.shapeType = ParticleSystemShapeType::Cone;
    fx.spray->shape.angle = 35;
    fx.spray->shape.radius = 0.3f;
    // A pitch of -90 would point straight up; -70 leans 20 degrees off that, and the half turn
    // sends the lean backwards.
    fx.spray->shape.rotation = {-70, 180, 0};
    return fx;
}

// Returns the slider and the text for the caller to drive; the text's wording and the slider's
// value are not set here.
LevelBadge BuildLevelBadge(Transform* parent) {
    LevelBadge badge;
    GameObject* root = ui::canvas("LevelCanvas", 0, parent);

    GameObject* bar = ui::object("LevelSlider", root->transform());
    bar->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -140}, {420, 28});
    ui::image(bar, screen::kChip, "pill_frame", false);
    GameObject* fill = ui::object("Fill", bar->transform());
    fill->GetComponent<RectTransform>()->Stretch({4, 4}, {-4, -4});
    ui::image(fill, p::kCombineGold.color, "pill", false);
    badge.slider = bar->AddComponent<Slider>();
    // The slider resizes this rectangle to show its value, so the fill has to exist first.
    badge.slider->fillRect = fill->GetComponent<RectTransform>();
    // The bar only displays progress, so it must not react to touches; the label gives up raycasts
    // for the same reason.
    badge.slider->setInteractable(false);

    GameObject* label = ui::object("LevelUpText", root->transform());
    label->GetComponent<RectTransform>()->Place({0.5f, 0.7f}, {0, 0}, {1000, 170});
    badge.text = label->AddComponent<Text>();
    badge.text->fontSize = 112;
    badge.text->fontStyle = FontStyle::Bold;
    badge.text->alignment = TextAnchor::MiddleCenter;
    badge.text->color = p::kCombineGold.color;
    badge.text->raycastTarget = false;
    return badge;
}

void RegisterLoadTemplates() {
    // Runs before the check below, which asks the mesh library for the stones' meshes.
    RegisterArt();
    // Every stone and burst shape must be a mesh the renderer has; their vertices are the bursts' shapes.
    const MeshLibrary& meshes = MeshLibrary::instance();
    for (const CropStone& s : kStoneLooks) {
        if (!meshes.has(s.mesh)) {
            // Only reports the gap; registration carries on, so one missing mesh does not cost the
            // other templates.
            Debug::LogError("stones: no mesh \"" + std::string(s.mesh) + "\"");
        }
    }
    for (int look = 1; look <= kCropLookCount; ++look) {
        // Captures look by value, because the builder runs after the loop variable is gone.
        Templates::Register(stoneTemplateName(look), [look] { return BuildStone(look); });
    }
    Templates::Register(std::string(kSellEffectTemplate), [] { return BuildSellEffect(); });
    Templates::Register("PlayerLoad", [] {
        return BuildPlayerLoad(nullptr, nullptr, kStandaloneMount, kLoadCart)->gameObject();
    });
    Templates::Register("OpponentLoad",
                        [] { return BuildOpponentLoad(nullptr, kStandaloneMount)->gameObject(); });
}

// Has to list the same names that RegisterLoadTemplates files, so a template added there needs a
// line here too.
std::vector<std::string> loadTemplateNames() {
    std::vector<std::string> out = stoneTemplateNames();
    out.emplace_back(kSellEffectTemplate);
    out.emplace_back("PlayerLoad");
    out.emplace_back("OpponentLoad");
    return out;
}

}  // namespace content
