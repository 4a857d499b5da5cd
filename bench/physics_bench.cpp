// The physics step on the densest field, side by side with Bullet. One story, told to four worlds:
// N crop triggers on a field (layer "Food", 1 m apart, 100 m along the lanes and as deep as N needs; the
// trains work its first lanes, so the story is the same at every N), four trains each made of a head box, a
// cutter trigger, a crash sensor trigger and twenty carts, driving serpentine lanes for 3,000 physics steps.
// Every crop a cutter enters is removed; the three opponents cast their three rays at every step. The carts
// ride on a layer that has no contacts with crops, as a game's layer matrix would set them.
//
//   (a) our grid;  (b) the all-pairs reference (every mover against every collider);
//   (c) Bullet used competently: one btCollisionWorld over btDbvtBroadphase, crops inserted once and
//       asleep, setForceUpdateAllAabbs(false), optimize() after loading, overlaps read from the
//       dispatcher's manifolds;
//   (d) Bullet as an expert would: the crops settled into the fixed tree before it is optimised, only the
//       movers' bounds updated each step, no incremental re-optimising of the fixed tree, and one world per
//       group of layers that can touch, so carts never walk the crop tree.
//
// (a) and (b) must agree on every cut, event and ray hit; the program says so and fails otherwise. Bullet's
// exact tests differ slightly at grazing contacts and it does not skip a collider containing the ray's
// origin (its rays here skip the caster's own head instead), so for Bullet the agreement is printed.
//
// A plain program rather than Google Benchmark: one run prints one table. The timed worlds run three times
// and keep their best median; the all-pairs reference runs once.
// `physics_bench [steps] [--ours-only]`; --ours-only runs our grid alone (for profiling).

#include <btBulletCollisionCommon.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "game/data/game_layers.h"

namespace {

using physics::ColliderDesc;
using physics::ColliderId;
using physics::ColliderShape;
using physics::ContactType;
using physics::PhysicsWorld;
using physics::Pose;
using Clock = std::chrono::steady_clock;

constexpr int kVehicles = 4;
constexpr int kCarts = 20;
constexpr int kPartsPerVehicle = 3 + kCarts;  // head, cutter, sensor, carts
constexpr int kCartLayer = 11;
constexpr float kSpacing = 1.0f;
constexpr float kSpeed = 0.2f;       // metres per step: 10 m/s at 50 steps a second
constexpr float kLaneWidth = 3.5f;   // a cutter's swath
constexpr float kTurnRadius = 7.0f;  // lanes of one train are four swaths apart
constexpr float kMargin = 3.0f;

const Vector3 kCropCenter{0, 0.5f, 0}, kCropSize{0.6f, 1.0f, 0.6f};
const Vector3 kHeadSize{2.0f, 1.5f, 3.0f};
const Vector3 kCutterCenter{0, -0.45f, 2.1f}, kCutterSize{3.4f, 0.5f, 1.2f};
const Vector3 kSensorCenter{0, 0, 1.6f}, kSensorSize{1.6f, 1.0f, 0.3f};
const Vector3 kCartSize{1.8f, 1.2f, 2.0f};

physics::LayerMatrix benchMatrix() {
    physics::LayerMatrix m;
    m.setCollides(kCartLayer, GameLayers::Food, false);
    m.setCollides(kCartLayer, GameLayers::Ground, false);
    return m;
}

// Bytes handed out by malloc, small blocks and mapped ones.
std::size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// ---- the story ----

enum Part { kHead, kCutter, kSensor, kFirstCart };

struct Field {
    int crops;
    int cols;
    int rows;
    float x0 = 500, z0 = 0;  // the game's fields sit 500 m out along x

