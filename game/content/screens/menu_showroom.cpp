#include "game/content/screens/menu_showroom.h"

#include <string>

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "game/content/art/model_parts.h"
#include "game/content/art/palette.h"
#include "game/content/templates/effects.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/widgets/turntable.h"

namespace content {

namespace {

namespace p = paint;

// Far from the farm, so neither view ever shows the other.
constexpr Vector3 kHall{-300, 0, 0};
constexpr float kStageYaw = 35.0f;
constexpr int kShownCarts = 2;
// The drive in takes this much of the clip; the rest is the settle.
constexpr float kDriveShare = 0.6f;
constexpr Vector3 kEntryFrom{11, 0, 5};

float easeOut(float u) {
    return 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
}

// Drives in from the right along a curve, turning to face the camera, grows out of nothing at the hall's
// edge (so a model at rest, at time 0, is never seen) and dips its nose once as it stops.
AnimationClip entryClip() {
    AnimationClip clip;
    clip.name = "Tractor";
    clip.length = kEntryLength;
    clip.wrapMode = WrapMode::Once;
    clip.sample = [](GameObject& model, const AnimationPose& rest, float t) {
        const float u = Mathf::Clamp01(t / kDriveShare);
        const float e = easeOut(u);
        const Vector3 offset = kEntryFrom * (1.0f - e);
        const float yaw = -60.0f * (1.0f - e);
        float pitch = 0;
        if (t > kDriveShare) {
            const float s = (t - kDriveShare) / (1.0f - kDriveShare);
            pitch = 3.0f * Mathf::Sin(s * Mathf::PI * 2.0f) * (1.0f - s);
        }
        Transform* tr = model.transform();
        tr->setLocalPosition(rest.localPosition + offset);
        tr->setLocalRotation(rest.localRotation * Quaternion::Euler(pitch, yaw, 0));
        const float grow = Mathf::Clamp01(u / 0.15f);
        // Absolute: a model waits at scale 0, and that is the pose its clip wakes up with.
        tr->setLocalScale(Vector3{1, 1, 1} * grow);
    };
    return clip;
}

constexpr Paint kPlanks{"showroom_planks", Color::hex(0xA8743F)};
constexpr Paint kRug{"showroom_rug", Color::hex(0xC9A45C)};
constexpr Paint kBarnWall{"showroom_wall", Color::hex(0xA33A2C)};
constexpr Paint kTrim{"showroom_trim", Color::hex(0xF2EADB)};
constexpr Paint kYardGrass{"showroom_yard", Color::hex(0x78B048)};

// The back wall with its big door open on the yard, so the sky and a field show behind the vehicle.
void buildBackWall(Transform* hall) {
    constexpr float kZ = -9.0f;
    constexpr float kDoorX = -4.5f;
    constexpr float kDoorWidth = 7.0f;
    constexpr float kDoorHeight = 5.2f;
    const float left = kDoorX - kDoorWidth * 0.5f;
    const float right = kDoorX + kDoorWidth * 0.5f;
    makePart(hall, "Wall_L", "box", kBarnWall, {(-14.0f + left) * 0.5f, 4, kZ}, {left + 14.0f, 8, 0.3f});
    makePart(hall, "Wall_R", "box", kBarnWall, {(right + 16.0f) * 0.5f, 4, kZ}, {16.0f - right, 8, 0.3f});
    makePart(hall, "Wall_Top", "box", kBarnWall, {kDoorX, (kDoorHeight + 8.0f) * 0.5f, kZ},
             {kDoorWidth, 8.0f - kDoorHeight, 0.3f});
    for (const float x : {left, right}) {
        makePart(hall, "DoorPost", "box", kTrim, {x, kDoorHeight * 0.5f, kZ + 0.1f},
                 {0.35f, kDoorHeight, 0.4f});
    }
    makePart(hall, "DoorHead", "box", kTrim, {kDoorX, kDoorHeight, kZ + 0.1f},
             {kDoorWidth + 0.35f, 0.35f, 0.4f});
    // The door itself slid open along the wall, its white cross showing.
    makePart(hall, "Door", "box", kBarnWall, {left - 3.6f, kDoorHeight * 0.5f, kZ + 0.3f},
             {kDoorWidth * 0.95f, kDoorHeight, 0.12f});
    makePart(hall, "DoorCross_A", "box", kTrim, {left - 3.6f, kDoorHeight * 0.5f, kZ + 0.38f},
             {0.25f, kDoorHeight * 1.1f, 0.05f}, {0, 0, 50});
    makePart(hall, "DoorCross_B", "box", kTrim, {left - 3.6f, kDoorHeight * 0.5f, kZ + 0.38f},
             {0.25f, kDoorHeight * 1.1f, 0.05f}, {0, 0, -50});
    // Board battens up the walls.
    for (float x = -13.0f; x < 16.0f; x += 2.4f) {
        if (x > left - 0.5f && x < right + 0.5f) {
            continue;
        }
        makePart(hall, "Batten", "box", p::kDeepRed, {x, 4, kZ + 0.17f}, {0.18f, 8, 0.05f});
    }
    // The yard outside: grass, a fence and a tree line, the sky above (the sky pass draws it).
    makePart(hall, "Yard", "box", kYardGrass, {kDoorX, -0.06f, kZ - 40}, {120, 0.1f, 80});
    for (int i = 0; i < 8; ++i) {
        const float x = kDoorX - 14.0f + 4.0f * static_cast<float>(i);
        makePart(hall, "YardFence", "fence", p::kWhiteTrim, {x, 0, kZ - 9}, {4, 1.1f, 0.2f});
    }
    for (int i = 0; i < 7; ++i) {
        const float x = kDoorX - 18.0f + 6.0f * static_cast<float>(i);
        const float size = 1.0f + 0.25f * static_cast<float>(i % 3);
        makePart(hall, "YardTree", "tree", p::kLeaf,
                 {x, 2.6f * size, kZ - 26 - 3.0f * static_cast<float>(i % 2)},
                 {2.6f * size, 3.0f * size, 2.6f * size});
    }
}

void buildHall(Transform* hall) {
    makePart(hall, "Floor", "box", kPlanks, {0, -0.05f, 0}, {30, 0.1f, 18});
    makePart(hall, "Rug", "cylinder", kRug, {0, -0.02f, 0}, {11.5f, 0.04f, 11.5f});
    makePart(hall, "TurntableRim", "cylinder", p::kCombineGold, {0, -0.01f, 0}, {9.6f, 0.06f, 9.6f});
    buildBackWall(hall);
    makePart(hall, "LeftWall", "box", kBarnWall, {-14, 4, 0}, {0.3f, 8, 30});
    makePart(hall, "RightWall", "box", kBarnWall, {16, 4, 0}, {0.3f, 8, 30});
    for (int i = 0; i < 5; ++i) {
        const float x = -10.0f + 5.0f * static_cast<float>(i);
        makePart(hall, "Beam_" + std::to_string(i + 1), "box", p::kDarkWood, {x, 7.6f, 0}, {0.4f, 0.4f, 30});
        makePart(hall, "Lamp_" + std::to_string(i + 1), "cone", p::kLamp, {x, 6.9f, -2}, {0.9f, 0.5f, 0.9f});
        makePart(hall, "Cord_" + std::to_string(i + 1), "box", p::kGraphite, {x, 7.3f, -2},
                 {0.04f, 0.6f, 0.04f});
    }
    // Straw bales stacked at the sides and tyres by the wall give the barn its scale.
    const Vector3 bales[] = {{-11.5f, 0.45f, -6.8f}, {-9.9f, 0.45f, -6.8f}, {-10.7f, 1.35f, -6.8f},
                             {12.5f, 0.45f, -6.5f},  {12.5f, 0.45f, -4.9f}, {12.5f, 1.35f, -5.7f}};
    for (const Vector3& at : bales) {
        makePart(hall, "Bale", "box", p::kHay, at, {1.5f, 0.9f, 1.0f});
    }
    for (int i = 0; i < 3; ++i) {
        const float x = 5.5f + 1.3f * static_cast<float>(i);
        makePart(hall, "Tyre_" + std::to_string(i + 1), "wheel", p::kTyre, {x, 0.6f, -8.2f},
                 {0.45f, 1.2f, 1.2f}, {0, 90, 0});
    }
}

ParticleSystem* buildBurst(Transform* stage) {
    GameObject* g = makeEmpty("BuyBurst", stage, {0, 1.5f, 0});
    g->SetActive(false);
    ParticleSystem* ps = AddDomeBurst(g, {.lifetime = {0.8f, 1.4f},
                                          .speed = {4.0f, 8.0f},
                                          .size = {0.15f, 0.35f},
                                          .color = Color::hex(0xE8B923),
                                          .gravity = 0.6f,
                                          .maxParticles = 160,
                                          .waves = {{{0.0f, 90}, {0.15f, 50}}},
                                          .radius = 1.0f,
                                          .fadeTo = Color::hex(0xF4F1EA, 0.0f)});
    ps->main.playOnAwake = false;
    g->AddComponent<ParticleSystemRenderer>()->setSharedMaterial(materialOf(p::kCombineGold));
    g->SetActive(true);
    return ps;
}

}  // namespace

Showroom BuildShowroom() {
    Showroom room;
    room.root = makeEmpty("PlayerVehicles", nullptr, kHall);
    buildHall(room.root->transform());
    room.stage = makeEmpty("Stage", room.root->transform(), {0, 0.04f, 0}, {0, kStageYaw, 0});
    // The turntable turns with the vehicle on it; its spokes show that it does.
    makePart(room.stage->transform(), "Turntable", "cylinder", p::kSilver, {0, -0.04f, 0}, {9, 0.08f, 9});
    for (int i = 0; i < 6; ++i) {
        makePart(room.stage->transform(), "Spoke_" + std::to_string(i + 1), "box", p::kSteel, {0, 0.005f, 0},
                 {0.12f, 0.01f, 8.6f}, {0, 30.0f * static_cast<float>(i), 0});
    }
    room.stage->AddComponent<Turntable>();
    const int count = static_cast<int>(playerVehicles().size());
    for (int i = 0; i < count; ++i) {
        GameObject* model = BuildShowroomVehicle(i, kShownCarts);
        model->transform()->SetParent(room.stage->transform(), false);
        model->transform()->setLocalPosition({0, 0, 0.6f});
        model->transform()->setLocalRotation(Quaternion::identity());
        auto* anim = model->AddComponent<Animation>();
        anim->playAutomatically = false;
        anim->AddClip(entryClip());
        // At rest a model waits at the start of its entry, out of sight.
        model->transform()->setLocalScale({0, 0, 0});
        room.models.push_back(anim);
    }
    room.burst = buildBurst(room.stage->transform());
    room.eye = kHall + Vector3{1.6f, 3.4f, 10.5f};
    room.target = kHall + Vector3{1.8f, 1.1f, 0};
    room.root->SetActive(false);
    return room;
}

}  // namespace content
