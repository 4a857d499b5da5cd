#include "game/content/decor/decor_models.h"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_library.h"
#include "game/content/art/model_parts.h"
#include "game/widgets/move_car.h"
#include "game/widgets/set_color_menuly.h"

namespace content {

namespace {

namespace p = paint;

constexpr Paint kBoot{"decor_boot", Color::hex(0x3B2A1E)};
constexpr Paint kBlackTrim{"decor_black", Color::hex(0x1E1F22)};
constexpr Paint kTailLamp{"decor_tail_lamp", Color::hex(0xD8312A)};

// The limbs an animator poses, each about its joint; rest poses are where the model was built.
struct FarmerRig {
    Ref<Transform> body, torso, head, armL, armR, legL, legR;
    float bodyY = 0;
};

// One moment of a clip, in degrees and units away from the rest pose.
struct FarmerPose {
    float bob = 0;             // the body rises
    float sway = 0;            // the body shifts sideways
    float lean = 0;            // the torso leans forward
    float twist = 0;           // the torso turns
    float breathe = 0;         // the chest swells
    float headYaw = 0;         // looks left and right
    float headPitch = 0;       // nods
    float armL = 0, armR = 0;  // swing forward
    float armOut = 0;          // both arms away from the body
    float legL = 0, legR = 0;  // swing forward
};

void apply(const FarmerRig& rig, const FarmerPose& pose) {
    if (Transform* b = rig.body.get()) {
        b->setLocalPosition({pose.sway, rig.bodyY + pose.bob, 0});
    }
    if (Transform* t = rig.torso.get()) {
        t->setLocalRotation(Quaternion::Euler(pose.lean, pose.twist, 0));
        t->setLocalScale({1 + pose.breathe * 0.6f, 1 + pose.breathe * 0.35f, 1 + pose.breathe});
    }
    if (Transform* h = rig.head.get()) {
        h->setLocalRotation(Quaternion::Euler(pose.headPitch - pose.lean * 0.6f, pose.headYaw, 0));
    }
    // Swinging forward lifts a limb's foot or hand toward +z: a negative pitch about its joint.
    if (Transform* a = rig.armL.get()) {
        a->setLocalRotation(Quaternion::Euler(-pose.armL, 0, -pose.armOut));
    }
    if (Transform* a = rig.armR.get()) {
        a->setLocalRotation(Quaternion::Euler(-pose.armR, 0, pose.armOut));
    }
    if (Transform* l = rig.legL.get()) {
        l->setLocalRotation(Quaternion::Euler(-pose.legL, 0, 0));
    }
    if (Transform* l = rig.legR.get()) {
        l->setLocalRotation(Quaternion::Euler(-pose.legR, 0, 0));
    }
}

constexpr float kTau = 6.2831853f;

AnimationClip clip(std::string name, float length, FarmerRig rig, FarmerPose (*at)(float)) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = WrapMode::Loop;
    c.sample = [rig, at](GameObject&, const AnimationPose&, float t) { apply(rig, at(t)); };
    return c;
}

FarmerPose idlePose(float t) {
    // A slow look round the field, weight shifting from foot to foot.
    FarmerPose p;
    p.headYaw = 28 * std::sin(kTau * t);
    p.headPitch = 4 * std::sin(kTau * 2 * t);
    p.sway = 0.02f * std::sin(kTau * t + 1.0f);
    p.twist = 5 * std::sin(kTau * t);
    p.armOut = 4;
    p.breathe = 0.012f * std::sin(kTau * 3 * t);
    return p;
}

FarmerPose breathingPose(float t) {
    const float in = std::sin(kTau * t);
    FarmerPose p;
    p.breathe = 0.05f * in;
    p.bob = 0.012f * in;
    p.armOut = 5 + 2 * in;
    p.headPitch = -3 * in;
    return p;
}

// Walking and running are one stride at two sizes.
struct Stride {
    float leg;  // degrees each leg swings
    float arm;  // degrees each arm swings, against its leg
    float armOut;
    float twist;
    float lean;
    float bob;  // metres, highest as the legs pass each other, twice a stride
};
constexpr Stride kWalk{.leg = 26, .arm = 22, .armOut = 4, .twist = 5, .lean = 4, .bob = 0.04f};
constexpr Stride kRun{.leg = 48, .arm = 58, .armOut = 8, .twist = 9, .lean = 14, .bob = 0.1f};

FarmerPose stridePose(float t, const Stride& stride) {
    const float s = std::sin(kTau * t);
    FarmerPose p;
    p.legL = stride.leg * s;
    p.legR = -stride.leg * s;
    p.armL = -stride.arm * s;
    p.armR = stride.arm * s;
    p.armOut = stride.armOut;
    p.twist = stride.twist * s;
    p.lean = stride.lean;
    p.bob = stride.bob * std::abs(std::cos(kTau * t));
    return p;
}

FarmerPose walkPose(float t) {
    FarmerPose p = stridePose(t, kWalk);
    // A walker looks about; a runner looks ahead.
    p.headYaw = 6 * std::sin(kTau * t * 0.5f);
    return p;
}

FarmerPose runPose(float t) {
    return stridePose(t, kRun);
}

// One rigid piece of a model (a limb, a car body) as one mesh painted by vertex colour, so a farmer is six
// renderers of four meshes, not forty of big primitives, and its small parts cost the shadow pass little.
class Piece {
public:
    Piece& box(Color c, Vector3 at, Vector3 size, Vector3 euler = {}) {
        b_.color(c, 0).place(at, size, euler);
        b_.box();
        return *this;
    }
    Piece& sphere(Color c, Vector3 at, Vector3 size, int segments = 8, int rings = 5) {
        b_.color(c, 0).place(at, size);
        b_.sphere(segments, rings);
        return *this;
    }
    Piece& cylinder(Color c, Vector3 at, Vector3 size, Vector3 euler = {}, int segments = 8) {
        b_.color(c, 0).place(at, size, euler);
        b_.cylinder(segments);
        return *this;
    }
    Piece& lathe(Color c, Vector3 at, std::span<const Vector2> profile, int segments, Vector3 euler = {}) {
        b_.color(c, 0).place(at, Vector3::one(), euler);
        b_.lathe(profile, segments);
        return *this;
    }
    // A built-in mesh, repainted in one colour.
    Piece& mesh(std::string_view name, Color c, Vector3 at, Vector3 scale, Vector3 euler = {}) {
        const MeshLibrary& library = MeshLibrary::instance();
        const MeshLibrary::Id id = library.find(name);
        if (id == MeshLibrary::kNone) {
            return *this;
        }
        MeshData copy = library.entry(id).mesh;
        Color keep = c;
        keep.a = 0;  // no tint: the vertex keeps this colour
        for (MeshVertex& v : copy.vertices) {
            v.color = PackColor(keep);
        }
        b_.place(at, scale, euler);
        b_.append(copy);
        return *this;
    }
    MeshData build() const { return b_.build(); }

private:
    MeshBuilder b_;
};

constexpr Paint kVertexPaint{"decor_vertex_paint", Color::white()};

// Puts the piece `meshName` on `object`, building and registering it the first time the name is asked for.
template <typename Build>
void attach(GameObject* object, const std::string& meshName, Build&& build) {
    MeshLibrary& library = MeshLibrary::instance();
    if (!library.has(meshName)) {
        Piece piece;
        build(piece);
        library.add(meshName, piece.build());
    }
    object->AddComponent<MeshFilter>()->mesh = meshName;
    object->AddComponent<MeshRenderer>()->setSharedMaterial(materialOf(kVertexPaint));
}

// The farmer's looks as part of a mesh name: two farmers dressed alike share their meshes.
std::string looksKey(const FarmerDef& def) {
    std::string key = "decor_farmer_";
    key += def.shirt.name;
    key += '_';
    key += def.trousers.name;
    key += '_';
    key += def.skin.name;
    key += '_';
    key += std::to_string(static_cast<int>(def.hat));
    key += def.hatPaint.name;
    return key;
}

constexpr std::array<Vector2, 9> kStrawHat{{{0.0f, 0.0f},
                                            {0.33f, -0.035f},
                                            {0.31f, -0.005f},
                                            {0.17f, 0.0f},
                                            {0.155f, 0.03f},
                                            {0.15f, 0.1f},
                                            {0.13f, 0.15f},
                                            {0.07f, 0.175f},
                                            {0.0f, 0.18f}}};

void buildHead(Piece& m, const FarmerDef& def) {
    m.sphere(def.skin.color, {0, 0.13f, 0}, {0.27f, 0.3f, 0.27f}, 10, 7);
    m.box(def.skin.color, {0, 0.11f, 0.14f}, {0.05f, 0.06f, 0.05f});
    for (float side : {-1.0f, 1.0f}) {
        m.box(kBlackTrim.color, {0.055f * side, 0.16f, 0.125f}, {0.03f, 0.035f, 0.02f});
        m.box(def.skin.color, {0.135f * side, 0.12f, 0}, {0.03f, 0.07f, 0.05f});  // ears
    }
    switch (def.hat) {
        case FarmerHat::Straw:
            m.lathe(def.hatPaint.color, {0, 0.17f, 0}, kStrawHat, 12, {-6, 0, 0});
            m.cylinder(Color::hex(0x8E2420), {0, 0.215f, -0.005f}, {0.315f, 0.03f, 0.315f}, {-6, 0, 0}, 12);
            break;
        case FarmerHat::Cap:
            m.sphere(def.hatPaint.color, {0, 0.2f, -0.01f}, {0.29f, 0.16f, 0.29f}, 10, 5);
            m.box(def.hatPaint.color, {0, 0.2f, 0.16f}, {0.24f, 0.025f, 0.16f}, {-8, 0, 0});
            break;
        case FarmerHat::None:
            m.sphere(kBoot.color, {0, 0.17f, -0.02f}, {0.29f, 0.2f, 0.28f}, 10, 5);
            break;
    }
}

void buildTorso(Piece& m, const FarmerDef& def) {
    // The hips ride with the torso: one piece less to draw, and the lean hardly shows below the belt.
    m.box(def.trousers.color, {0, -0.08f, 0}, {0.42f, 0.2f, 0.26f});
    m.box(def.shirt.color, {0, 0.27f, 0}, {0.46f, 0.54f, 0.27f});
    m.box(def.trousers.color, {0, 0.17f, 0.13f}, {0.3f, 0.3f, 0.03f});
    m.box(def.trousers.color, {0, 0.21f, 0.148f}, {0.12f, 0.09f, 0.01f});
    for (float side : {-1.0f, 1.0f}) {
        m.box(def.trousers.color, {0.1f * side, 0.42f, 0}, {0.06f, 0.04f, 0.29f});
        m.box(p::kCombineGold.color, {0.1f * side, 0.31f, 0.148f}, {0.04f, 0.04f, 0.02f});
    }
    m.cylinder(def.skin.color, {0, 0.57f, 0}, {0.12f, 0.08f, 0.12f});
}

// Both arms are the same piece; only the one with the pitchfork differs.
void buildArm(Piece& m, const FarmerDef& def, bool fork) {
    const float x = 0;
    m.box(def.shirt.color, {x, -0.16f, 0}, {0.15f, 0.36f, 0.17f});
    m.box(def.skin.color, {x, -0.45f, 0.01f}, {0.11f, 0.26f, 0.12f});
    m.sphere(def.skin.color, {x, -0.62f, 0.01f}, {0.13f, 0.14f, 0.13f}, 6, 4);
    if (fork) {
        // Held upright in the hand, tines up.
        m.cylinder(p::kWood.color, {x, -0.3f, 0.09f}, {0.045f, 1.75f, 0.045f}, {}, 6);
        m.box(p::kSteel.color, {x, 0.59f, 0.09f}, {0.24f, 0.04f, 0.04f});
        for (int i = 0; i < 3; ++i) {
            m.cylinder(p::kSteel.color, {x - 0.1f + 0.1f * static_cast<float>(i), 0.77f, 0.09f},
                       {0.025f, 0.36f, 0.025f}, {}, 5);
        }
    }
}

void buildLeg(Piece& m, const FarmerDef& def) {
    m.box(def.trousers.color, {0, -0.42f, 0}, {0.17f, 0.84f, 0.2f});
    m.box(kBoot.color, {0, -0.86f, 0.05f}, {0.19f, 0.13f, 0.31f});
}

}  // namespace