    // 100 m along the lanes; deeper with more crops. The trains work the first lanes, so they drive the same
    // story at every N and only the number of crops around them changes.
    explicit Field(int n) : crops(n), cols(100), rows((n + 99) / 100) {}
    Vector3 crop(int i) const {
        return {x0 + float(i / rows) * kSpacing, 0, z0 - float(i % rows) * kSpacing};
    }
    int vehiclePart(int v, int part) const { return crops + v * kPartsPerVehicle + part; }
    bool isCrop(int id) const { return id < crops; }
    bool isCutter(int id) const { return id >= crops && (id - crops) % kPartsPerVehicle == kCutter; }
    bool isTrigger(int id) const {
        return id < crops || (id - crops) % kPartsPerVehicle == kCutter ||
               (id - crops) % kPartsPerVehicle == kSensor;
    }

    // Position and heading (yaw, degrees) at arc length s along vehicle v's serpentine.
    void along(int v, float s, Vector3& position, float& yaw) const {
        const float xa = x0 - kMargin, xb = x0 + float(cols - 1) * kSpacing + kMargin;
        const float laneLength = xb - xa, turnLength = Mathf::PI * kTurnRadius;
        auto laneZ = [&](int j) { return z0 + 0.5f - kLaneWidth * (0.5f + float(v + 4 * j)); };
        if (s < 0) {  // waiting in line before the field
            position = {xa + s, 0, laneZ(0)};
            yaw = 90;
            return;
        }
        const float period = laneLength + turnLength;
        const int j = int(s / period);
        const float u = s - float(j) * period;
        const bool east = j % 2 == 0;
        if (u < laneLength) {
            position = {east ? xa + u : xb - u, 0, laneZ(j)};
            yaw = east ? 90 : 270;
            return;
        }
        // Half a circle around the end of the lane into the next one (towards -z).
        const float a = (u - laneLength) / kTurnRadius;
        const float cz = laneZ(j) - kTurnRadius;
        if (east) {
            position = {xb + kTurnRadius * std::sin(a), 0, cz + kTurnRadius * std::cos(a)};
            yaw = 90 + a * Mathf::Rad2Deg;
        } else {
            position = {xa - kTurnRadius * std::sin(a), 0, cz + kTurnRadius * std::cos(a)};
            yaw = 270 - a * Mathf::Rad2Deg;
        }
    }

    // World poses of every part of every vehicle at a step: head (whose pose the cutter and sensor share,
    // their boxes offset in its frame), then the carts.
    void poses(int step, std::vector<Pose>& out) const {
        out.resize(kVehicles * kPartsPerVehicle);
        for (int v = 0; v < kVehicles; ++v) {
            const float s = float(v) * 12.0f + float(step) * kSpeed;
            Vector3 p;
            float yaw;
            along(v, s, p, yaw);
            Pose head{p + Vector3(0, 0.8f, 0), Quaternion::Euler(0, yaw, 0)};
            out[v * kPartsPerVehicle + kHead] = head;
            out[v * kPartsPerVehicle + kCutter] = head;
            out[v * kPartsPerVehicle + kSensor] = head;
            for (int k = 0; k < kCarts; ++k) {
                along(v, s - (2.75f + 2.5f * float(k)), p, yaw);
                out[v * kPartsPerVehicle + kFirstCart + k] = {p + Vector3(0, 0.7f, 0),
                                                              Quaternion::Euler(0, yaw, 0)};
            }
        }
    }

