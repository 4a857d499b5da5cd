/*
 * Joins the colliders and rigid bodies of game objects to one shared PhysicsWorld. A collider
 * enters the world in attach(), which stores a packed handle to it as user data; contacts and ray
 * hits are turned back into colliders through that handle. Simulate() writes pending body moves to
 * the transforms, reads the poses of the colliders on bodies, steps the world and then hands the
 * contacts to the components on both sides. Static colliders are not read during a step, so a
 * moved one needs SyncTransforms() or another attach().
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace {

struct PhysicsState {
    std::unique_ptr<physics::PhysicsWorld> world = std::make_unique<physics::PhysicsWorld>();
    std::vector<Collider*> moving;  // colliders on a rigid body: their poses are read every step
    std::vector<Ref<Rigidbody>> bodies;
};

PhysicsState& state() {
    static PhysicsState s;
    return s;
}

// Generation in the high half, index in the low one: generation 3 and index 7 give
// 0x0000000300000007. unpackCollider() has to split it the same way.
std::uint64_t packRef(const Object* o) {
    return (static_cast<std::uint64_t>(o->handleGeneration()) << 32) | o->handleIndex();
}

Collider* unpackCollider(std::uint64_t userData) {
    Object* o = HandleTable::lookup(static_cast<std::uint32_t>(userData & 0xffffffffu),
                                    static_cast<std::uint32_t>(userData >> 32));
    // The cast relies on attach() having packed a Collider; a null stays null, and callers test
    // for it.
    return static_cast<Collider*>(o);
}

physics::Pose poseOf(const Transform* t) {
    physics::Pose pose;
    t->GetWorldPose(pose.position, pose.rotation, pose.scale);
    return pose;
}

// Hands one side of a contact to every component on that collider's object.
void deliver(Collider* self, Collider* other, physics::ContactType type) {
    // Handles are gathered first because a handler may add or remove components, which would upset
    // a loop over components() itself. A receiver that is gone or queued for destruction by its
    // turn is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : self->gameObject()->components()) {
        receivers.emplace_back(c.get());
    }
    Collision collision{other, other->gameObject(), other->transform()};
    for (auto& ref : receivers) {
        Component* c = ref.get();
        if (!c || c->destroyQueued()) {
            continue;
        }
        switch (type) {
            case physics::ContactType::TriggerEnter:
                c->OnTriggerEnter(*other);
                break;
            case physics::ContactType::TriggerStay:
                c->OnTriggerStay(*other);
                break;
            case physics::ContactType::TriggerExit:
                c->OnTriggerExit(*other);
                break;
            case physics::ContactType::CollisionEnter:
                c->OnCollisionEnter(collision);
                break;
            case physics::ContactType::CollisionExit:
                c->OnCollisionExit(collision);
                break;
        }
        // A handler may have destroyed the other side's object: later receivers still see it (destroys are
        // deferred), which is what handlers expect within one step.
    }
}

}  // namespace

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

physics::PhysicsWorld& Physics::world() {
    return *state().world;
}

void Physics::ResetWorld() {
    // Only the layer matrix survives, copied out before the old world goes. Ids from the old world
    // mean nothing in the new one, hence the assert.
    PhysicsState& s = state();
    assert(s.world->colliderCount() == 0 && "the physics world is reset only once every collider is gone");
    // A fresh world numbers colliders from zero again, and contact order follows those numbers.
    physics::LayerMatrix matrix = s.world->layerMatrix();
    s.world = std::make_unique<physics::PhysicsWorld>();
    s.world->setLayerMatrix(matrix);
    s.moving.clear();
    s.bodies.clear();
}

void Physics::Install(Engine& engine) {
    engine.hooks.physicsStep = [] { Simulate(); };
}

void Physics::track(Collider* c) {
    auto& m = state().moving;
    // attach() runs again on each enable and change of parent, so the same collider may arrive
    // more than once.
    if (std::find(m.begin(), m.end(), c) == m.end()) {
        m.push_back(c);
    }
}

void Physics::untrack(Collider* c) {
    std::erase(state().moving, c);
}

void Physics::Simulate() {
    PhysicsState& s = state();
    // Kinematic moves asked for since the last step land first, so this step's contacts see them.
    std::erase_if(s.bodies, [](const Ref<Rigidbody>& b) { return !b; });
    for (auto& b : s.bodies) {
        b->applyMoves();
    }
    // This follows the body moves, because the poses are read from the transforms those have just
    // written.
    for (Collider* c : s.moving) {
        c->syncMoving();
    }
    // A copy, because step() returns a view of the world's own buffer, and the handlers below may
    // change the world.
    std::vector<physics::ContactEvent> events;
    {
        auto span = s.world->step();
        events.assign(span.begin(), span.end());
    }
    for (const auto& e : events) {
        Collider* a = unpackCollider(e.userDataA);
        Collider* b = unpackCollider(e.userDataB);
        if (!a || !b) {
            continue;
        }
        // a is the collider with the lower slot in the world, so its side hears of the contact
        // first.
        deliver(a, b, e.type);
        if (Ref<Collider>(a) && Ref<Collider>(b)) {
            deliver(b, a, e.type);
        }
    }
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
    auto h = world().raycast(origin, direction, maxDistance, layerMask);
    // A miss leaves hit as the caller passed it.
    if (!h) {
        return false;
    }
    hit.collider = unpackCollider(h->userData);
    hit.distance = h->distance;
    hit.point = h->point;
    hit.normal = h->normal;
    return hit.collider != nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask) {
    std::vector<RaycastHit> out;
    for (const auto& h : world().raycastAll(origin, direction, maxDistance, layerMask)) {
        if (Collider* c = unpackCollider(h.userData)) {
            out.push_back({c, h.distance, h.point, h.normal});
        }
    }
    return out;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // A layer out of range is logged by setCollides() and leaves the matrix as it was. Contacts
    // between layers that no longer collide end at the next step.
    physics::LayerMatrix m = world().layerMatrix();
    m.setCollides(a, b, !ignore);
    world().setLayerMatrix(m);
}

void Physics::SyncTransforms() {
    for (Scene* scene : Engine::instance().loadedScenes()) {
        for (const auto& g : scene->objects()) {
            for (Collider* c : g->GetComponents<Collider>()) {
                c->SyncTransform();
            }
        }
    }
}

// --- Collider ----------------------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    return body_.get();
}

void Collider::setIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    // Before the collider is in the world the field is enough: attach() copies it into the
    // description.
    if (inWorld_) {
        Physics::world().setTrigger(id_, trigger);
    }
}

void Collider::setCenter(Vector3 c) {
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vector3 s) {
    size_ = s;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (inWorld_) {
        Physics::world().setShape(id_, shape(), poseOf(transform()));
    }
}

void Collider::Awake() {}

void Collider::attach() {
    Rigidbody* rb = gameObject()->GetComponentInParent<Rigidbody>();
    body_ = rb;
    // Body id 0 stands for no body, and the world files such a collider as a static.
    bodyId_ = rb ? rb->bodyId() : 0;
    auto& world = Physics::world();
    if (!inWorld_) {
        physics::ColliderDesc desc;
        desc.shape = shape();
        desc.isTrigger = isTrigger_;
        desc.enabled = isActiveAndEnabled();
        desc.layer = gameObject()->layer();
        desc.body = bodyId_;
        desc.userData = packRef(this);
        id_ = world.add(desc, poseOf(transform()));
        inWorld_ = true;
    } else {
        // When it comes back from OnDisable() the collider is still disabled in the world, so
        // body, layer and pose are stored without touching a grid, and setEnabled() at the end
        // files it once with the final values.
        world.setBody(id_, bodyId_);
        world.setLayer(id_, gameObject()->layer());
        world.setPose(id_, poseOf(transform()));
        world.setEnabled(id_, isActiveAndEnabled());
    }
    if (bodyId_ != 0) {
        Physics::track(this);
    } else {
        Physics::untrack(this);
    }
}

void Collider::OnEnable() {
    attach();
}

void Collider::OnDisable() {
    if (inWorld_) {
        // The slot and id are kept for the next OnEnable(). The world drops its contacts here, so
        // no exit events follow.
        Physics::world().setEnabled(id_, false);
    }
}

void Collider::OnDestroy() {
    Physics::untrack(this);
    if (inWorld_) {
        Physics::world().remove(id_);
        inWorld_ = false;
    }
}

void Collider::OnTransformParentChanged() {
    // A new parent may bring another rigid body or none, so the body is looked up again.
    if (inWorld_) {
        attach();
    }
}

void Collider::SyncTransform() {
    if (inWorld_) {
        auto& world = Physics::world();
        world.setPose(id_, poseOf(transform()));
        if (world.layer(id_) != gameObject()->layer()) {
            world.setLayer(id_, gameObject()->layer());
        }
    }
}

void Collider::syncMoving() {
    if (!inWorld_ || !isActiveAndEnabled()) {
        return;
    }
    if (!body_) {
        attach();  // its body went away: it stays where it is, as a static one
        return;
    }
    SyncTransform();
}

// --- Rigidbody ---------------------------------------------------------------------------------------------

void Rigidbody::Awake() {
    // Colliders placed before the body joined it now move with it.
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) {
        // Colliders not in the world yet look up the body themselves when they attach.
        if (c->inWorld_) {
            c->attach();
        }
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    // Takes effect at the next Simulate(); a second call before then replaces the first.
    pendingPosition_ = position;
    hasPosition_ = true;
    auto& bodies = state().bodies;
    if (std::find(bodies.begin(), bodies.end(), Ref<Rigidbody>(this)) == bodies.end()) {
        bodies.emplace_back(this);
    }
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    pendingRotation_ = rotation;
    hasRotation_ = true;
    auto& bodies = state().bodies;
    if (std::find(bodies.begin(), bodies.end(), Ref<Rigidbody>(this)) == bodies.end()) {
        bodies.emplace_back(this);
    }
}

Vector3 Rigidbody::position() const {
    // Gives the position asked for even before the step, so that moves add up: from x = 0, asking
    // twice for position() plus 1 in x ends at x = 2, not 1.
    return hasPosition_ ? pendingPosition_ : transform()->position();
}

Quaternion Rigidbody::rotation() const {
    return hasRotation_ ? pendingRotation_ : transform()->rotation();
}

void Rigidbody::applyMoves() {
    // The flags go down once applied, so a body that stays listed does nothing until it is asked
    // to move again.
    if (hasPosition_) {
        transform()->setPosition(pendingPosition_);
        hasPosition_ = false;
    }
    if (hasRotation_) {
        transform()->setRotation(pendingRotation_);
        hasRotation_ = false;
    }
}