GameObject* BuildFarmer(Transform* parent, const FarmerDef& def, AnimationType kind, Vector3 at, float yaw) {
    // Set up before it wakes, so the animator's clips and the walker's kind are there at its first frame.
    GameObject* farmer = makeEmpty("Farmer", parent, at, {0, yaw, 0});
    farmer->SetActive(false);
    farmer->transform()->setLocalScale(Vector3::one() * def.height);
    const std::string key = looksKey(def);

    FarmerRig rig;
    rig.bodyY = 0.92f;
    GameObject* body = makeEmpty("Body", farmer->transform(), {0, rig.bodyY, 0});
    GameObject* torso = makeEmpty("Torso", body->transform(), {0, 0.08f, 0});
    attach(torso, key + "_torso", [&](Piece& m) { buildTorso(m, def); });
    GameObject* head = makeEmpty("Head", torso->transform(), {0, 0.6f, 0});
    attach(head, key + "_head", [&](Piece& m) { buildHead(m, def); });
    GameObject* armL = makeEmpty("Arm_L", torso->transform(), {-0.3f, 0.5f, 0});
    attach(armL, key + "_arm", [&](Piece& m) { buildArm(m, def, false); });
    GameObject* armR = makeEmpty("Arm_R", torso->transform(), {0.3f, 0.5f, 0});
    attach(armR, key + (def.pitchfork ? "_fork_arm" : "_arm"),
           [&](Piece& m) { buildArm(m, def, def.pitchfork); });
    GameObject* legL = makeEmpty("Leg_L", body->transform(), {-0.11f, -0.02f, 0});
    attach(legL, key + "_leg", [&](Piece& m) { buildLeg(m, def); });
    GameObject* legR = makeEmpty("Leg_R", body->transform(), {0.11f, -0.02f, 0});
    attach(legR, key + "_leg", [&](Piece& m) { buildLeg(m, def); });

    rig.body = body->transform();
    rig.torso = torso->transform();
    rig.head = head->transform();
    rig.armL = armL->transform();
    rig.armR = armR->transform();
    rig.legL = legL->transform();
    rig.legR = legR->transform();

    auto* animator = farmer->AddComponent<Animator>();
    animator->AddTrigger("Idle", "Idle", clip("idle", 6.0f, rig, idlePose));
    animator->AddTrigger("Breathing", "Breathing", clip("breathing", 3.2f, rig, breathingPose));
    // A stride covers about a unit at walking pace and two at a run.
    animator->AddTrigger("Walk", "Walk", clip("walk", 1.05f, rig, walkPose));
    animator->AddTrigger("Run", "Run", clip("run", 0.55f, rig, runPose));
    farmer->AddComponent<CharacterController>()->animType = kind;
    farmer->SetActive(true);
    return farmer;
}

