/*
 * Finds which colliders touch and what a ray hits. place() turns a collider's shape and pose into
 * a cached centre, half extents and flags, and link() files it as a mover if it has a body, or
 * else as a static in the fine grid, the coarse grid or the huge list. step() tests movers against
 * movers and statics, then compares the pairs with those of the step before to make events;
 * castRay() searches the same structures. A change to a static's centre, extent or layer must come
 * between unlink() and link(), because a static is found again by where it was filed.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "static_grid_internal.h"

namespace physics {

namespace {

// Statics wider than half a cell go to the coarse grid, whose cells are this many fine cells across; ones
// that would cover more coarse cells than kMaxCoarseCells (the ground) are tested on their own.
constexpr float kCoarseFactor = 8;
// With fine cells of 2 a coarse cell is 16 wide, so 64 of them make, for instance, a square of 128
// by 128. A larger static would have to be entered in and erased from too many cells.
constexpr std::int64_t kMaxCoarseCells = 64;

// Inside out on purpose: merging a box into it gives back that box, and isEmpty() sees min.x above
// max.x, so a ray walk over a grid that has held nothing ends at once.
constexpr Aabb kNoBounds{{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity},
                         {-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity}};

bool isFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Plain comparisons: std::fmax is a library call unless NaNs are ruled out, and callers have done so.
float maxAbs(Vector3 v) {
    const float x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
    const float m = x > y ? x : y;
    return m > z ? m : z;
}

Vector3 absolute(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Zero, negative, infinite and NaN sizes are replaced rather than refused, because the constructor
// needs a number to build both grids from. It copies the size in use back into the settings.
float validCellSize(float size) {
    if (std::isfinite(size) && size > 0) {
        return size;
    }
    Debug::LogError("PhysicsWorld: the cell size must be a positive number, got " + std::to_string(size) +
                    "; using 2");
    return 2.0f;
}

Aabb merge(const Aabb& a, const Aabb& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

// Written as a negation so that a NaN edge counts as empty too. Looking at x is enough, since
// merge() fills the three axes together.
bool isEmpty(const Aabb& b) {
    return !(b.min.x <= b.max.x);
}

// Clips the ray's [t0, t1] to the box; false when it misses.
bool clipToBox(Vector3 o, Vector3 d, const Aabb& box, float& t0, float& t1) {
    const float os[3] = {o.x, o.y, o.z};
    const float ds[3] = {d.x, d.y, d.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these two faces would divide by zero. It lies between them for its
        // whole length or not at all, so t0 and t1 stay as they are.
        if (ds[i] == 0) {
            if (os[i] < lo[i] || os[i] > hi[i]) {
                return false;
            }
            continue;
        }
        // Distances at which the ray crosses the two faces. From x = 0 along +x, a box from 2 to 4
        // gives a = 2 and b = 4; from x = 6 along -x it gives 4 and 2, which the swap puts in
        // order.
        float a = (lo[i] - os[i]) / ds[i];
        float b = (hi[i] - os[i]) / ds[i];
        if (a > b) {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

ContactType exitOf(bool trigger) {
    return trigger ? ContactType::TriggerExit : ContactType::CollisionExit;
}
ContactType enterOf(bool trigger) {
    return trigger ? ContactType::TriggerEnter : ContactType::CollisionEnter;
}

}  // namespace

// ---- shape table ----

namespace {

std::uint32_t bitsOf(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Spheres ignore the size and boxes the radius, so that equal shapes compare equal bit for bit.
ColliderShape canonical(const ColliderShape& s) {
    ColliderShape c = s;
    if (c.type == ShapeType::Sphere) {
        c.size = Vector3::one();
    } else {
        c.radius = 0.5f;
    }
    return c;
}

// Compares bits rather than values, so that a shape holding a NaN still finds its own entry. The
// price is that 0 and -0 make two entries.
bool sameBits(const ColliderShape& a, const ColliderShape& b) {
    return a.type == b.type && bitsOf(a.center.x) == bitsOf(b.center.x) &&
           bitsOf(a.center.y) == bitsOf(b.center.y) && bitsOf(a.center.z) == bitsOf(b.center.z) &&
           bitsOf(a.size.x) == bitsOf(b.size.x) && bitsOf(a.size.y) == bitsOf(b.size.y) &&
           bitsOf(a.size.z) == bitsOf(b.size.z) && bitsOf(a.radius) == bitsOf(b.radius);
}

// Reads the same fields as sameBits(), so equal shapes land in one list. Different shapes may
// share a hash, which is why acquire() compares the whole shape before it reuses an entry.
std::uint64_t hashOf(const ColliderShape& s) {
    std::uint64_t h = 0xcbf29ce484222325ull ^ std::uint64_t(s.type);
    for (float f : {s.center.x, s.center.y, s.center.z, s.size.x, s.size.y, s.size.z, s.radius}) {
        h = (h ^ bitsOf(f)) * 0x100000001b3ull;
    }
    return h;
}

}  // namespace

// Shares one entry among colliders of the same shape and counts its users. Each call must be
// matched by one release(): two equal boxes get the same index with refs at 2, and the entry is
// freed once both have let go.
std::uint32_t PhysicsWorld::ShapeTable::acquire(const ColliderShape& shape) {
    const ColliderShape c = canonical(shape);
    std::vector<std::uint32_t>& same = byHash_[hashOf(c)];
    for (std::uint32_t index : same) {
        if (sameBits(entries_[index].shape, c)) {
            ++entries_[index].refs;
            return index;
        }
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    entries_[index] = {c, 1};
    same.push_back(index);
    return index;
}

// A freed entry keeps its old contents until the index is taken again. It has to leave the hash
// list, though, or acquire() could hand it out while it also waits in the free list.
void PhysicsWorld::ShapeTable::release(std::uint32_t index) {
    Entry& e = entries_[index];
    assert(e.refs > 0 && "a shape was released more often than it was taken");
    if (--e.refs > 0) {
        return;
    }
    auto it = byHash_.find(hashOf(e.shape));
    if (it != byHash_.end()) {
        std::erase(it->second, index);
        if (it->second.empty()) {
            byHash_.erase(it);
        }
    }
    free_.push_back(index);
}

void PhysicsWorld::ShapeTable::clear() {
    entries_.clear();
    free_.clear();
    byHash_.clear();
}

// An estimate: the hash entries are counted, but not the storage of the index lists inside them.
std::size_t PhysicsWorld::ShapeTable::memoryBytes() const {
    return entries_.capacity() * sizeof(Entry) + free_.capacity() * sizeof(std::uint32_t) +
           byHash_.size() * (sizeof(std::uint64_t) + sizeof(std::vector<std::uint32_t>) + 32);
}

// ---- colliders ----

struct PhysicsWorld::Grids {
    // The coarse cell size comes from fine.cellSize(), so fine must be declared, and therefore
    // built, before coarse.
    explicit Grids(float cellSize) : fine(cellSize), coarse(fine.cellSize() * kCoarseFactor) {}
    CentreGrid fine;
    CoverGrid coarse;
};

// The later initialisers read grids_ and fine_, so both must be declared before the members that
// use them.
PhysicsWorld::PhysicsWorld(const Settings& settings)
    : settings_(settings),
      grids_(std::make_unique<Grids>(validCellSize(settings.cellSize))),
      fine_(grids_->fine),
      coarse_(grids_->coarse),
      fineBounds_(kNoBounds),
      coarseBounds_(kNoBounds) {
    settings_.cellSize = fine_.cellSize();
}

// Defined here because deleting the Grids object needs its complete type, which this file
// supplies.
PhysicsWorld::~PhysicsWorld() = default;

// An id holds only while its slot is alive and the generations match. If slot 4 is removed and
// used again, an old id {4, 0} fails against generation 1, so it cannot reach the new collider.
const PhysicsWorld::Placed* PhysicsWorld::find(ColliderId id) const {
    if (id.index >= placed_.size()) {
        return nullptr;
    }
    const Placed& p = placed_[id.index];
    if (!(p.flags & kAlive) || records_[id.index].generation != id.generation) {
        return nullptr;
    }
    return &p;
}

// Works like find(), but logs which operation was given a dead id. The caller still has to test
// for null and leave without changing anything.
PhysicsWorld::Placed* PhysicsWorld::lookup(ColliderId id, const char* operation) {
    auto* p = const_cast<Placed*>(find(id));
    if (!p) {
        Debug::LogError(std::string("PhysicsWorld: ") + operation +
                        " was given a collider that no longer exists; nothing changed");
    }
    return p;
}

bool PhysicsWorld::isValid(ColliderId id) const {
    return find(id) != nullptr;
}

// While stepping_ is set, step() is walking the movers, the grids and the slots by reference; an
// insertion or removal in between could move what it is reading.
void PhysicsWorld::assertUnlocked() const {
    assert(!stepping_ &&
           "The physics world cannot be changed while it steps; change it after step() returns.");
}

void PhysicsWorld::reserve(std::size_t colliders) {
    placed_.reserve(colliders);
    records_.reserve(colliders);
}

ColliderId PhysicsWorld::add(const ColliderDesc& desc, const Pose& pose) {
    assertUnlocked();
    std::uint32_t index;
    // The slot freed last is taken first. Slot numbers also decide the order of contacts and break
    // ties between ray hits, so these depend on the order of earlier adds and removes.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(placed_.size());
        placed_.emplace_back();
        records_.emplace_back();
    }
    Placed& p = placed_[index];
    Record& r = records_[index];
    int layer = desc.layer;
    if (layer < 0 || layer >= Layers::Count) {
        Debug::LogError("PhysicsWorld: layer " + std::to_string(layer) +
                        " is not a layer (0 to 31); the collider goes on layer 0");
        layer = 0;
    }
    // Only this half starts from scratch. The record keeps its generation, which has to outlive
    // the slot's former owner.
    p = Placed{};
    p.layer = static_cast<std::uint8_t>(layer);
    // kFinite is set in advance so that place() sees a change, and reports it, when a collider is
    // added with a bad pose or shape; place() then clears the flag.
    p.flags = kAlive | kFinite | (desc.enabled ? kEnabled : 0) | (desc.isTrigger ? kTrigger : 0);
    r.userData = desc.userData;
    r.body = desc.body;
    // The order is fixed: link() reads the flags, centre and half extents that place() works out.
    place(index, shapes_.acquire(desc.shape), pose);
    link(index);
    ++liveCount_;
    return {index, r.generation};
}

void PhysicsWorld::remove(ColliderId id) {
    assertUnlocked();
    Placed* p = lookup(id, "remove");
    if (!p) {
        return;
    }
    // It leaves the lists while its centre, shape and layer still say where it is filed. With its
    // pairs dropped, the next step sends no exit event for it; such an event would read the id and
    // user data of a slot that has moved on.
    unlink(id.index);
    dropPairs(id.index);
    Record& r = records_[id.index];
    shapes_.release(r.shape);
    *p = Placed{};
    // The higher generation makes ids handed out for this slot so far invalid.
    r = Record{0, r.generation + 1};
    freeSlots_.push_back(id.index);
    --liveCount_;
}

void PhysicsWorld::clear() {
    assertUnlocked();
    // Generations go up rather than back to zero, so ids from before clear() stay invalid. Slots
    // that were already dead had theirs raised when they died.
    for (std::uint32_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].flags & kAlive) {
            placed_[i] = Placed{};
            records_[i] = Record{0, records_[i].generation + 1};
        }
    }
    // Slot 0 on top, so new colliders take the low slots first, as in a fresh world.
    freeSlots_.clear();
    // The test comes before the loop body sees the lowered value, so the unsigned i runs from size
    // - 1 down to 0, and an empty table skips the loop.
    for (std::uint32_t i = static_cast<std::uint32_t>(placed_.size()); i-- > 0;) {
        freeSlots_.push_back(i);
    }
    liveCount_ = 0;
    shapes_.clear();
    fine_.reset(1024);
    coarse_.reset(64);
    fineReach_ = 0;
    fineBounds_ = coarseBounds_ = kNoBounds;
    huge_.clear();
    movers_.clear();
    staticsOnLayer_.fill(0);
    staticLayers_ = 0;
    pairs_.clear();
    events_.clear();
}

// Rewrites only the cached values; lists and grids are left alone, so a static must be taken out
// before and linked after. Anything not finite is parked at the origin with no size and kFinite
// cleared, which keeps link() from filing it.
void PhysicsWorld::place(std::uint32_t index, std::uint32_t shapeIndex, const Pose& pose) {
    Placed& p = placed_[index];
    records_[index].shape = shapeIndex;
    const ColliderShape& shape = shapes_[shapeIndex];
    const bool wasFinite = p.flags & kFinite;
    const bool sphere = shape.type == ShapeType::Sphere;

    Quaternion q = pose.rotation;
    // A quaternion of another length is accepted and scaled to length 1: (0, 0, 0, 2) has norm 2
    // and becomes (0, 0, 0, 1). A zero one has no direction and is treated as not finite.
    float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    bool finite = std::isfinite(norm) && norm > 0 && isFinite(pose.position) && isFinite(pose.scale) &&
                  isFinite(shape.center) && isFinite(shape.size) && std::isfinite(shape.radius);
    const float inverse = finite ? 1.0f / norm : 0.0f;
    q = finite ? Quaternion{q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse}
               : Quaternion::identity();
    p.rotation = q;
    if (finite) {
        // Scale acts along the collider's own axes, so the offset is scaled before it is rotated.
        // An offset of (1, 0, 0) at scale 2 ends 2 units from the position, whatever the rotation.
        p.center = pose.position + q * Vector3::Scale(pose.scale, shape.center);
        if (sphere) {
            // A sphere stays a sphere under uneven scale, and the largest axis counts: radius 0.5
            // with scale (1, -3, 2) gives 1.5.
            float radius = std::fabs(shape.radius) * maxAbs(pose.scale);
            p.half = {radius, radius, radius};
        } else {
            // A negative scale mirrors the box and leaves its extent alone: size 2 at scale -3
            // gives a half extent of 3.
            p.half = absolute(Vector3::Scale(pose.scale, shape.size)) * 0.5f;
        }
        // Finite inputs can still overflow when multiplied, so the results are tested again.
        finite = isFinite(p.center) && isFinite(p.half);
    }
    std::uint8_t flags = p.flags & ~(kSphere | kAxisAligned | kFinite);
    if (sphere) {
        flags |= kSphere;
    }
    // Holds for w = 1 and w = -1 alike, since both mean no rotation. A quarter turn is not picked
    // out, although its box is aligned too; it takes the general path.
    if (q.x == 0 && q.y == 0 && q.z == 0) {
        flags |= kAxisAligned;
    }
    if (finite) {
        flags |= kFinite;
    } else {
        p.center = Vector3::zero();
        p.half = Vector3::zero();
        // Reported on the change from finite to not finite, so a broken pose that is set again at
        // each step does not fill the log.
        if (wasFinite) {
            Debug::LogError("PhysicsWorld: collider " + std::to_string(index) +
                            " was given a pose or shape that is not finite; it touches nothing until it "
                            "gets a finite one");
        }
    }
    p.flags = flags;
}

// A sphere is given as a box whose three half extents are its radius. Spheres and unrotated boxes
// keep the axes of a default Obb, which saves turning the quaternion into axes.
Obb PhysicsWorld::boxAt(std::uint32_t index) const {
    const Placed& p = placed_[index];
    if (p.flags & (kAxisAligned | kSphere)) {
        Obb box;
        box.center = p.center;
        box.halfExtents = p.half;
        return box;
    }
    return Obb::fromRotation(p.center, p.rotation, p.half);
}

Aabb PhysicsWorld::boundsAt(std::uint32_t index) const {
    const Placed& p = placed_[index];
    if (p.flags & kSphere) {
        return boundsOf(Sphere{p.center, p.half.x});
    }
    if (p.flags & kAxisAligned) {
        return boundsOfAxisAligned(p.center, p.half);
    }
    return boundsOf(Obb::fromRotation(p.center, p.rotation, p.half));
}

// The result is a snapshot. reshape() has to replace it when the pose or shape changes, because
// step() and castRay() take a mover's bounds from this copy and not from placed_.
PhysicsWorld::Mover PhysicsWorld::moverAt(std::uint32_t index) const {
    // The same values as boundsAt() and boxAt(), with the rotation turned into axes once.
    const Placed& p = placed_[index];
    Mover m{index, records_[index].body, {}, boxAt(index)};
    if (p.flags & kSphere) {
        m.bounds = boundsOf(Sphere{p.center, p.half.x});
    } else if (p.flags & kAxisAligned) {
        m.bounds = boundsOfAxisAligned(p.center, p.half);
    } else {
        m.bounds = boundsOf(m.box);
    }
    return m;
}

// Files a collider in one place and notes it in where, by which unlink() finds it again. The
// collider must not be filed anywhere when this is called; one that is dead, disabled or not
// finite is filed nowhere.
void PhysicsWorld::link(std::uint32_t index) {
    Placed& p = placed_[index];
    Record& r = records_[index];
    constexpr std::uint8_t kLinkable = kAlive | kEnabled | kFinite;
    if ((p.flags & kLinkable) != kLinkable) {
        p.where = kNowhere;
        return;
    }
    // Any body other than 0 makes a mover. Appending can break the x order of movers_, which
    // collectGrid() restores before it relies on it.
    if (r.body != 0) {
        r.slot = static_cast<std::uint32_t>(movers_.size());
        movers_.push_back(moverAt(index));
        p.where = kMovers;
        return;
    }
    // staticLayers_ has a bit for each layer with at least one static, so a mover or ray can rule
    // out all statics with one AND. The count tells when the last one on a layer leaves.
    if (++staticsOnLayer_[p.layer] == 1) {
        staticLayers_ |= 1u << p.layer;
    }
    if (settings_.broadphase == Broadphase::AllPairs) {
        p.where = kStatic;
        return;
    }
    const Aabb bounds = boundsAt(index);
    // A static that reaches past kMaxCoordinate goes to the huge list whatever its size, so
    // neither grid stores it.
    const bool far =
        maxAbs(bounds.min) > CellHash::kMaxCoordinate || maxAbs(bounds.max) > CellHash::kMaxCoordinate;
    // Height is left out because the cells divide only x and z: with cells of 2, a pole 0.5 wide
    // and 10 tall has a reach of 0.25 and still fits the fine grid.
    const float reach = std::max(std::max(p.center.x - bounds.min.x, bounds.max.x - p.center.x),
                                 std::max(p.center.z - bounds.min.z, bounds.max.z - p.center.z));
    // Filed in the one cell of its centre; queries make up for that by looking fineReach_ further.
    // That value and the bounds only grow until clear(), so after removals they may be larger than
    // needed but not too small.
    if (!far && reach <= 0.5f * fine_.cellSize()) {
        fine_.insert(index, fine_.cellOf(p.center.x), fine_.cellOf(p.center.z));
        // Set before the growth check, because rebuildFine() refills the grid from where and would
        // otherwise lose the static just inserted.
        p.where = kFine;
        fineReach_ = std::max(fineReach_, reach);
        fineBounds_ = merge(fineBounds_, bounds);
        if (fine_.wantsGrowth()) {
            rebuildFine();
        }
        return;
    }
    // Filed in each cell its bounds touch, so a query needs no margin here but can meet the same
    // static several times.
    const CellRange cells = coarse_.rangeOf(bounds);
    if (!far && cells.count() <= kMaxCoarseCells) {
        coarse_.insert(index, cells);
        p.where = kCoarse;
        coarseBounds_ = merge(coarseBounds_, bounds);
        if (coarse_.wantsGrowth()) {
            rebuildCoarse();
        }
        return;
    }
    huge_.push_back(index);
    p.where = kHuge;
}

// Undoes link(), using the present centre, bounds and layer to find a static's entry; they must
// still be the ones it was linked with. Afterwards where is kNowhere, and a second call does
// nothing.
void PhysicsWorld::unlink(std::uint32_t index) {
    Placed& p = placed_[index];
    switch (p.where) {
        case kNowhere:
            return;
        case kMovers: {
            const std::uint32_t slot = records_[index].slot;
            assert(slot < movers_.size() && movers_[slot].index == index &&
                   "a mover lost its place in the list");
            // The last mover fills the gap, which takes constant time but upsets the x order until
            // the next sort. Its record must learn the new slot. If the mover being removed is
            // itself the last, it is copied onto itself and popped.
            movers_[slot] = movers_.back();
            records_[movers_[slot].index].slot = slot;
            movers_.pop_back();
            p.where = kNowhere;
            return;
        }
        case kFine:
            fine_.erase(index, fine_.cellOf(p.center.x), fine_.cellOf(p.center.z));
            break;
        case kCoarse:
            coarse_.erase(index, coarse_.rangeOf(boundsAt(index)));
            break;
        case kHuge:
            std::erase(huge_, index);
            break;
        case kStatic:
            break;
    }
    // Only statics get this far: movers and unfiled colliders returned above, and link() did not
    // count them.
    if (--staticsOnLayer_[p.layer] == 0) {
        staticLayers_ &= ~(1u << p.layer);
    }
    p.where = kNowhere;
}

// Growing by four at a time keeps rebuilds rare while many statics are added. What belongs in the
// grid is read from the slots, since the old contents are gone after reset().
void PhysicsWorld::rebuildFine() {
    fine_.reset(fine_.bucketCount() * 4);
    for (std::uint32_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].where == kFine) {
            fine_.insert(i, fine_.cellOf(placed_[i].center.x), fine_.cellOf(placed_[i].center.z));
        }
    }
}

void PhysicsWorld::rebuildCoarse() {
    coarse_.reset(coarse_.bucketCount() * 4);
    for (std::uint32_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].where == kCoarse) {
            coarse_.insert(i, coarse_.rangeOf(boundsAt(i)));
        }
    }
}

void PhysicsWorld::dropPairs(std::uint32_t index) {
    Placed& p = placed_[index];
    // A clear flag means the collider is in no pair, which spares the search. A set flag may be
    // out of date: the partner keeps its own even when its last pair goes, and that costs only a
    // needless search.
    if (!(p.flags & kInContact)) {
        return;
    }
    std::erase_if(pairs_, [index](const Pair& pair) { return pair.a == index || pair.b == index; });
    p.flags &= ~kInContact;
}

void PhysicsWorld::reshape(std::uint32_t index, std::uint32_t shape, const Pose& pose) {
    Placed& p = placed_[index];
    if (p.where == kMovers) {
        // Movers are swept at every step anyway: only their cached shape changes, unless they leave the
        // finite world.
        place(index, shape, pose);
        if (p.flags & kFinite) {
            movers_[records_[index].slot] = moverAt(index);
        } else {
            // A mover is found by its slot and not by its position, so it can be unlinked after
            // its pose has changed. Its pairs stay, and the next step reports them as exits.
            unlink(index);
        }
        return;
    }
    // Out of the grids first: they find a static by where it was.
    unlink(index);
    // This path also brings back a collider that was filed nowhere, once its pose and shape are
    // finite again.
    place(index, shape, pose);
    link(index);
}

void PhysicsWorld::setPose(ColliderId id, const Pose& pose) {
    assertUnlocked();
    if (lookup(id, "setPose")) {
        reshape(id.index, records_[id.index].shape, pose);
    }
}

void PhysicsWorld::setShape(ColliderId id, const ColliderShape& shape, const Pose& pose) {
    assertUnlocked();
    if (!lookup(id, "setShape")) {
        return;
    }
    // Take the new shape before letting go of the old, which may be the same entry.
    const std::uint32_t old = records_[id.index].shape;
    reshape(id.index, shapes_.acquire(shape), pose);
    shapes_.release(old);
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
    assertUnlocked();
    Placed* p = lookup(id, "setLayer");
    if (!p || p->layer == layer) {
        return;
    }
    if (layer < 0 || layer >= Layers::Count) {
        Debug::LogError("PhysicsWorld: layer " + std::to_string(layer) +
                        " is not a layer (0 to 31); the collider keeps its layer");
        return;
    }
    // Statics are counted by layer, so the old layer has to be left before the new one is written.
    // Pairs stay: if the new layer does not collide with a partner's, the next step reports the
    // exit.
    unlink(id.index);
    p->layer = static_cast<std::uint8_t>(layer);
    link(id.index);
}

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    assertUnlocked();
    Placed* p = lookup(id, "setEnabled");
    if (!p || bool(p->flags & kEnabled) == enabled) {
        return;
    }
    unlink(id.index);
    if (enabled) {
        p->flags |= kEnabled;
        link(id.index);
    } else {
        p->flags &= ~kEnabled;
        // Disabling ends contacts silently, since the next step finds no old pair to report. If
        // the collider is enabled again and still overlaps, that counts as a new contact with an
        // enter event.
        dropPairs(id.index);
    }
}

void PhysicsWorld::setTrigger(ColliderId id, bool isTrigger) {
    assertUnlocked();
    // Needs no relinking, as filing does not depend on it. A pair remembers the kind it was found
    // as, and emitEvents() turns the difference into an exit of the old kind and an enter of the
    // new.
    if (Placed* p = lookup(id, "setTrigger")) {
        p->flags = isTrigger ? (p->flags | kTrigger) : (p->flags & ~kTrigger);
    }
}

void PhysicsWorld::setBody(ColliderId id, std::uint32_t body) {
    assertUnlocked();
    if (!lookup(id, "setBody") || records_[id.index].body == body) {
        return;
    }
    // A change between 0 and another number moves the collider between statics and movers. Between
    // two bodies, linking again refreshes the body number cached in its Mover.
    unlink(id.index);
    records_[id.index].body = body;
    link(id.index);
}

void PhysicsWorld::setUserData(ColliderId id, std::uint64_t userData) {
    if (lookup(id, "setUserData")) {
        records_[id.index].userData = userData;
    }
}

// A dead id gives 0, which is also a real layer; isValid() tells the two apart.
int PhysicsWorld::layer(ColliderId id) const {
    const Placed* p = find(id);
    return p ? p->layer : 0;
}

bool PhysicsWorld::isEnabled(ColliderId id) const {
    const Placed* p = find(id);
    return p && (p->flags & kEnabled);
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const Placed* p = find(id);
    return p && (p->flags & kTrigger);
}

std::uint32_t PhysicsWorld::body(ColliderId id) const {
    return find(id) ? records_[id.index].body : 0;
}

std::uint64_t PhysicsWorld::userData(ColliderId id) const {
    return find(id) ? records_[id.index].userData : 0;
}

// Empty for a dead id and for a collider that is not finite, whose cached box is just a point at
// the origin. A disabled collider still has bounds.
std::optional<Aabb> PhysicsWorld::bounds(ColliderId id) const {
    const Placed* p = find(id);
    if (!p || !(p->flags & kFinite)) {
        return std::nullopt;
    }
    return boundsAt(id.index);
}

// ---- contacts ----

bool PhysicsWorld::eligible(std::uint32_t a, std::uint32_t b) const {
    const std::uint32_t ba = records_[a].body, bb = records_[b].body;
    if (ba == bb) {
        return false;  // both static, or one rigid body
    }
    return matrix_.collides(placed_[a].layer, placed_[b].layer);
}

bool PhysicsWorld::shapesOverlap(std::uint32_t lo, const Obb& loBox, std::uint32_t hi,
                                 const Obb& hiBox) const {
    // Both kinds of shape arrive as an Obb; for a sphere, halfExtents.x is the radius.
    const bool loSphere = placed_[lo].flags & kSphere;
    const bool hiSphere = placed_[hi].flags & kSphere;
    if (loSphere && hiSphere) {
        return overlaps(Sphere{loBox.center, loBox.halfExtents.x}, Sphere{hiBox.center, hiBox.halfExtents.x});
    }
    if (loSphere) {
        return overlaps(hiBox, Sphere{loBox.center, loBox.halfExtents.x});
    }
    if (hiSphere) {
        return overlaps(loBox, Sphere{hiBox.center, hiBox.halfExtents.x});
    }
    return overlaps(loBox, hiBox);
}

void PhysicsWorld::addPair(std::uint32_t i, std::uint32_t j) {
    // The lower index goes first whichever side was the mover, so the same two colliders give the
    // same key at each step. One trigger is enough to make the whole contact a trigger contact.
    std::uint32_t lo = std::min(i, j), hi = std::max(i, j);
    bool trigger = (placed_[lo].flags | placed_[hi].flags) & kTrigger;
    current_.push_back({lo, hi, trigger});
}

// The exact test always runs with the lower index first, so that every broadphase gets the same answer to
// the last bit.
void PhysicsWorld::testMover(const Mover& m, std::uint32_t s) {
    const Obb sBox = boxAt(s);
    bool hit = m.index < s ? shapesOverlap(m.index, m.box, s, sBox) : shapesOverlap(s, sBox, m.index, m.box);
    if (hit) {
        addPair(m.index, s);
    }
}

// Collects what touches now in current_, compares it with pairs_ from the step before and returns
// the differences. The span shows events_, which the next step() or clear() empties. Colliders
// that part and meet again between two steps cause no exit or enter.
std::span<const ContactEvent> PhysicsWorld::step() {
    assertUnlocked();
    stepping_ = true;
    events_.clear();
    current_.clear();
    if (settings_.broadphase == Broadphase::AllPairs) {
        collectAllPairs();
    } else {
        collectGrid();
    }
    emitEvents();
    stepping_ = false;
    return events_;
}

void PhysicsWorld::collectGrid() {
    // Movers barely move between steps, so their x order is almost kept: insertion sort is linear here.
    for (std::size_t i = 1; i < movers_.size(); ++i) {
        if (movers_[i - 1].bounds.min.x <= movers_[i].bounds.min.x) {
            continue;
        }
        Mover m = movers_[i];
        std::size_t j = i;
        while (j > 0 && movers_[j - 1].bounds.min.x > m.bounds.min.x) {
            movers_[j] = movers_[j - 1];
            --j;
        }
        movers_[j] = m;
    }
    // Sorting has moved the movers, and unlink() and reshape() go straight to movers_[slot], so
    // each record gets its new position.
    for (std::size_t i = 0; i < movers_.size(); ++i) {
        records_[movers_[i].index].slot = static_cast<std::uint32_t>(i);
    }

    // Movers against movers: sweep along x.
    for (std::size_t i = 0; i < movers_.size(); ++i) {
        const Mover& a = movers_[i];
        // The list is sorted by min.x, so the first b that starts beyond the end of a finishes the
        // loop: no later one can reach a. With x ranges 0 to 2, 1 to 3 and 5 to 6, the first is
        // compared with the second only. Starting at i + 1 meets each pair once.
        for (std::size_t j = i + 1; j < movers_.size() && movers_[j].bounds.min.x <= a.bounds.max.x; ++j) {
            const Mover& b = movers_[j];
            if (a.body == b.body || !overlaps(a.bounds, b.bounds) ||
                !matrix_.collides(placed_[a.index].layer, placed_[b.index].layer)) {
                continue;
            }
            testMover(a, b.index);
        }
    }

    // Movers against statics: the huge ones, then the coarse cells and the fine cells each mover covers.
    const CellRange coarseCells = coarse_.occupied();
    const CellRange fineCells = fine_.occupied();
    // A little more than the true reach, to allow for rounding in the centres and bounds.
    const float reach = fineReach_ * 1.001f + 1e-4f;
    for (const Mover& m : movers_) {
        // The layers this mover may touch that hold statics at all. Bodies need no comparison
        // below: statics have body 0 and movers do not.
        const std::uint32_t allowed = matrix_.mask(placed_[m.index].layer) & staticLayers_;
        if (allowed == 0) {
            continue;  // e.g. carts on a layer that has no contacts with crops never look at the cells
        }
        auto wanted = [&](std::uint32_t s) { return (allowed >> placed_[s].layer) & 1u; };
        for (std::uint32_t s : huge_) {
            if (wanted(s) && overlaps(m.bounds, boundsAt(s))) {
                testMover(m, s);
            }
        }
        if (coarse_.entryCount() > 0) {
            // Cut down to the occupied cells, so that a mover reaching far past the statics does
            // not visit empty ones.
            const CellRange cells = intersect(coarse_.rangeOf(m.bounds), coarseCells);
            for (int cz = cells.z0; cz <= cells.z1; ++cz) {
                for (int cx = cells.x0; cx <= cells.x1; ++cx) {
                    coarse_.forEachIn(cx, cz, [&](std::uint32_t s) {
                        if (!wanted(s)) {
                            return;
                        }
                        const Aabb sb = boundsAt(s);
                        if (!overlaps(m.bounds, sb)) {
                            return;
                        }
                        // A static in several cells (or in a bucket shared with far cells) is tested once:
                        // in the first cell where it meets the mover's range.
                        const CellRange own = coarse_.rangeOf(sb);
                        // If the mover covers x cells 3 to 5 and the static 2 to 4, the x part
                        // holds at cell 3 and fails at cell 4; z works the same way.
                        if (cx == std::max(cells.x0, own.x0) && cz == std::max(cells.z0, own.z0)) {
                            testMover(m, s);
                        }
                    });
                }
            }
        }
        if (fine_.entryCount() == 0) {
            continue;
        }
        // A small static sits in the cell of its centre, which is within `reach` of its bounds.
        const Aabb query{m.bounds.min - Vector3(reach, 0, reach), m.bounds.max + Vector3(reach, 0, reach)};
        const CellRange cells = intersect(fine_.rangeOf(query), fineCells);
        if (cells.empty()) {
            continue;
        }
        if (cells.count() > std::int64_t(fine_.entryCount())) {
            // A mover bigger than the field: walking every static is cheaper than walking the cells.
            for (std::uint32_t s = 0; s < placed_.size(); ++s) {
                if (placed_[s].where == kFine && wanted(s) && overlaps(m.bounds, boundsAt(s))) {
                    testMover(m, s);
                }
            }
            continue;
        }
        for (int cz = cells.z0; cz <= cells.z1; ++cz) {
            for (int cx = cells.x0; cx <= cells.x1; ++cx) {
                fine_.forEachIn(cx, cz, [&](std::uint32_t s) {
                    if (!wanted(s) || !overlaps(m.bounds, boundsAt(s))) {
                        return;
                    }
                    // Cells can share a bucket, so this may be a static of another cell. Checking
                    // the cell of its centre keeps it to one test per mover.
                    const Vector3 c = placed_[s].center;
                    if (fine_.cellOf(c.x) == cx && fine_.cellOf(c.z) == cz) {  // not a far cell's guest
                        testMover(m, s);
                    }
                });
            }
        }
    }
}

void PhysicsWorld::collectAllPairs() {
    for (const Mover& m : movers_) {
        // Goes through every slot for each mover, so neither the x order nor the grids matter
        // here. The exact test is the one collectGrid() uses.
        const std::uint32_t allowed = matrix_.mask(placed_[m.index].layer);
        for (std::uint32_t s = 0; s < placed_.size(); ++s) {
            const Placed& ps = placed_[s];
            if (!((allowed >> ps.layer) & 1u) || ps.where == kNowhere || s == m.index) {
                continue;
            }
            // Movers 2 and 5 are tested when m is 2, and passed over when m is 5.
            if (ps.where == kMovers && s < m.index) {
                continue;  // this pair is met from the other side
            }
            if (!eligible(m.index, s) || !overlaps(m.bounds, boundsAt(s))) {
                continue;
            }
            testMover(m, s);
        }
    }
}

void PhysicsWorld::emitEvents() {
    // The lower index takes the high half, so pairs sort by a and then by b: (1, 9) comes before
    // (2, 3).
    auto key = [](const Pair& p) { return (std::uint64_t(p.a) << 32) | p.b; };
    std::sort(current_.begin(), current_.end(),
              [&](const Pair& x, const Pair& y) { return key(x) < key(y); });
    // unique() drops only neighbours, so the sort has to come first. It also fixes the order of
    // the events, whatever order the pairs were found in.
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [&](const Pair& x, const Pair& y) { return key(x) == key(y); }),
                   current_.end());

    // Ids and user data are read from the slots at this moment. That holds for exits too, because
    // a removed collider has taken its pairs with it through dropPairs().
    auto emit = [&](ContactType type, const Pair& p) {
        events_.push_back({type,
                           {p.a, records_[p.a].generation},
                           {p.b, records_[p.b].generation},
                           records_[p.a].userData,
                           records_[p.b].userData});
    };
    // Merges two sorted lists. With (1, 2) and (1, 5) before and (1, 5) and (3, 4) now, (1, 2)
    // exits, (1, 5) gives a stay if it is a trigger contact, and (3, 4) enters. A collision that
    // merely goes on gives no event.
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && key(pairs_[i]) < key(current_[j]))) {
            emit(exitOf(pairs_[i].trigger), pairs_[i]);
            ++i;
        } else if (i == pairs_.size() || key(current_[j]) < key(pairs_[i])) {
            emit(enterOf(current_[j].trigger), current_[j]);
            ++j;
        } else {
            if (pairs_[i].trigger != current_[j].trigger) {
                // A collider became (or stopped being) a trigger while touching: one contact ends, another
                // begins.
                emit(exitOf(pairs_[i].trigger), pairs_[i]);
                emit(enterOf(current_[j].trigger), current_[j]);
            } else if (current_[j].trigger) {
                emit(ContactType::TriggerStay, current_[j]);
            }
            ++i;
            ++j;
        }
    }

    // The old flags are all cleared before a new one is set: a collider may be in both lists, and
    // the other order would wipe a flag that still holds.
    for (const Pair& p : pairs_) {
        placed_[p.a].flags &= ~kInContact;
        placed_[p.b].flags &= ~kInContact;
    }
    for (const Pair& p : current_) {
        placed_[p.a].flags |= kInContact;
        placed_[p.b].flags |= kInContact;
    }
    // The present pairs become the previous ones. The other vector keeps its capacity for the next
    // step, which empties it first.
    pairs_.swap(current_);
}

// ---- rays ----

template <class Visit>
void PhysicsWorld::castRay(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                           Visit&& visit) const {
    const float length = direction.magnitude();
    // The negation makes a NaN length fail as well as a zero one. An infinite maxDistance is
    // allowed, a NaN or negative one is not. A refused ray visits nothing, so the callers report
    // no hit.
    if (!(length > 0) || !std::isfinite(length) || !isFinite(origin) || std::isnan(maxDistance) ||
        maxDistance < 0) {
        return;
    }
    // With a direction of length 1, distances along the ray are in world units, whatever length
    // the caller gave.
    const Vector3 d = direction / length;
    // How far a later hit may still matter: `visit` returns it.
    float reach = maxDistance;
    // A mover passes in its cached box; for a static, boxAt() builds one, and only when the shape
    // is a rotated box.
    auto hitOf = [&](std::uint32_t i, const Obb* box) -> std::optional<RayIntersection> {
        const Placed& p = placed_[i];
        if (p.flags & kSphere) {
            return intersectRay(origin, d, maxDistance, Sphere{p.center, p.half.x});
        }
        if (p.flags & kAxisAligned) {
            return intersectRayAxisAligned(origin, d, maxDistance, p.center, p.half);
        }
        return intersectRay(origin, d, maxDistance, box ? *box : boxAt(i));
    };
    auto test = [&](std::uint32_t i) {
        if ((layerMask >> placed_[i].layer) & 1u) {
            if (auto hit = hitOf(i, nullptr)) {
                reach = visit(i, *hit, d);
            }
        }
    };

    // The segment's bounds, to pass most movers by with a few comparisons.
    Aabb segment{{-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity},
                 {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}};
    // Without a limit the segment stays unbounded, because infinity times a zero component of d
    // would be NaN.
    if (std::isfinite(maxDistance)) {
        const Vector3 end = origin + d * maxDistance;
        segment = {{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)},
                   {std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)}};
    }
    for (const Mover& m : movers_) {
        if (!overlaps(segment, m.bounds) || !((layerMask >> placed_[m.index].layer) & 1u)) {
            continue;
        }
        // In raycast() reach is the nearest hit so far, so a mover whose bounds begin beyond it is
        // dropped before the exact test. In raycastAll() it stays at maxDistance.
        float t0 = 0, t1 = reach;
        if (clipToBox(origin, d, m.bounds, t0, t1)) {
            if (auto hit = hitOf(m.index, &m.box)) {
                reach = visit(m.index, *hit, d);
            }
        }
    }
    if (!(layerMask & staticLayers_)) {
        return;
    }
    if (settings_.broadphase == Broadphase::AllPairs) {
        for (std::uint32_t i = 0; i < placed_.size(); ++i) {
            if (placed_[i].where == kStatic) {
                test(i);
            }
        }
        return;
    }
    for (std::uint32_t i : huge_) {
        test(i);
    }

    // Walks the cells the ray crosses within the grid's bounds, in order; `thick` also visits the
    // neighbours that colliders centred there could reach into the ray from (at most one cell away).
    auto walk = [&](const auto& grid, const Aabb& bounds, float spill, bool thick) {
        float t0 = 0, t1 = maxDistance;
        // Clipping to the bounds of what has been filed gives the walk a finite stretch even when
        // maxDistance is infinite.
        if (grid.entryCount() == 0 || isEmpty(bounds) || !clipToBox(origin, d, bounds, t0, t1)) {
            return;
        }
        const CellRange occupied = grid.occupied();
        const float cs = grid.cellSize();
        const Vector3 start = origin + d * t0;
        // The bounds extend past the cells that hold centres, and rounding may add a little, so
        // the start can fall outside the occupied cells. The clamp pulls it back in.
        int cx = std::clamp(grid.cellOf(start.x), occupied.x0, occupied.x1);
        int cz = std::clamp(grid.cellOf(start.z), occupied.z0, occupied.z1);
        const int stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
        const int stepZ = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
        // Distance from the origin, not from start, to the next x border. With cells of 2, cx = 1,
        // origin.x = 3 and d.x = 1, the border is at 4, so nextX is 1 and each further cell adds
        // deltaX = 2. A vertical ray has both distances infinite and ends after the first cells.
        float nextX =
            stepX ? ((float(cx) + (stepX > 0 ? 1.0f : 0.0f)) * cs - origin.x) / d.x : Mathf::Infinity;
        float nextZ =
            stepZ ? ((float(cz) + (stepZ > 0 ? 1.0f : 0.0f)) * cs - origin.z) / d.z : Mathf::Infinity;
        const float deltaX = stepX ? cs / std::fabs(d.x) : Mathf::Infinity;
        const float deltaZ = stepZ ? cs / std::fabs(d.z) : Mathf::Infinity;
        // A hit exactly on a cell border may sit in the next cell's list with a lower index: look one on.
        const float tolerance = 1e-3f * cs;
        // spill is how far a static may stick out of the cell it is filed in. It is 0 for the
        // coarse grid, where a static is in each cell it touches.
        const float grow = spill + tolerance;

        // Whether the ray, within [t0, t1], passes over the cell grown by `grow` (x and z only: the height
        // was settled by clipping to the grid's bounds).
        const float inverseX = stepX ? 1.0f / d.x : 0.0f, inverseZ = stepZ ? 1.0f / d.z : 0.0f;
        auto passesOver = [&](int x, int z) {
            // The same clipping as in clipToBox(), with the divisions done once per ray. a and b
            // carry over from x to z, so the ray must be over the cell on both axes at the same
            // time.
            float a = t0, b = t1;
            auto axis = [&](float lo, float hi, float o, float inverse, int step) {
                if (step == 0) {
                    return o >= lo && o <= hi;
                }
                float u = (lo - o) * inverse, v = (hi - o) * inverse;
                if (u > v) {
                    std::swap(u, v);
                }
                a = std::max(a, u);
                b = std::min(b, v);
                return a <= b;
            };
            return axis(float(x) * cs - grow, float(x + 1) * cs + grow, origin.x, inverseX, stepX) &&
                   axis(float(z) * cs - grow, float(z + 1) * cs + grow, origin.z, inverseZ, stepZ);
        };
        auto visitCell = [&](int x, int z) {
            // The range check also covers neighbours beyond the edge of the grid, so the loops
            // below need none of their own.
            if (!occupied.contains(x, z) || (thick && !passesOver(x, z))) {
                return;
            }
            grid.forEachIn(x, z, test);
        };
        // The start cell and its eight neighbours are seen here, which is what lets each later
        // step look only at the three cells ahead.
        if (thick) {
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    visitCell(cx + dx, cz + dz);
                }
            }
        } else {
            visitCell(cx, cz);
        }
        // More steps than it takes to cross the occupied cells from corner to corner, so the loop
        // ends even if rounding spoils the distances. 10 by 6 cells allow 9 + 5 + 4 = 18.
        std::int64_t budget = std::int64_t(occupied.x1 - occupied.x0) + (occupied.z1 - occupied.z0) + 4;
        while (budget-- > 0) {
            // The distance at which the ray leaves this cell. Beyond t1 it is outside the grid's
            // bounds; beyond reach a nearer hit is already known.
            const float leave = std::min(nextX, nextZ);
            if (leave > t1 || leave > reach + tolerance) {
                break;
            }
            // On a tie z goes first, and the x step follows at the same distance, so a ray through
            // a corner still advances on both axes.
            if (nextX < nextZ) {
                cx += stepX;
                nextX += deltaX;
                if (!thick) {
                    visitCell(cx, cz);
                    continue;
                }
                // The column ahead of the new cell is the only one not seen yet.
                for (int dz = -1; dz <= 1; ++dz) {
                    visitCell(cx + stepX, cz + dz);
                }
            } else {
                cz += stepZ;
                nextZ += deltaZ;
                if (!thick) {
                    visitCell(cx, cz);
                    continue;
                }
                for (int dx = -1; dx <= 1; ++dx) {
                    visitCell(cx + dx, cz + stepZ);
                }
            }
        }
    };
    // The coarse grid goes first with no neighbours to look at. In raycast(), a hit found there
    // shortens the fine walk through reach.
    walk(coarse_, coarseBounds_, 0, false);
    walk(fine_, fineBounds_, fineReach_, true);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                std::uint32_t layerMask) const {
    std::optional<RaycastHit> best;
    castRay(origin, direction, maxDistance, layerMask,
            [&](std::uint32_t i, const RayIntersection& hit, Vector3 d) {
                // A tie goes to the lower index, so the answer does not depend on the order in
                // which lists and cells are visited. Meeting the same static twice changes
                // nothing.
                if (!best || hit.distance < best->distance ||
                    (hit.distance == best->distance && i < best->collider.index)) {
                    best = RaycastHit{{i, records_[i].generation},
                                      records_[i].userData,
                                      hit.distance,
                                      origin + d * hit.distance,
                                      hit.normal};
                }
                // Nothing farther than the best hit can win, so castRay() may stop looking there.
                return best->distance;
            });
    return best;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 std::uint32_t layerMask) const {
    std::vector<RaycastHit> hits;
    castRay(origin, direction, maxDistance, layerMask,
            [&](std::uint32_t i, const RayIntersection& hit, Vector3 d) {
                hits.push_back({{i, records_[i].generation},
                                records_[i].userData,
                                hit.distance,
                                origin + d * hit.distance,
                                hit.normal});
                // One hit does not rule out another, so the search keeps its full length.
                return maxDistance;
            });
    // A static in several cells, or in a bucket shared with far cells, is met more than once.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.collider.index < b.collider.index; });
    // Needs the sort by index above, since unique() compares neighbours only.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& a, const RaycastHit& b) { return a.collider == b.collider; }),
               hits.end());
    // Sorted a second time to return the nearest first; the index decides between equal distances,
    // which keeps the order repeatable.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider.index < b.collider.index;
    });
    return hits;
}

PhysicsWorld::MemoryUse PhysicsWorld::memoryUse() const {
    // The vectors are counted by capacity and not by size, so their share does not fall when
    // clear() empties them.
    MemoryUse use;
    use.colliders =
        placed_.capacity() * sizeof(Placed) + records_.capacity() * sizeof(Record) + shapes_.memoryBytes();
    use.grid = fine_.memoryBytes() + coarse_.memoryBytes();
    use.other = (freeSlots_.capacity() + huge_.capacity()) * sizeof(std::uint32_t) +
                movers_.capacity() * sizeof(Mover) +
                (pairs_.capacity() + current_.capacity()) * sizeof(Pair) +
                events_.capacity() * sizeof(ContactEvent);
    return use;
}

}  // namespace physics
