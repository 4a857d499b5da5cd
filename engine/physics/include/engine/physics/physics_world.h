#pragma once
// The physics world: boxes and spheres placed by the caller, contacts reported, rays cast. No dynamics and
// no collision response: nothing pushes anything.
//
// Rules:
// - A pair is tested when the layer matrix allows it and at least one of the two belongs to a rigid body
//   (`body` != 0). Static colliders never test each other; colliders of the same body never test each other.
// - If either collider is a trigger the pair gives TriggerEnter, TriggerStay at every step while they
//   overlap, and TriggerExit; otherwise CollisionEnter and CollisionExit. A pair that becomes eligible while
//   already overlapping (a layer change, an enable) enters at that step.
// - A collider that is removed or disabled ends its pairs without an exit event: its owner is going away,
//   and the game only acts on entries and stays. A pair that stops being eligible while both stay (a layer
//   change, a new body) does exit.
// - Events are collected during step() and read after it, sorted by the two collider indices, so replays
//   give the same sequence. The world cannot be changed while a step runs.
//
// Built for a flat field: small statics (thousands of crops) sit in the cell of their centre in a grid over
// x and z, where adding and removing one is cheap; bigger statics in every cell they cover of a coarser
// grid; the ground and the like on their own. The few dozen moving colliders are swept against each other
// and against the cells they cover; rays walk the cells in order and stop at the first hit.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/shapes.h"

namespace physics {

class CentreGrid;
class CoverGrid;

struct ColliderId {
    std::uint32_t index = 0xffffffffu;
    std::uint32_t generation = 0;

    friend constexpr bool operator==(ColliderId, ColliderId) = default;
    friend constexpr auto operator<=>(ColliderId, ColliderId) = default;
};

// World pose of the collider's object: position, rotation, and scale (the object's lossy scale).
struct Pose {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
};

// In the object's own space: a box is centred on `center` with edges `size` and turns with the object; a
// sphere's radius is scaled by the largest scale axis.
struct ColliderShape {
    ShapeType type = ShapeType::Box;
    Vector3 center;
    Vector3 size = Vector3::one();
    float radius = 0.5f;

    static ColliderShape box(Vector3 center, Vector3 size) { return {ShapeType::Box, center, size, 0.5f}; }
    static ColliderShape sphere(Vector3 center, float radius) {
        return {ShapeType::Sphere, center, Vector3::one(), radius};
    }
};

struct ColliderDesc {
    ColliderShape shape;
    bool isTrigger = false;
    bool enabled = true;
    int layer = Layers::Default;
    // 0: static. Colliders on one rigid body (the body's object or its descendants) share a non-zero id.
    std::uint32_t body = 0;
    // Handed back in events and ray hits, so the caller finds its component.
    std::uint64_t userData = 0;
};

enum class ContactType : std::uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionExit
};

// `a` has the lower index of the two.
struct ContactEvent {
    ContactType type;
    ColliderId a;
    ColliderId b;
    std::uint64_t userDataA = 0;
    std::uint64_t userDataB = 0;
};

struct RaycastHit {
    ColliderId collider;
    std::uint64_t userData = 0;
    float distance = 0;
    Vector3 point;
    Vector3 normal;
};

class PhysicsWorld {
public:
    enum class Broadphase : std::uint8_t {
        Grid,      // the field's grid: what the game uses
        AllPairs,  // every moving collider against every collider; the reference for checks
    };
    struct Settings {
        // About two crop spacings: a cell then holds a handful of crops. Statics up to a cell across go in
        // this grid, bigger ones in one with cells eight times as wide.
        float cellSize = 2.0f;
        Broadphase broadphase = Broadphase::Grid;
    };

    PhysicsWorld() : PhysicsWorld(Settings{}) {}
    explicit PhysicsWorld(const Settings& settings);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // A shape or pose that is not finite is reported in the log; the collider is kept but touches and is
    // hit by nothing until it gets a finite one. A layer out of 0..31 is reported and replaced by 0.
    ColliderId add(const ColliderDesc& desc, const Pose& pose);
    void remove(ColliderId id);
    bool isValid(ColliderId id) const;
    // Removes every collider without events.
    void clear();
    void reserve(std::size_t colliders);

    // Calls with an id that is no longer valid are reported in the log and change nothing.
    void setPose(ColliderId id, const Pose& pose);
    void setShape(ColliderId id, const ColliderShape& shape, const Pose& pose);
    void setLayer(ColliderId id, int layer);
    void setEnabled(ColliderId id, bool enabled);
    void setTrigger(ColliderId id, bool isTrigger);
    void setBody(ColliderId id, std::uint32_t body);
    void setUserData(ColliderId id, std::uint64_t userData);

    // Reads of an invalid id give defaults.
    int layer(ColliderId id) const;
    bool isEnabled(ColliderId id) const;
    bool isTrigger(ColliderId id) const;
    std::uint32_t body(ColliderId id) const;
    std::uint64_t userData(ColliderId id) const;
    // World bounds of the shape as placed (slightly padded); empty for an invalid id.
    std::optional<Aabb> bounds(ColliderId id) const;

    void setLayerMatrix(const LayerMatrix& matrix) { matrix_ = matrix; }
    const LayerMatrix& layerMatrix() const { return matrix_; }