    struct PartDef {
        Vector3 center, size;
        bool trigger;
        int layer;
        std::uint32_t body;
    };
    PartDef part(int v, int partIndex) const {
        const std::uint32_t headBody = 1 + std::uint32_t(v) * (kCarts + 1);
        switch (partIndex) {
            case kHead:
                return {{}, kHeadSize, false, Layers::Default, headBody};
            case kCutter:
                return {kCutterCenter, kCutterSize, true, Layers::Default, headBody};
            case kSensor:  // an opponent's sensor is on "Ignore Raycast" so its own rays pass it
                return {kSensorCenter, kSensorSize, true, v == 0 ? Layers::Default : Layers::IgnoreRaycast,
                        headBody};
            default:
                return {{}, kCartSize, false, kCartLayer, headBody + std::uint32_t(partIndex - kCutter - 1)};
        }
    }
};

struct Ray {
    Vector3 origin, direction;
    float length;
    const btCollisionObject* self = nullptr;  // for Bullet: the caster's head
};

// The opponents' three rays: ahead 5 m, 30 degrees either side 20 m, from the head's centre.
void opponentRays(const std::vector<Pose>& poses, std::vector<Ray>& out) {
    out.clear();
    for (int v = 1; v < kVehicles; ++v) {
        const Pose& head = poses[v * kPartsPerVehicle + kHead];
        out.push_back({head.position, head.rotation * Vector3::forward(), 5});
        out.push_back({head.position, head.rotation * Quaternion::Euler(0, 30, 0) * Vector3::forward(), 20});
        out.push_back({head.position, head.rotation * Quaternion::Euler(0, -30, 0) * Vector3::forward(), 20});
    }
}

// ---- results ----

struct Result {
    std::vector<double> micros;
    double setupMs = 0;
    double bytesPerCrop = 0;
    std::vector<int> cuts;                  // crop ids, in the order cut
    std::vector<std::uint64_t> stepEvents;  // a digest of each step's events
    std::vector<int> rayHits;               // id hit by each ray of each step, -1 for none
    long events = 0;
    PhysicsWorld::MemoryUse accounted;           // ours only
    double posesUs = 0, stepUs = 0, raysUs = 0;  // totals of the three phases of a step

    void time(Clock::time_point start, Clock::time_point posed, Clock::time_point stepped,
              Clock::time_point end) {
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        posesUs += std::chrono::duration<double, std::micro>(posed - start).count();
        stepUs += std::chrono::duration<double, std::micro>(stepped - posed).count();
        raysUs += std::chrono::duration<double, std::micro>(end - stepped).count();
    }

    double median() const {
        std::vector<double> m = micros;
        std::nth_element(m.begin(), m.begin() + long(m.size() / 2), m.end());
        return m[m.size() / 2];
    }
    double mean() const {
        double sum = 0;
        for (double t : micros) {
            sum += t;
        }
        return sum / double(micros.size());
    }
    int rayHitCount() const {
        return int(std::count_if(rayHits.begin(), rayHits.end(), [](int id) { return id >= 0; }));
    }
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * 0x100000001b3ull;
}

// Turns each step's overlapping pairs into enter/stay/exit events the way our world does, so Bullet's counts
// compare with ours.
struct PairTracker {
    const Field& field;
    std::vector<std::pair<int, int>> previous;
    std::uint64_t digest(std::vector<std::pair<int, int>>& current, long& events) {
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        std::uint64_t h = 0xcbf29ce484222325ull;
        std::size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
                h = mix(mix(h, 3),
                        std::uint64_t(previous[i].first) << 32 | std::uint32_t(previous[i].second));
                ++i;
            } else if (i == previous.size() || current[j] < previous[i]) {
                h = mix(mix(h, 1), std::uint64_t(current[j].first) << 32 | std::uint32_t(current[j].second));
                ++j;
            } else {
                // Touching on: only a trigger pair reports it.
                if (field.isTrigger(current[j].first) || field.isTrigger(current[j].second)) {
                    h = mix(mix(h, 2),
                            std::uint64_t(current[j].first) << 32 | std::uint32_t(current[j].second));
                    ++events;
                }
                ++i;
                ++j;
                continue;
            }
            ++events;
        }
        previous = current;
        return h;
    }
    void forget(int id) {
        std::erase_if(previous,
                      [id](const std::pair<int, int>& p) { return p.first == id || p.second == id; });
    }
};

// ---- (a), (b): our world ----

