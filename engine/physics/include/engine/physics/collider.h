#pragma once
// Collider components: a box or a sphere on a game object, placed in the physics world. A collider belongs to
// the rigid body on its object or nearest ancestor (then it moves and is tested each step), or to none
// (static: placed once, like the crops of a field).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    // The rigid body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;

    // Re-reads the object's pose and layer into the world now (static colliders otherwise keep what they had
    // when enabled or re-parented).
    void SyncTransform();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

    physics::ColliderId colliderId() const { return id_; }

protected:
    virtual physics::ColliderShape shape() const = 0;
    void shapeChanged();

private:
    friend class Physics;
    friend class Rigidbody;
    void attach();
    void syncMoving();

    physics::ColliderId id_;
    Ref<Rigidbody> body_;
    Vector3 center_;
    std::uint32_t bodyId_ = 0;
    bool isTrigger_ = false;
    bool inWorld_ = false;
    bool dirty_ = false;
};

class BoxCollider : public Collider {
public:
    Vector3 size() const { return size_; }
    void setSize(Vector3 s);

protected:
    physics::ColliderShape shape() const override { return physics::ColliderShape::box(center(), size_); }

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    physics::ColliderShape shape() const override {
        return physics::ColliderShape::sphere(center(), radius_);
    }

private:
    float radius_ = 0.5f;
};

// What a collision event tells the receiver about the other side.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
};