GameObject* BuildDecorCar(Transform* parent, const Paint& body, Vector3 at, float yaw) {
    GameObject* car = makeEmpty("DecorCar", parent, at, {0, yaw, 0});
    const Color paint = body.color;
    const Color glass = Color::hex(0x6F9DB8);
    attach(car, std::string("decor_pickup_") + std::string(body.name), [&](Piece& m) {
        // Forward is +z; the bed is at the back.
        m.box(kBlackTrim.color, {0, 0.42f, 0}, {1.7f, 0.22f, 4.3f});
        m.box(paint, {0, 0.78f, 1.35f}, {1.8f, 0.5f, 1.5f});
        m.box(paint, {0, 0.98f, 0.05f}, {1.8f, 0.9f, 1.3f});
        m.box(paint, {0, 1.66f, -0.05f}, {1.7f, 0.1f, 1.15f});
        m.box(glass, {0, 1.38f, 0.66f}, {1.62f, 0.62f, 0.06f}, {-24, 0, 0});
        m.box(glass, {0, 1.38f, -0.66f}, {1.5f, 0.46f, 0.05f});
        for (float side : {-1.0f, 1.0f}) {
            m.box(glass, {0.905f * side, 1.3f, 0.02f}, {0.03f, 0.5f, 1.0f});
            m.box(paint, {0.84f * side, 0.86f, -1.45f}, {0.12f, 0.52f, 1.6f});
            m.box(p::kLamp.color, {0.62f * side, 0.82f, 2.11f}, {0.34f, 0.18f, 0.04f});
            m.box(kTailLamp.color, {0.72f * side, 0.86f, -2.26f}, {0.16f, 0.2f, 0.04f});
            m.box(kBlackTrim.color, {0.98f * side, 1.2f, 0.55f}, {0.14f, 0.12f, 0.06f});
            for (float z : {1.35f, -1.35f}) {
                m.mesh("wheel", p::kTyre.color, {0.82f * side, 0.38f, z}, {0.28f, 0.76f, 0.76f});
                m.mesh("hub", p::kRim.color, {0.97f * side, 0.38f, z}, {0.04f, 0.42f, 0.42f});
            }
        }
        m.box(p::kWood.color, {0, 0.62f, -1.45f}, {1.56f, 0.12f, 1.6f});
        m.box(paint, {0, 0.86f, -2.24f}, {1.8f, 0.52f, 0.1f});
        m.box(p::kChrome.color, {0, 0.78f, 2.11f}, {0.8f, 0.3f, 0.04f});
        m.box(p::kChrome.color, {0, 0.5f, 2.2f}, {1.84f, 0.16f, 0.14f});
        m.box(p::kChrome.color, {0, 0.5f, -2.3f}, {1.84f, 0.14f, 0.1f});
        // A couple of hay bales in the bed: it is a farm's car.
        m.box(p::kHay.color, {0.35f, 0.9f, -1.2f}, {0.6f, 0.45f, 0.85f});
        m.box(p::kHay.color, {-0.38f, 0.9f, -1.7f}, {0.6f, 0.45f, 0.85f}, {0, 12, 0});
    });
    car->AddComponent<MoveCar>();
    return car;
}