Result runOurs(const Field& field, int steps, PhysicsWorld::Broadphase mode) {
    Result r;
    std::vector<ColliderId> ids;
    ids.reserve(std::size_t(field.crops) + kVehicles * kPartsPerVehicle);
    auto world = std::make_unique<PhysicsWorld>(PhysicsWorld::Settings{2.0f, mode});
    world->setLayerMatrix(benchMatrix());
    // Set-up and memory count the crops alone.
    const std::size_t heapBefore = heapInUse();
    const auto setupStart = Clock::now();
    world->reserve(std::size_t(field.crops) + kVehicles * kPartsPerVehicle);
    for (int i = 0; i < field.crops; ++i) {
        ColliderDesc d;
        d.shape = ColliderShape::box(kCropCenter, kCropSize);
        d.isTrigger = true;
        d.layer = GameLayers::Food;
        d.userData = std::uint64_t(i);
        ids.push_back(world->add(d, Pose{field.crop(i)}));
    }
    r.setupMs = std::chrono::duration<double, std::milli>(Clock::now() - setupStart).count();
    r.bytesPerCrop = double(heapInUse() - heapBefore) / field.crops;
    r.accounted = world->memoryUse();

    std::vector<Pose> poses;
    field.poses(0, poses);
    for (int v = 0; v < kVehicles; ++v) {
        for (int p = 0; p < kPartsPerVehicle; ++p) {
            Field::PartDef def = field.part(v, p);
            ColliderDesc d;
            d.shape = ColliderShape::box(def.center, def.size);
            d.isTrigger = def.trigger;
            d.layer = def.layer;
            d.body = def.body;
            d.userData = std::uint64_t(field.vehiclePart(v, p));
            ids.push_back(world->add(d, poses[v * kPartsPerVehicle + p]));
        }
    }
    std::vector<bool> cut(std::size_t(field.crops), false);
    std::vector<Ray> rays;
    r.micros.reserve(std::size_t(steps));
    for (int step = 0; step < steps; ++step) {
        field.poses(step, poses);
        opponentRays(poses, rays);
        const auto start = Clock::now();
        for (std::size_t k = 0; k < poses.size(); ++k) {
            world->setPose(ids[std::size_t(field.crops) + k], poses[k]);
        }
        const auto posed = Clock::now();
        auto events = world->step();
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const auto& e : events) {
            h = mix(mix(mix(h, std::uint64_t(e.type)), e.userDataA), e.userDataB);
            if (e.type != ContactType::TriggerEnter) {
                continue;
            }
            for (auto [crop, other] :
                 {std::pair{e.userDataA, e.userDataB}, std::pair{e.userDataB, e.userDataA}}) {
                if (field.isCrop(int(crop)) && field.isCutter(int(other)) && !cut[crop]) {
                    cut[crop] = true;
                    world->remove(ids[crop]);
                    r.cuts.push_back(int(crop));
                }
            }
        }
        const auto stepped = Clock::now();
        for (const Ray& ray : rays) {
            auto hit = world->raycast(ray.origin, ray.direction, ray.length);
            r.rayHits.push_back(hit ? int(hit->userData) : -1);
        }
        r.time(start, posed, stepped, Clock::now());
        r.events += long(events.size());
        r.stepEvents.push_back(h);
    }
    return r;
}

// ---- (c), (d): Bullet ----

btVector3 bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btTransform bt(const Pose& p, Vector3 offset = {}) {
    Vector3 origin = p.position + p.rotation * offset;
    return btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w), bt(origin));
}

// Layer matrix through the proxies' group and mask; parts of one rigid body (userIndex2) never pair, nor
// do two statics (body 0). `staticsOnly`: this world reports only pairs with a static in them.
struct BodyFilter : btOverlapFilterCallback {
    bool staticsOnly = false;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
            return false;
        }
        const int ba = static_cast<btCollisionObject*>(a->m_clientObject)->getUserIndex2();
        const int bb = static_cast<btCollisionObject*>(b->m_clientObject)->getUserIndex2();
        if (ba == bb) {
            return false;  // same body, or both static
        }
        return !staticsOnly || ba == 0 || bb == 0;
    }
};

