#pragma once
// Position, rotation and scale of a game object, relative to its parent.

#include <cassert>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

class GameObject;

enum class Space { Self, World };

class Transform : public Object {
public:
    // A transform lives and dies with its game object, so it shares the object's handle (see Ref<Transform>).
    explicit Transform(GameObject* owner) : Object(SharedHandle{}), gameObject_(owner) {}

    GameObject* gameObject() const { return gameObject_; }

    // World space.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    // Position, rotation and scale in world space from one walk up the parents.
    void GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const;

    // Parent space.
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
        localPosition_ = p;
        localRotation_ = q;
    }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        setPosition(p);
        setRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }

    Transform* parent() const { return parent_; }
    // With worldPositionStays the object keeps its world pose; without, its local values stay as they are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void DetachChildren();

    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Translate(Vector3 translation, const Transform& relativeTo);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const;

private:
    friend class GameObject;
    friend class Engine;
    void removeChild(Transform* child);

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

// A transform is alive exactly while its game object is: its handle is the object's.
template <>
class Ref<Transform> {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(Transform* t);  // NOLINT: implicit on purpose, like every Ref
    Transform* get() const;
    explicit operator bool() const { return get() != nullptr; }
    Transform* operator->() const {
        Transform* p = get();
        assert(p && "dereferenced a Ref whose object no longer exists; test it for presence first");
        return p;
    }
    Transform& operator*() const { return *operator->(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const Transform* b) { return a.get() == b; }
    void reset() { object_.reset(); }

private:
    Ref<GameObject> object_;
};
