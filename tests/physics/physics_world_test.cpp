/*
 * Tests the collision world directly, without scene objects: which pairs make contact events, how
 * the events run from step to step, and what rays hit. Colliders are added with a number as user
 * data, and describe() turns the events of a step into short lines such as "TriggerEnter 1-2" to
 * compare with. Changes made between steps show up as events at the next step(), so a test
 * alternates the two. The last test plays one random sequence of changes to the grid broadphase
 * and to the plain all-pairs one and demands equal answers, which covers combinations the
 * hand-written cases do not.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "tests/support/log_capture.h"

namespace physics {
namespace {

// Layers as a game names them, with the rules a crop field needs: crops never test each other or the ground
// they stand on, and a ghost touches nothing.
constexpr int kCrop = 8;
constexpr int kGround = 9;
constexpr int kGhost = 10;

LayerMatrix cropRules() {
    LayerMatrix m;
    for (int l = 0; l < Layers::Count; ++l) {
        // One call per layer is enough because setting a pair covers both orders; the loop
        // includes the ghost layer itself.
        m.setCollides(kGhost, l, false);
    }
    m.setCollides(kCrop, kCrop, false);
    m.setCollides(kCrop, kGround, false);
    return m;
}

const char* name(ContactType t) {
    switch (t) {
        case ContactType::TriggerEnter:
            return "TriggerEnter";
        case ContactType::TriggerStay:
            return "TriggerStay";
        case ContactType::TriggerExit:
            return "TriggerExit";
        case ContactType::CollisionEnter:
            return "CollisionEnter";
        case ContactType::CollisionExit:
            return "CollisionExit";
    }
    // The switch has no default label, so a compiler can warn when an enumerator is added without
    // a name here.
    return "?";
}

// "TriggerEnter 3-7": the event and the two user data values, which the tests set to readable numbers.
std::vector<std::string> describe(std::span<const ContactEvent> events) {
    std::vector<std::string> out;
    for (const ContactEvent& e : events) {
        out.push_back(std::string(name(e.type)) + " " + std::to_string(e.userDataA) + "-" +
                      std::to_string(e.userDataB));
    }
    return out;
}

using Lines = std::vector<std::string>;

// Body 0 stands for no body, which makes the box static; boxes with the same other number belong
// together and make no contacts. Size holds full edge lengths, so a unit box reaches 0.5 to each
// side. The cases fill the fields by position, so their order matters.
struct BoxDef {
    Vector3 position;
    Vector3 size = Vector3::one();
    std::uint32_t body = 0;
    bool trigger = false;
    int layer = Layers::Default;
};

ColliderId addBox(PhysicsWorld& world, const BoxDef& def, std::uint64_t userData) {
    ColliderDesc d;
    d.shape = ColliderShape::box({}, def.size);
    d.body = def.body;
    d.isTrigger = def.trigger;
    d.layer = def.layer;
    d.userData = userData;
    return world.add(d, Pose{def.position});
}

TEST(PhysicsWorld, PairRules) {
    struct Case {
        const char* name;
        BoxDef a, b;
        Lines events;
    };
    // For unit boxes at x = 0: near overlaps by half a width, touching shares the face at x = 0.5,
    // far leaves a gap of 0.1. Sharing a face counts as contact.
    const Vector3 here{0, 0, 0}, near{0.5f, 0, 0}, touching{1, 0, 0}, far{1.1f, 0, 0};
    const Case cases[] = {
        {"static with static", {here}, {near, {1, 1, 1}, 0, true}, {}},
        {"body with static", {here, {1, 1, 1}, 1}, {near}, {"CollisionEnter 1-2"}},
        {"body with static, touching", {here, {1, 1, 1}, 1}, {touching}, {"CollisionEnter 1-2"}},
        {"body with static, apart", {here, {1, 1, 1}, 1}, {far}, {}},
        {"trigger on the static", {here, {1, 1, 1}, 1}, {near, {1, 1, 1}, 0, true}, {"TriggerEnter 1-2"}},
        {"trigger on the body", {here, {1, 1, 1}, 1, true}, {near}, {"TriggerEnter 1-2"}},
        {"two bodies", {here, {1, 1, 1}, 1}, {near, {1, 1, 1}, 2}, {"CollisionEnter 1-2"}},
        {"same body", {here, {1, 1, 1}, 1}, {near, {1, 1, 1}, 1, true}, {}},
        {"food with food", {here, {1, 1, 1}, 1, false, kCrop}, {near, {1, 1, 1}, 0, true, kCrop}, {}},
        {"food with ground", {here, {1, 1, 1}, 1, false, kCrop}, {near, {1, 1, 1}, 0, false, kGround}, {}},
        {"default with food",
         {here, {1, 1, 1}, 1, true},
         {near, {1, 1, 1}, 0, true, kCrop},
         {"TriggerEnter 1-2"}},
        {"ignore collision", {here, {1, 1, 1}, 1, false, kGhost}, {near}, {}},
        {"ignore raycast still touches",
         {here, {1, 1, 1}, 1, true, Layers::IgnoreRaycast},
         {near},
         {"TriggerEnter 1-2"}},
    };
    // Both broadphases must agree with the table. A fresh world for each case keeps the first step
    // free of earlier contacts.
    for (PhysicsWorld::Broadphase mode :
         {PhysicsWorld::Broadphase::Grid, PhysicsWorld::Broadphase::AllPairs}) {
        for (const Case& c : cases) {
            PhysicsWorld world({2.0f, mode});
            world.setLayerMatrix(cropRules());
            addBox(world, c.a, 1);
            addBox(world, c.b, 2);
            EXPECT_EQ(describe(world.step()), c.events) << c.name;
        }
    }
}

TEST(PhysicsWorld, ShapesArePlacedByPose) {
    PhysicsWorld world;
    world.setLayerMatrix(cropRules());
    // Centre offset turned with the object: local (1, 0, 0) under a 90 degree yaw lands at (0, 0, -1).
    ColliderDesc box;
    box.shape = ColliderShape::box({1, 0, 0}, {0.5f, 0.5f, 0.5f});
    box.userData = 1;
    world.add(box, Pose{{0, 0, 0}, Quaternion::Euler(0, 90, 0)});
    // Sphere radius follows the largest scale axis.
    ColliderDesc ball;
    ball.shape = ColliderShape::sphere({}, 0.5f);
    ball.userData = 2;
    // For a ray along x the surface lies at 10 - 0.5 * 3 = 8.5, though the large scale is on y.
    world.add(ball, Pose{{10, 0, 0}, Quaternion::identity(), {1, 3, 1}});
    // Box size follows the scale, sign ignored.
    ColliderDesc wide;
    wide.shape = ColliderShape::box({}, {1, 1, 1});
    wide.userData = 3;
    // The scale of -4 gives a box from x = -2 to 2, so the ray at 1.9 tests that the full width is
    // there.
    world.add(wide, Pose{{0, 0, 20}, Quaternion::identity(), {-4, 1, 1}});

    auto down = [&](float x, float z) { return world.raycast({x, 5, z}, Vector3::down()); };
    ASSERT_TRUE(down(0, -1));
    EXPECT_EQ(down(0, -1)->userData, 1u);
    EXPECT_FALSE(down(1, 0)) << "the offset was not turned";
    // The turned box lies at z = -1 and leaves this ray free; unturned it would sit at x = 1 and
    // be hit first.
    auto side = world.raycast({0, 0, 0}, Vector3::right(), 100);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->userData, 2u);
    EXPECT_NEAR(side->distance, 8.5f, 1e-4f);
    ASSERT_TRUE(down(1.9f, 20));
    EXPECT_EQ(down(1.9f, 20)->userData, 3u);
}

TEST(PhysicsWorld, CollidersSharingAShapeStayIndependent) {
    // Crops share one stored shape; changing or removing one must not touch the others.
    PhysicsWorld world;
    world.setLayerMatrix(cropRules());
    auto width = [&](ColliderId id) {
        // bounds() gives nothing for a removed collider; -1 cannot be mistaken for a width.
        auto b = world.bounds(id);
        return b ? b->max.x - b->min.x : -1.0f;
    };
    ColliderId a = addBox(world, {{0, 0, 0}}, 1);
    ColliderId b = addBox(world, {{5, 0, 0}}, 2);
    ColliderId c = addBox(world, {{10, 0, 0}}, 3);
    // Here b leaves the shape it shares with a and c, while the later removal of c gives up
    // another use of it; a must keep its width of 1 through both.
    world.setShape(b, ColliderShape::box({}, {4, 1, 1}), Pose{{5, 0, 0}});
    world.setPose(a, Pose{{1, 0, 0}});
    world.remove(c);
    // This box has the same size as b's new shape, so turning it into a sphere below must leave b
    // at 4.
    ColliderId d = addBox(world, {{20, 0, 0}, {4, 1, 1}}, 4);
    world.setPose(b, Pose{{6, 0, 0}});
    world.setShape(d, ColliderShape::sphere({}, 0.5f), Pose{{20, 0, 0}});
    world.setPose(d, Pose{{21, 0, 0}, Quaternion::identity(), {3, 1, 1}});
    EXPECT_NEAR(width(a), 1, 1e-3f);
    EXPECT_NEAR(width(b), 4, 1e-3f);
    EXPECT_NEAR(width(d), 3, 1e-3f) << "sphere of radius 0.5 scaled by 3";
    EXPECT_LT(width(c), 0) << "removed";
    auto hit = world.raycast({6, 5, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userData, 2u);
}

TEST(PhysicsWorld, TriggerAndCollisionSequences) {
    for (bool trigger : {true, false}) {
        PhysicsWorld world;
        world.setLayerMatrix(cropRules());
        addBox(world, {{0, 0, 0}}, 1);
        ColliderId mover = addBox(world, {{-3, 0, 0}, {1, 1, 1}, 7, trigger}, 2);
        Lines seen;
        // Unit boxes meet while x is between -1 and 1, so contact starts at -0.5 and is gone at 3.
        // The second 3.0 checks that the exit comes once.
        for (float x : {-3.0f, -0.5f, 0.0f, 0.5f, 3.0f, 3.0f}) {
            world.setPose(mover, Pose{{x, 0, 0}});
            for (const std::string& line : describe(world.step())) {
                seen.push_back(std::to_string(int(x * 10)) + " " + line);
            }
        }
        if (trigger) {
            EXPECT_EQ(seen, (Lines{"-5 TriggerEnter 1-2", "0 TriggerStay 1-2", "5 TriggerStay 1-2",
                                   "30 TriggerExit 1-2"}));
        } else {
            // A collision reports its start and end but nothing for the two steps in between.
            EXPECT_EQ(seen, (Lines{"-5 CollisionEnter 1-2", "30 CollisionExit 1-2"}));
        }
    }
}

TEST(PhysicsWorld, EventsAreSortedByColliderAndCarryBothSides) {
    PhysicsWorld world;
    world.setLayerMatrix(cropRules());
    std::vector<ColliderId> crops;
    for (int i = 0; i < 4; ++i) {
        crops.push_back(addBox(world, {{float(i), 0, 0}, {0.8f, 1, 0.8f}, 0, true, kCrop}, 10 + i));
    }
    // The cutter covers x from 0 to 3 and reaches all four crops, the outer ones by half. Added
    // last, it has the highest index and so stands on side b of each event.
    ColliderId cutter = addBox(world, {{1.5f, 0, 0}, {3, 1, 1}, 1, true}, 99);
    auto events = world.step();
    EXPECT_EQ(describe(events), (Lines{"TriggerEnter 10-99", "TriggerEnter 11-99", "TriggerEnter 12-99",
                                       "TriggerEnter 13-99"}));
    for (const ContactEvent& e : events) {
        EXPECT_LT(e.a.index, e.b.index);
        EXPECT_EQ(e.b, cutter);
        EXPECT_TRUE(world.isValid(e.a));
    }
}

// A contact depends on the current layer, trigger flag, body and matrix as well as on position, so
// these changes must make events although neither collider moves.
TEST(PhysicsWorld, EligibilityChangesWhileOverlapping) {
    PhysicsWorld world;
    world.setLayerMatrix(cropRules());
    ColliderId crop = addBox(world, {{0, 0, 0}, {1, 1, 1}, 0, true, kCrop}, 1);
    ColliderId head = addBox(world, {{0.2f, 0, 0}, {1, 1, 1}, 5, false, kGhost}, 2);
    EXPECT_EQ(describe(world.step()), Lines{});

    world.setLayer(head, Layers::Default);  // a safe period ends on top of a crop
    EXPECT_EQ(describe(world.step()), Lines{"TriggerEnter 1-2"});
    world.setLayer(head, kGhost);
    EXPECT_EQ(describe(world.step()), Lines{"TriggerExit 1-2"}) << "both still exist: the contact ends";
    world.setLayer(head, Layers::Default);
    EXPECT_EQ(describe(world.step()), Lines{"TriggerEnter 1-2"});

    // Code that counts overlaps by enter and exit has to clear its own state when it disables or
    // removes a collider.
    world.setEnabled(crop, false);
    EXPECT_EQ(describe(world.step()), Lines{}) << "a disabled collider leaves without an exit";
    world.setEnabled(crop, true);
    EXPECT_EQ(describe(world.step()), Lines{"TriggerEnter 1-2"});

    // The pair changes kind while overlapping: the old contact is closed and the new one opened in
    // the same step, in that order.
    world.setTrigger(crop, false);
    EXPECT_EQ(describe(world.step()), (Lines{"TriggerExit 1-2", "CollisionEnter 1-2"}));

    world.setBody(crop, 5);
    EXPECT_EQ(describe(world.step()), Lines{"CollisionExit 1-2"}) << "now part of the head's body";
    world.setBody(crop, 0);
    EXPECT_EQ(describe(world.step()), Lines{"CollisionEnter 1-2"});

    {
        LayerMatrix m;
        m.setCollides(Layers::Default, kCrop, false);
        world.setLayerMatrix(m);
        EXPECT_EQ(describe(world.step()), Lines{"CollisionExit 1-2"});
        world.setLayerMatrix(cropRules());
        EXPECT_EQ(describe(world.step()), Lines{"CollisionEnter 1-2"});
    }

    world.remove(crop);
    EXPECT_EQ(describe(world.step()), Lines{}) << "a removed collider leaves without an exit";
    // The freed slot is taken by a new crop in the same place: a new contact, not the old one.
    ColliderId next = addBox(world, {{0, 0, 0}, {1, 1, 1}, 0, true, kCrop}, 3);
    // The index is reused but the old id stays invalid, so an id identifies a collider by more
    // than its slot.
    EXPECT_EQ(next.index, crop.index);
    EXPECT_FALSE(world.isValid(crop));
    EXPECT_EQ(describe(world.step()), Lines{"TriggerEnter 3-2"}) << "the new crop has the lower index";
}

TEST(PhysicsWorld, BadInputIsReportedAndLosesNothing) {
    LogCapture log;
    PhysicsWorld world;
    world.setLayerMatrix(cropRules());
    ColliderId crop = addBox(world, {{0, 0, 0}, {1, 1, 1}, 0, true, kCrop}, 1);
    ColliderId head = addBox(world, {{0, 0, 0}, {1, 1, 1}, 5}, 2);
    EXPECT_EQ(describe(world.step()), Lines{"TriggerEnter 1-2"});

    // A pose that is not finite takes the collider out of contacts and rays, with a proper exit,
    // until a finite pose brings it back.
    world.setPose(head, Pose{{NAN, 0, 0}});
    EXPECT_EQ(describe(world.step()), Lines{"TriggerExit 1-2"});
    // The mask leaves out the crop at the same place, so a hit could only be the head.
    EXPECT_FALSE(world.raycast({0, 0, -5}, Vector3::forward(), 10, 1u << Layers::Default));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("not finite"), std::string::npos) << log.lines[0];
    world.setPose(head, Pose{{0, 0, 0}});
    EXPECT_EQ(describe(world.step()), Lines{"TriggerEnter 1-2"});

    world.remove(crop);
    // The first remove is valid; this second one and the setPose use a stale id and log a line
    // each, 1 + 2 = 3.
    world.remove(crop);
    world.setPose(crop, Pose{});
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[1].find("no longer exists"), std::string::npos) << log.lines[1];
    EXPECT_EQ(world.colliderCount(), 1u);

    // Bad layers end as 0 on adding and leave the layer at 0 on setting, with one line each, which
    // makes 5. The box takes the slot freed by the crop and so comes before the head in the event.
    ColliderId odd = addBox(world, {{0, 0, 0}, {1, 1, 1}, 0, false, 40}, 3);
    EXPECT_EQ(world.layer(odd), 0);
    world.setLayer(odd, -2);
    EXPECT_EQ(world.layer(odd), 0);
    EXPECT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(describe(world.step()), Lines{"CollisionEnter 3-2"});

    // A direction without length and a negative or NaN distance give no hit. The NaN limit needs
    // its own case because ordered comparisons with NaN are false.
    EXPECT_FALSE(world.raycast({0, 0, -5}, Vector3::zero()));
    EXPECT_FALSE(world.raycast({0, 0, -5}, Vector3::forward(), -1));
    EXPECT_FALSE(world.raycast({0, 0, -5}, Vector3::forward(), NAN));
}

TEST(PhysicsWorld, RaycastCases) {
    // Along +x from the origin: a box at 5 on Default, a trigger at 8, a box at 12 on Ignore Raycast, a
    // sphere at 20 on a body on Ground, and a box around the origin. Two boxes face to face at z = 10 tie for
    // a ray down their common face.
    PhysicsWorld world;
    world.setLayerMatrix(cropRules());
    addBox(world, {{5, 0, 0}}, 1);
    addBox(world, {{8, 0, 0}, {1, 1, 1}, 0, true}, 2);
    addBox(world, {{12, 0, 0}, {1, 1, 1}, 0, false, Layers::IgnoreRaycast}, 3);
    ColliderDesc ball;
    ball.shape = ColliderShape::sphere({}, 1);
    ball.body = 4;
    ball.layer = kGround;
    ball.userData = 4;
    world.add(ball, Pose{{20, 0, 0}});
    addBox(world, {{0, 0, 0}, {2, 2, 2}}, 5);
    addBox(world, {{-0.5f, 0, 10}}, 6);
    addBox(world, {{0.5f, 0, 10}}, 7);

    const std::uint32_t all = LayerMask::everything;
    // Boxes 1, 2 and 5 are on Default and 3 is on Ignore Raycast, so of the things on the x axis
    // only the sphere is left.
    const std::uint32_t noDefault = LayerMask::defaultRaycastLayers & ~(1u << Layers::Default);
    struct Case {
        const char* name;
        Vector3 origin, direction;
        float maxDistance;
        std::uint32_t mask;
        std::uint64_t hit;  // 0: none
        float distance;
    };
    const float inf = Mathf::Infinity;
    // Distances run to the near surface in world units: from 6 to the trigger's face at 7.5 is
    // 1.5, and a direction of length 5 does not change that. A limit of 1.4 falls just short. The
    // sphere of radius 1 at 20 is met at 19, or 9 from x = 10.
    const Case cases[] = {
        {"nearest, skipping the box it starts in",
         {0, 0, 0},
         {1, 0, 0},
         inf,
         LayerMask::defaultRaycastLayers,
         1,
         4.5f},
        {"hits a trigger", {6, 0, 0}, {1, 0, 0}, inf, LayerMask::defaultRaycastLayers, 2, 1.5f},
        {"default mask skips Ignore Raycast",
         {10, 0, 0},
         {1, 0, 0},
         inf,
         LayerMask::defaultRaycastLayers,
         4,
         9},
        {"a mask with it hits it", {10, 0, 0}, {1, 0, 0}, inf, all, 3, 1.5f},
        {"mask without Default", {0, 0, 0}, {1, 0, 0}, inf, noDefault, 4, 19},
        {"short of max distance", {6, 0, 0}, {1, 0, 0}, 1.4f, all, 0, 0},
        {"misses above", {0, 3, 0}, {1, 0, 0}, inf, all, 0, 0},
        {"behind", {30, 0, 0}, {1, 0, 0}, inf, all, 0, 0},
        {"not normalised", {6, 0, 0}, {5, 0, 0}, inf, all, 2, 1.5f},
        {"straight down", {8, 10, 0}, {0, -1, 0}, inf, all, 2, 9.5f},
        {"equal distances go to the lower collider", {0, 5, 10}, {0, -1, 0}, inf, all, 6, 4.5f},
        {"long ray across everything", {-1000, 0, 0}, {1, 0, 0}, inf, all, 5, 999},
    };
    for (const Case& c : cases) {
        auto hit = world.raycast(c.origin, c.direction, c.maxDistance, c.mask);
        if (c.hit == 0) {
            EXPECT_FALSE(hit) << c.name;
            continue;
        }
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->userData, c.hit) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
        EXPECT_TRUE(
            Vector3::Approximately(hit->point, c.origin + c.direction.normalized() * c.distance, 1e-3f))
            << c.name;
    }

    // Box 5 was added fifth but comes first, since the hits are ordered by distance. The ray
    // starts outside it this time, and the sphere at 19 + 3 = 22 is within the length of 30.
    auto hits = world.raycastAll({-3, 0, 0}, Vector3::right(), 30, all);
    std::vector<std::uint64_t> order;
    for (const RaycastHit& h : hits) {
        order.push_back(h.userData);
    }
    EXPECT_EQ(order, (std::vector<std::uint64_t>{5, 1, 2, 3, 4}));
    // The normal points back at the ray, out of the face at x = -1.
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-5f);
}

// The same random story told to the grid and to the all-pairs reference must give the same events and the
// same ray hits, step by step.
TEST(PhysicsWorld, GridMatchesAllPairsOnRandomScenes) {
    for (float cellSize : {0.7f, 3.0f}) {
        PhysicsWorld grid({cellSize, PhysicsWorld::Broadphase::Grid});
        grid.setLayerMatrix(cropRules());
        PhysicsWorld reference({cellSize, PhysicsWorld::Broadphase::AllPairs});
        reference.setLayerMatrix(cropRules());
        PhysicsWorld* both[] = {&grid, &reference};
        // Declared inside the loop with a fixed seed, so a failure can be replayed and both cell
        // sizes start from the same sequence.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> unit(0, 1);
        auto range = [&](float a, float b) { return a + (b - a) * unit(rng); };

        std::vector<ColliderId> statics, movers;
        std::vector<Vector3> moverPos;
        std::vector<float> moverYaw;
        // One list of ids serves both worlds, which works only while both hand out equal ids;
        // hence adds and removes must reach both in the same order.
        auto addEverywhere = [&](const ColliderDesc& d, const Pose& p) {
            ColliderId a = grid.add(d, p);
            ColliderId b = reference.add(d, p);
            EXPECT_EQ(a, b);
            return a;
        };
        // Crops on a grid (offset like a field): planted densely enough to make the grid grow, then
        // thinned out; some turned statics of all sizes, and a ground slab.
        for (int cx = 0; cx < 70; ++cx) {
            for (int cz = 0; cz < 70; ++cz) {
                ColliderDesc crop;
                crop.shape = ColliderShape::box({0, 0.5f, 0}, {0.8f, 1, 0.8f});
                crop.isTrigger = true;
                crop.layer = kCrop;
                crop.userData = statics.size();
                statics.push_back(addEverywhere(crop, Pose{{500 + cx * 0.6f, 0, 20 - cz * 0.6f}}));
            }
        }
        for (std::size_t i = 0; i < statics.size(); ++i) {
            // Keeps every fifth crop, 980 in all. The removed ids stay in the list, so later picks
            // can be stale and are checked with isValid.
            if (i % 5 != 0) {
                grid.remove(statics[i]);
                reference.remove(statics[i]);
            }
        }
        for (int i = 0; i < 60; ++i) {
            ColliderDesc d;
            bool sphere = i % 3 == 0;
            d.shape = sphere ? ColliderShape::sphere({range(-0.5f, 0.5f), 0, 0}, range(0.2f, 2))
                             : ColliderShape::box({0, 0, range(-1, 1)},
                                                  {range(0.2f, 3), range(0.2f, 2), range(0.2f, 3)});
            d.isTrigger = unit(rng) < 0.5f;
            d.layer = unit(rng) < 0.2f ? Layers::IgnoreRaycast : Layers::Default;
            d.userData = 10000 + i;
            statics.push_back(addEverywhere(d, Pose{{range(495, 545), range(-1, 1), range(-25, 25)},
                                                    Quaternion::Euler(0, range(0, 360), 0)}));
        }
        ColliderDesc ground;
        ground.shape = ColliderShape::box({}, {200, 0.2f, 200});
        ground.layer = kGround;
        // Half the thickness below zero puts the top of the slab at y = 0, where the crops stand.
        statics.push_back(addEverywhere(ground, Pose{{520, -0.1f, 0}}));

        // Movers: boxes and spheres on a dozen bodies, wandering over the field.
        for (int i = 0; i < 24; ++i) {
            ColliderDesc d;
            d.shape = i % 4 == 3 ? ColliderShape::sphere({}, range(0.3f, 1.2f))
                                 : ColliderShape::box({}, {range(0.5f, 4), range(0.5f, 2), range(0.5f, 4)});
            d.isTrigger = i % 3 == 0;
            // Two movers to a body: 0 and 1 on body 1, up to 22 and 23 on body 12. Poses are set
            // per collider, so the two wander apart.
            d.body = 1 + i / 2;
            d.userData = 20000 + i;
            moverPos.push_back({range(495, 545), 0.5f, range(-25, 25)});
            moverYaw.push_back(range(0, 360));
            movers.push_back(
                addEverywhere(d, Pose{moverPos.back(), Quaternion::Euler(0, moverYaw.back(), 0)}));
        }

        std::size_t totalEvents = 0, totalHits = 0;
        for (int step = 0; step < 120; ++step) {
            for (std::size_t i = 0; i < movers.size(); ++i) {
                moverYaw[i] += range(-20, 20);
                Quaternion q = Quaternion::Euler(range(-5, 5), moverYaw[i], 0);
                // A step of 0.4 along the new heading; the clamps keep the mover around the field,
                // where there is something to meet.
                moverPos[i] += q * Vector3::forward() * 0.4f;
                moverPos[i].x = std::clamp(moverPos[i].x, 490.0f, 550.0f);
                moverPos[i].z = std::clamp(moverPos[i].z, -30.0f, 30.0f);
                for (PhysicsWorld* w : both) {
                    w->setPose(movers[i], Pose{moverPos[i], q, Vector3(1, 1, 1) * (1 + 0.2f * (i % 2))});
                }
            }
            // Several changes a step, mostly to statics under a mover: cut, toggle or move one, change a
            // mover's layer or trigger flag, plant a crop.
            for (int change = 0; change < 4; ++change) {
                float r = unit(rng);
                // The product can round up to the size itself, and the modulo brings that back to
                // 0.
                std::size_t who = std::size_t(unit(rng) * movers.size()) % movers.size();
                ColliderId pick = statics[std::size_t(unit(rng) * statics.size()) % statics.size()];
                // A pick from the list is often one of the 3920 removed crops, so most rolls look
                // for the nearest static collider straight below the mover instead. The reference
                // answers for both worlds.
                if (unit(rng) < 0.7f) {
                    for (const RaycastHit& h : reference.raycastAll(
                             moverPos[who] + Vector3(0, 5, 0), Vector3::down(), 10, LayerMask::everything)) {
                        if (reference.body(h.collider) == 0) {
                            pick = h.collider;
                            break;
                        }
                    }
                }
                // No random number may be drawn inside a loop over both worlds, or the two would
                // get different values.
                for (PhysicsWorld* w : both) {
                    // The branches share one roll: with r below 0.5, a stale pick fails the first
                    // three and falls through to the layer change, as r < 0.6 holds for it too.
                    // From 0.75 up nothing changes.
                    if (r < 0.3f && w->isValid(pick)) {
                        w->remove(pick);
                    } else if (r < 0.4f && w->isValid(pick)) {
                        w->setEnabled(pick, !w->isEnabled(pick));
                    } else if (r < 0.5f && w->isValid(pick)) {
                        w->setPose(pick, Pose{{500 + 40 * float(step % 7) / 7, 0, float(step % 11) - 5}});
                    } else if (r < 0.6f) {
                        w->setLayer(movers[who], step % 2 ? kGhost : Layers::Default);
                    } else if (r < 0.65f) {
                        w->setTrigger(movers[who], !w->isTrigger(movers[who]));
                    } else if (r < 0.7f && w->isValid(pick)) {
                        // Resized across the fine and coarse grids' limits, or turned into a sphere.
                        float size = 0.2f + 3 * float(step % 5) / 4;
                        w->setShape(
                            pick,
                            change % 2 ? ColliderShape::sphere({}, size / 2)
                                       : ColliderShape::box({}, {size, 1, size * 0.7f}),
                            Pose{moverPos[who] + Vector3(1, 0, 0), Quaternion::Euler(0, float(step), 0)});
                    } else if (r < 0.75f) {
                        w->setShape(movers[who], ColliderShape::box({0, 0, 1}, {1 + float(change), 1, 2}),
                                    Pose{moverPos[who]});
                    }
                }
                // Same range of r as the toggle above, so a change of this kind also plants a
                // crop. It stands outside the loop because addEverywhere already feeds both
                // worlds.
                if (r >= 0.3f && r < 0.4f) {
                    ColliderDesc crop;
                    crop.shape = ColliderShape::box({}, {0.8f, 1, 0.8f});
                    crop.isTrigger = true;
                    crop.layer = kCrop;
                    // Four changes per step make step * 4 + change unique, and the numbers stay
                    // clear of the other groups.
                    crop.userData = 30000 + step * 4 + change;
                    statics.push_back(addEverywhere(crop, Pose{{range(500, 540), 0.5f, range(-20, 20)}}));
                }
            }

            auto a = describe(grid.step());
            auto b = describe(reference.step());
            ASSERT_EQ(a, b) << "cell size " << cellSize << ", step " << step;
            // Empty lists compare equal too, so the events are counted for the check at the end.
            totalEvents += a.size();

            // Rays from a few movers, flat and tilted, short and long, with and without Ignore Raycast.
            for (std::size_t i = 0; i < movers.size(); i += 3) {
                Quaternion q = Quaternion::Euler(range(-10, 30), moverYaw[i] + range(-40, 40), 0);
                Vector3 dir = q * Vector3::forward();
                float length = i % 2 ? Mathf::Infinity : range(1, 30);
                std::uint32_t mask = i % 4 ? LayerMask::defaultRaycastLayers : LayerMask::everything;
                auto ha = grid.raycast(moverPos[i], dir, length, mask);
                auto hb = reference.raycast(moverPos[i], dir, length, mask);
                ASSERT_EQ(ha.has_value(), hb.has_value()) << "step " << step << " ray " << i;
                if (ha) {
                    ASSERT_EQ(ha->collider, hb->collider) << "step " << step << " ray " << i;
                    // Exact equality: the broadphase may only choose candidates, and the distance
                    // worked out for a hit must not depend on it.
                    ASSERT_EQ(ha->distance, hb->distance);
                    ++totalHits;
                }
                auto all = grid.raycastAll(moverPos[i], dir, length, mask);
                auto allRef = reference.raycastAll(moverPos[i], dir, length, mask);
                ASSERT_EQ(all.size(), allRef.size()) << "step " << step << " ray " << i;
                for (std::size_t k = 0; k < all.size(); ++k) {
                    ASSERT_EQ(all[k].collider, allRef[k].collider);
                }
            }
        }
        // The story has to exercise something.
        EXPECT_GT(totalEvents, 2000u) << "cell size " << cellSize;
        EXPECT_GT(totalHits, 200u) << "cell size " << cellSize;
    }
}

}  // namespace
}  // namespace physics
