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

void buildHall(Transform* hall) {
    makePart(hall, "Floor", "box", p::kGravel, {0, -0.05f, 0}, {40, 0.1f, 30});
    makePart(hall, "Turntable", "cylinder", p::kSilver, {0, 0.0f, 0}, {9, 0.08f, 9});
    makePart(hall, "TurntableRim", "cylinder", p::kCombineGold, {0, -0.01f, 0}, {9.6f, 0.06f, 9.6f});
    makePart(hall, "BackWall", "box", p::kWhiteTrim, {0, 4, -9}, {40, 8, 0.3f});
    makePart(hall, "WallStripe", "box", p::kTractorRed, {0, 1.2f, -8.8f}, {40, 0.5f, 0.1f});
    makePart(hall, "LeftWall", "box", p::kCream, {-14, 4, 0}, {0.3f, 8, 30});
    makePart(hall, "RightWall", "box", p::kCream, {16, 4, 0}, {0.3f, 8, 30});
    for (int i = 0; i < 5; ++i) {
        const float x = -10.0f + 5.0f * static_cast<float>(i);
        makePart(hall, "Beam_" + std::to_string(i + 1), "box", p::kDarkWood, {x, 7.6f, 0}, {0.4f, 0.4f, 30});
        makePart(hall, "Lamp_" + std::to_string(i + 1), "box", p::kLamp, {x, 7.2f, -2}, {1.6f, 0.12f, 0.5f});
    }
    // Tool racks and tyres along the back wall give the hall its scale.
    for (int i = 0; i < 3; ++i) {
        const float x = -11.0f + 1.4f * static_cast<float>(i);
        makePart(hall, "Tyre_" + std::to_string(i + 1), "wheel", p::kTyre, {x, 0.6f, -8}, {0.45f, 1.2f, 1.2f},
                 {0, 90, 0});
    }
    makePart(hall, "Bench", "box", p::kWood, {9, 0.5f, -8}, {4, 1, 1.2f});
    makePart(hall, "Toolboard", "box", p::kDarkWood, {9, 2.6f, -8.75f}, {4, 2, 0.1f});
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