// Nearest hit on the layers of the mask (the object's own mask is about contacts, not rays), skipping the
// caster's own head, which holds the ray's origin.
struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    std::uint32_t layers;
    NearestRay(const Ray& ray, std::uint32_t mask)
        : ClosestRayResultCallback(bt(ray.origin), bt(ray.origin + ray.direction * ray.length)),
          self(ray.self),
          layers(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && (std::uint32_t(proxy->m_collisionFilterGroup) & layers) != 0;
    }
};

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    BodyFilter filter;

    BulletWorld() {
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    void add(btCollisionObject& o, int layer, const physics::LayerMatrix& m) {
        world.addCollisionObject(&o, int(1u << layer), int(m.mask(layer)));
    }
    // Pairs whose manifold has a point at or below zero distance.
    void overlaps(std::vector<std::pair<int, int>>& out) {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int c = 0; c < m->getNumContacts(); ++c) {
                if (m->getContactPoint(c).getDistance() <= 0) {
                    int a = m->getBody0()->getUserIndex(), b = m->getBody1()->getUserIndex();
                    out.emplace_back(std::min(a, b), std::max(a, b));
                    break;
                }
            }
        }
    }
};

Result runBullet(const Field& field, int steps, bool expert) {
    Result r;
    const physics::LayerMatrix matrix = benchMatrix();
    // Expert: crops with the movers that can touch them; the movers among themselves in a world of their own.
    auto crops = std::make_unique<BulletWorld>();
    auto vehicles = expert ? std::make_unique<BulletWorld>() : nullptr;
    if (expert) {
        crops->filter.staticsOnly = true;
        // The crops never move: no share of the fixed tree is re-optimised at every step.
        crops->broadphase.m_fupdates = 0;
    }
    btBoxShape cropShape(bt(kCropSize * 0.5f));
    // Set-up and memory count the crops alone: not the worlds' own pools.
    const std::size_t heapBefore = heapInUse();
    const auto setupStart = Clock::now();
    std::deque<btCollisionObject> cropObjects;
    for (int i = 0; i < field.crops; ++i) {
        btCollisionObject& o = cropObjects.emplace_back();
        o.setCollisionShape(&cropShape);
        o.setWorldTransform(bt(Pose{field.crop(i)}, kCropCenter));
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setActivationState(ISLAND_SLEEPING);  // as a dynamics world does with statics: no bounds update
        o.setUserIndex(i);
        o.setUserIndex2(0);
        crops->add(o, GameLayers::Food, matrix);
    }
    if (expert) {
        // New proxies start in the broadphase's moving tree and migrate to the fixed one over a few passes;
        // let them settle there first, so that optimize() balances the tree they will live in.
        for (int pass = 0; pass <= btDbvtBroadphase::STAGECOUNT; ++pass) {
            crops->broadphase.calculateOverlappingPairs(&crops->dispatcher);
        }
    }
    crops->broadphase.optimize();
    r.setupMs = std::chrono::duration<double, std::milli>(Clock::now() - setupStart).count();
    r.bytesPerCrop = double(heapInUse() - heapBefore) / field.crops;

    std::vector<Pose> poses;
    field.poses(0, poses);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::deque<btCollisionObject> moverObjects;
    struct Mover {
        btCollisionObject* object;
        BulletWorld* world;
        int part;  // index into poses
        Vector3 offset;
    };
    std::vector<Mover> movers;
    for (int v = 0; v < kVehicles; ++v) {
        for (int p = 0; p < kPartsPerVehicle; ++p) {
            const Field::PartDef def = field.part(v, p);
            shapes.push_back(std::make_unique<btBoxShape>(bt(def.size * 0.5f)));
            const bool touchesCrops = (matrix.mask(def.layer) >> GameLayers::Food) & 1u;
            // The competent setup has one world; the expert puts every mover in the vehicles' world and the
            // ones that can touch crops also in the crops' world.
            std::vector<BulletWorld*> homes;
            if (!expert) {
                homes = {crops.get()};
            } else {
                homes = {vehicles.get()};
                if (touchesCrops) {
                    homes.push_back(crops.get());
                }
            }
            for (BulletWorld* home : homes) {
                btCollisionObject& o = moverObjects.emplace_back();
                o.setCollisionShape(shapes.back().get());
                o.setWorldTransform(bt(poses[v * kPartsPerVehicle + p], def.center));
                int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
                if (def.trigger) {
                    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                }
                o.setCollisionFlags(flags);
                o.setActivationState(DISABLE_DEACTIVATION);
                o.setUserIndex(field.vehiclePart(v, p));
                o.setUserIndex2(int(def.body));
                home->add(o, def.layer, matrix);
                movers.push_back({&o, home, v * kPartsPerVehicle + p, def.center});
            }
        }
    }
    // Each world a ray is cast in, with the caster's head there, which the ray skips.
    std::vector<std::vector<std::pair<BulletWorld*, const btCollisionObject*>>> rayWorlds(kVehicles);
    for (const Mover& m : movers) {
        if (m.part % kPartsPerVehicle == kHead) {
            rayWorlds[std::size_t(m.part / kPartsPerVehicle)].emplace_back(m.world, m.object);
        }
    }

    BulletWorld* worlds[2] = {crops.get(), vehicles.get()};
    PairTracker tracker{field, {}};
    std::vector<bool> cut(std::size_t(field.crops), false);
    std::vector<std::pair<int, int>> pairs;
    std::vector<Ray> rays;
    r.micros.reserve(std::size_t(steps));
    for (int step = 0; step < steps; ++step) {
        field.poses(step, poses);
        opponentRays(poses, rays);
        const auto start = Clock::now();
        for (const Mover& m : movers) {
            m.object->setWorldTransform(bt(poses[std::size_t(m.part)], m.offset));
            if (expert) {
                m.world->world.updateSingleAabb(m.object);
            }
        }
        const auto posed = Clock::now();
        pairs.clear();
        for (BulletWorld* w : worlds) {
            if (!w) {
                continue;
            }
            if (expert) {
                w->broadphase.calculateOverlappingPairs(&w->dispatcher);
                w->dispatcher.dispatchAllCollisionPairs(w->broadphase.getOverlappingPairCache(),
                                                        w->world.getDispatchInfo(), &w->dispatcher);
            } else {
                w->world.performDiscreteCollisionDetection();
            }
            w->overlaps(pairs);
        }
        r.stepEvents.push_back(tracker.digest(pairs, r.events));
        for (auto [a, b] : pairs) {
            for (auto [crop, other] : {std::pair{a, b}, std::pair{b, a}}) {
                if (field.isCrop(crop) && field.isCutter(other) && !cut[std::size_t(crop)]) {
                    cut[std::size_t(crop)] = true;
                    crops->world.removeCollisionObject(&cropObjects[std::size_t(crop)]);
                    tracker.forget(crop);
                    r.cuts.push_back(crop);
                }
            }
        }
        const auto stepped = Clock::now();
        for (std::size_t k = 0; k < rays.size(); ++k) {
            const int v = 1 + int(k / 3);
            int best = -1;
            btScalar bestFraction = 2;
            for (auto [w, self] : rayWorlds[std::size_t(v)]) {
                Ray ray = rays[k];
                ray.self = self;
                NearestRay callback(ray, LayerMask::defaultRaycastLayers);
                w->world.rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
                if (callback.hasHit() && callback.m_closestHitFraction < bestFraction) {
                    bestFraction = callback.m_closestHitFraction;
                    best = callback.m_collisionObject->getUserIndex();
                }
            }
            r.rayHits.push_back(best);
        }
        r.time(start, posed, stepped, Clock::now());
    }
    // The worlds go before the objects they hold.
    vehicles.reset();
    crops.reset();
    return r;
}