    // Finds this step's contacts and returns the events; they stay readable (also through events()) until
    // the next step or clear().
    std::span<const ContactEvent> step();
    std::span<const ContactEvent> events() const { return events_; }
    bool isStepping() const { return stepping_; }

    // The nearest collider on the ray within maxDistance whose layer is in the mask; triggers count. A
    // collider that contains the origin is not hit. Equal distances go to the lower index. A zero or
    // non-finite direction hits nothing.
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                      std::uint32_t layerMask = LayerMask::defaultRaycastLayers) const;
    // Every such collider, nearest first.
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                       std::uint32_t layerMask = LayerMask::defaultRaycastLayers) const;

    std::size_t colliderCount() const { return liveCount_; }
    struct MemoryUse {
        std::size_t colliders = 0;  // the per-collider records, all slots
        std::size_t grid = 0;       // cells and their entries
        std::size_t other = 0;      // moving list, pairs, events, free slots
        std::size_t total() const { return colliders + grid + other; }
    };
    MemoryUse memoryUse() const;

private:
    // What the broadphase and the exact tests read, kept together.
    struct Placed {
        Vector3 center;
        Vector3 half;  // box: half extents on its own axes; sphere: the radius in all three
        Quaternion rotation;
        std::uint8_t layer = 0;
        std::uint8_t flags = 0;
        std::uint8_t where = 0;  // which structure holds it
        std::uint8_t unused = 0;
    };
    // The rest, read when the caller changes something or an event is written.
    struct Record {
        std::uint64_t userData = 0;
        std::uint32_t generation = 0;
        std::uint32_t shape = 0;  // in shapes_: crops share one entry
        std::uint32_t slot = 0;   // position in movers_ while moving
        std::uint32_t body = 0;
    };
    struct Pair {
        std::uint32_t a;
        std::uint32_t b;
        bool trigger;
    };
    // A moving collider, with its shape as last placed.
    struct Mover {
        std::uint32_t index;
        std::uint32_t body;
        Aabb bounds;
        Obb box;
    };
    // Local shapes, shared by every collider that has the same one.
    class ShapeTable {
    public:
        std::uint32_t acquire(const ColliderShape& shape);
        void release(std::uint32_t index);
        const ColliderShape& operator[](std::uint32_t index) const { return entries_[index].shape; }
        std::size_t memoryBytes() const;
        void clear();

    private:
        struct Entry {
            ColliderShape shape;
            std::uint32_t refs = 0;
        };
        std::vector<Entry> entries_;
        std::vector<std::uint32_t> free_;
        std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byHash_;
    };

    enum Flag : std::uint8_t {
        kAlive = 1,
        kEnabled = 2,
        kTrigger = 4,
        kSphere = 8,
        kAxisAligned = 16,
        kFinite = 32,
        kInContact = 64,
    };
    // kFine: small statics, in the cell of their centre; kCoarse: bigger ones, in every big cell they cover;
    // kHuge: the ground and the like, tested on their own; kStatic: a static in the all-pairs reference.
    enum Where : std::uint8_t { kNowhere, kMovers, kFine, kCoarse, kHuge, kStatic };

    const Placed* find(ColliderId id) const;
    // find() that reports a stale id in the log.
    Placed* lookup(ColliderId id, const char* operation);
    void assertUnlocked() const;
    void place(std::uint32_t index, std::uint32_t shape, const Pose& pose);
    void reshape(std::uint32_t index, std::uint32_t shape, const Pose& pose);
    void link(std::uint32_t index);
    void unlink(std::uint32_t index);
    void dropPairs(std::uint32_t index);
    void rebuildFine();
    void rebuildCoarse();
    Aabb boundsAt(std::uint32_t index) const;
    Obb boxAt(std::uint32_t index) const;
    Mover moverAt(std::uint32_t index) const;
    bool shapesOverlap(std::uint32_t lo, const Obb& loBox, std::uint32_t hi, const Obb& hiBox) const;
    bool eligible(std::uint32_t a, std::uint32_t b) const;
    void addPair(std::uint32_t i, std::uint32_t j);
    void testMover(const Mover& m, std::uint32_t s);

    void collectGrid();
    void collectAllPairs();
    void emitEvents();

    template <class Visit>
    void castRay(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                 Visit&& visit) const;

    Settings settings_;
    LayerMatrix matrix_;
    std::vector<Placed> placed_;
    std::vector<Record> records_;
    std::vector<std::uint32_t> freeSlots_;
    ShapeTable shapes_;
    std::size_t liveCount_ = 0;

    // The grids live in the source file, so their internals stay out of everything that sees a collider.
    struct Grids;
    std::unique_ptr<Grids> grids_;
    CentreGrid& fine_;
    CoverGrid& coarse_;
    float fineReach_ = 0;  // the largest half width of a collider in fine_
    std::vector<std::uint32_t> huge_;
    std::vector<Mover> movers_;  // enabled moving colliders, kept roughly in x order
    std::array<std::uint32_t, 32> staticsOnLayer_{};
    std::uint32_t staticLayers_ = 0;  // layers that have at least one enabled static
    Aabb fineBounds_{};               // grow only; rays skip a grid outside them
    Aabb coarseBounds_{};

    std::vector<Pair> pairs_;    // overlapping after the last step, sorted
    std::vector<Pair> current_;  // being collected
    std::vector<ContactEvent> events_;
    bool stepping_ = false;
};

}  // namespace physics