namespace {

// Smoke rising from a chimney's top, pointing up; left inactive for the caller to finish.
struct Plume {
    MinMaxCurve lifetime;
    MinMaxCurve speed;
    MinMaxCurve size;
    float rate;
    float angle;
    float radius;
};

ParticleSystem* buildPlume(Transform* parent, std::string name, Vector3 top, const Plume& plume) {
    GameObject* g = makeEmpty(std::move(name), parent, top, {-90, 0, 0});
    g->SetActive(false);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.startLifetime = plume.lifetime;
    ps->main.startSpeed = plume.speed;
    ps->main.startSize = plume.size;
    ps->main.maxParticles = 40;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = plume.rate;
    ps->shape.angle = plume.angle;
    ps->shape.radius = plume.radius;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.end = Color(1, 1, 1, 0);
    auto* r = g->AddComponent<ParticleSystemRenderer>();
    r->setSharedMaterial(materialOf(p::kSmoke));
    r->shadowCastingMode = ShadowCastingMode::Off;
    return ps;
}

}  // namespace

GameObject* BuildChimneySmoke(Transform* parent, Vector3 top) {
    ParticleSystem* wisps = buildPlume(parent, "ChimneyWisps", top,
                                       {.lifetime = {2.5f, 3.5f},
                                        .speed = {0.8f, 1.3f},
                                        .size = {0.2f, 0.4f},
                                        .rate = 8,
                                        .angle = 12,
                                        .radius = 0.15f});
    wisps->gameObject()->SetActive(true);
    ParticleSystem* smoke = buildPlume(parent, "ChimneySmoke", top,
                                       {.lifetime = {3.5f, 5.0f},
                                        .speed = {0.6f, 1.0f},
                                        .size = {0.6f, 1.0f},
                                        .rate = 6,
                                        .angle = 8,
                                        .radius = 0.25f});
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.end = 2.6f;
    GameObject* g = smoke->gameObject();
    // The fire below burns up and down: the smoke darkens and pales, and its wisps follow.
    auto* tone = g->AddComponent<Animation>();
    AnimationClip burn;
    burn.name = "burn";
    burn.length = 9.0f;
    burn.wrapMode = WrapMode::PingPong;
    burn.sample = [](GameObject& target, const AnimationPose&, float t) {
        if (auto* ps = target.GetComponent<ParticleSystem>()) {
            ps->main.startColor = Color::Lerp(Color::hex(0xF2EEE8, 0.8f), Color::hex(0x8A8680, 0.85f), t);
        }
    };
    tone->AddClip(std::move(burn));
    g->AddComponent<Set_color_menuly>()->Sub_PS = wisps;
    g->SetActive(true);
    return g;
}

void RegisterDecorMeshes() {
    MeshLibrary& meshes = MeshLibrary::instance();
    if (meshes.has("decor_name_plate")) {
        return;
    }
    // The name plate: one square facing +z, its texture read left to right by a viewer looking down -z.
    MeshBuilder plate;
    plate.quad({0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, true);
    meshes.add("decor_name_plate", plate.build());
}

}  // namespace content
