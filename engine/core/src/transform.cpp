/*
 * Keeps the parent and child links of game objects and converts between local and world space.
 * Position, rotation and scale are stored relative to the parent; world values are worked out by
 * climbing the parent chain on each call, so there is no cache to refresh and the cost grows with
 * depth. World setters convert back through the parent's inverse. SetParent changes both sides of
 * a link together, and the other methods rely on the chain being free of loops.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/game_object.h"

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion q) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

// Multiplies axis by axis and ignores rotation, so it is approximate under uneven parents: below a
// parent scaled (2, 1, 1), a child turned 90 degrees about z still reports 2 on x, though its x
// axis lies along the parent's y.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    if (!parent_) {
        position = localPosition_;
        rotation = localRotation_;
        scale = localScale_;
        return;
    }
    Vector3 pp;
    Quaternion pr;
    Vector3 ps;
    // One climb yields all three parent values, where separate position, rotation and scale calls
    // would each climb.
    parent_->GetWorldPose(pp, pr, ps);
    // Exact when the parents scale evenly; otherwise a skewing chain needs the level-by-level walk.
    const bool even = ps.x == ps.y && ps.y == ps.z;
    position = even ? pp + pr * (localPosition_ * ps.x) : parent_->TransformPoint(localPosition_);
    rotation = pr * localRotation_;
    scale = Vector3::Scale(ps, localScale_);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (1, 0, 0), local (3,
    // 0, 0) becomes (7, 0, 0) in the parent's space.
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint from the root down, each level in reverse order: 7 - 1 = 6, then 6 / 2
    // = 3. An axis with zero scale has no inverse and gives 0.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 local) const {
    Vector3 v = localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformVector(v) : v;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    assert(parent != this && "an object cannot be its own parent");
    // IsChildOf also climbs parent_, and a loop would keep it, root() and the world getters from
    // ending.
    assert((!parent || !parent->IsChildOf(this)) && "parenting an object under its own child makes a loop");
    if (parent == parent_) {
        return;
    }
    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    // Read before the links change, since these getters go through parent_; the same holds for
    // wasActive below. Without worldPositionStays the local values stay and the world pose follows
    // the new parent.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    bool wasActive = gameObject_->activeInHierarchy();
    if (parent_) {
        parent_->removeChild(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 4 under a parent of scale 2 becomes local 2. A zero parent axis cannot be
        // divided out, so the world value is stored as it is.
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : v; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // Called last, when links and pose are final, with the active state from before the move to
    // compare against.
    gameObject_->parentChanged(wasActive);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

// Matches one name per level among direct children, taking the first in sibling order without
// going back to try another of the same name. For "a/b" it finds "a", then searches its children
// for "b". An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
    // Clamped after the erase, so the index is the final position: moving A to 2 in A, B, C leaves
    // B, C and then gives B, C, A. SetAsLastSibling relies on this, passing 3 and getting 2.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) {
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
    }
}

void Transform::DetachChildren() {
    // Iterates a copy because each SetParent call erases the child from children_.
    auto copy = children_;
    for (Transform* c : copy) {
        c->SetParent(nullptr, true);
    }
}

void Transform::removeChild(Transform* child) {
    // From the end: the newest children are the ones most often removed.
    auto it = std::find(children_.rbegin(), children_.rend(), child);
    if (it != children_.rend()) {
        // A reverse iterator's base is one past its element, so one more step makes base() point
        // at the child itself. Erasing keeps the sibling order.
        children_.erase(std::next(it).base());
    }
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 dir = worldPosition - position();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation is left
    // alone.
    if (dir.sqrMagnitude() > 1e-12f) {
        setRotation(Quaternion::LookRotation(dir, worldUp));
    }
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    if (relativeTo == Space::World) {
        setPosition(position() + translation);
    } else {
        setPosition(position() + TransformDirection(translation));
    }
}

void Transform::Translate(Vector3 translation, const Transform& relativeTo) {
    setPosition(position() + relativeTo.TransformDirection(translation));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes and needs no parent; on the left
    // it turns about the world's. Normalizing stops rounding errors from building up over repeated
    // calls.
    if (relativeTo == Space::Self) {
        localRotation_ = Quaternion::Normalize(localRotation_ * q);
    } else {
        setRotation(Quaternion::Normalize(q * rotation()));
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        localRotation_ = Quaternion::Normalize(localRotation_ * Quaternion::AngleAxis(angle, axis));
    } else {
        setRotation(Quaternion::Normalize(Quaternion::AngleAxis(angle, axis) * rotation()));
    }
}

Ref<Transform>::Ref(Transform* t) : object_(t ? t->gameObject() : nullptr) {}

// Resolved through the game object each time, so it gives null once that reference does.
Transform* Ref<Transform>::get() const {
    GameObject* g = object_.get();
    return g ? g->transform() : nullptr;
}