// How many of b's entries a also has, by position (rays) or as a set (cuts).
double rayAgreement(const Result& a, const Result& b) {
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.rayHits.size(); ++i) {
        same += a.rayHits[i] == b.rayHits[i];
    }
    return 100.0 * double(same) / double(a.rayHits.size());
}

int cutsInCommon(const Result& a, const Result& b) {
    std::vector<int> x = a.cuts, y = b.cuts, both;
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(both));
    return int(both.size());
}

void printHeader() {
    std::printf("%7s  %-18s %8s %7s %9s %7s %19s %6s %7s %6s\n", "crops", "world", "setup", "bytes", "median",
                "mean", "mean: place/step/ray", "cuts", "events", "hits");
    std::printf("%7s  %-18s %8s %7s %9s %7s %19s\n", "", "", "ms", "/crop", "us/step", "us", "us");
}

void printRow(int n, const char* name, const Result& r) {
    const double steps = double(r.micros.size());
    std::printf("%7d  %-18s %8.1f %7.0f %9.1f %7.1f %7.1f/%5.1f/%5.1f %6zu %7ld %6d\n", n, name, r.setupMs,
                r.bytesPerCrop, r.median(), r.mean(), r.posesUs / steps, r.stepUs / steps, r.raysUs / steps,
                r.cuts.size(), r.events, r.rayHitCount());
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    const bool oursOnly = argc > 2 && std::string(argv[2]) == "--ours-only";
    // Warm the caches and the clock before anything is measured.
    runOurs(Field(10000), 300, PhysicsWorld::Broadphase::Grid);
    if (oursOnly) {
        printHeader();
        for (int n : {10000, 20000, 50000}) {
            printRow(n, "ours (grid)", runOurs(Field(n), steps, PhysicsWorld::Broadphase::Grid));
        }
        return 0;
    }
    std::printf(
        "Physics step on a field of N crops: %d trains of a head, cutter, sensor and %d carts; %d steps; "
        "9 rays a step\n\n",
        kVehicles, kCarts, steps);
    printHeader();
    bool agree = true;
    double ours10k = 0, ours50k = 0, ours20k = 0, expert20k = 0;
    for (int n : {10000, 20000, 50000}) {
        Field field(n);
        // Best of three for the timed worlds, against noise from the rest of the machine; the runs are
        // deterministic, so only the times differ.
        auto best = [](auto run) {
            Result r = run();
            for (int i = 0; i < 2; ++i) {
                Result again = run();
                if (again.median() < r.median()) {
                    r = std::move(again);
                }
            }
            return r;
        };
        Result ours = best([&] { return runOurs(field, steps, PhysicsWorld::Broadphase::Grid); });
        Result naive = runOurs(field, steps, PhysicsWorld::Broadphase::AllPairs);
        Result competent = best([&] { return runBullet(field, steps, false); });
        Result expert = best([&] { return runBullet(field, steps, true); });
        printRow(n, "ours (grid)", ours);
        printRow(n, "naive all-pairs", naive);
        printRow(n, "Bullet, competent", competent);
        printRow(n, "Bullet, expert", expert);

        const bool same = ours.cuts == naive.cuts && ours.stepEvents == naive.stepEvents &&
                          ours.rayHits == naive.rayHits && ours.events == naive.events;
        agree = agree && same;
        std::printf(
            "         ours vs naive: %s\n         Bullet (expert) vs ours: %d of %zu cuts in common, "
            "%.1f%% of ray hits on the same collider\n",
            same ? "identical cuts, events and ray hits" : "DIFFERENT", cutsInCommon(ours, expert),
            ours.cuts.size(), rayAgreement(ours, expert));
        std::printf("         ours by its own count: %.0f bytes per crop in records, %.0f in the grid\n\n",
                    double(ours.accounted.colliders) / n, double(ours.accounted.grid) / n);
        if (n == 10000) {
            ours10k = ours.median();
        } else if (n == 20000) {
            ours20k = ours.median();
            expert20k = expert.median();
        } else {
            ours50k = ours.median();
        }
    }
    std::printf("ours / expert Bullet at 20,000 crops: %.3f (target <= 0.25)\n", ours20k / expert20k);
    std::printf("ours at 50,000 / ours at 10,000:      %.3f (target <= 1.3)\n", ours50k / ours10k);
    std::printf("ours and naive agree everywhere:      %s\n", agree ? "yes" : "NO");
    return agree ? 0 : 1;
}
