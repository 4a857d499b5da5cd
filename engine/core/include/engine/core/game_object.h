/*
 * Ties components to an object in a scene hierarchy and answers lookups by component type.
 * AddComponent builds a component, links it to its owner, stores it and then registers the steps
 * its type overrides. Lookups scan the stored components with dynamic_cast, pass over those queued
 * for destruction, and walk child or parent transforms for the wider searches. The templates at
 * the end also complete the lookups declared in Component, which need the full GameObject type.
 * Destroy only marks the end of use: removal waits for the end of the frame.
 */
#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and the components attached to it.

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"

class Scene;

// Holds its transform by value, so transform() is never null, and owns its components through
// pointers, so a component's address stays the same while others are added.
class GameObject : public Object {
public:
    // Creates an object in the active scene (or under `parent`'s scene), active, at the origin.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return Tags::name(tag_); }
    void setTag(std::string_view tag) { tag_ = Tags::intern(tag); }
    // Compares the text, so unlike setTag it interns nothing.
    bool CompareTag(std::string_view tag) const { return Tags::name(tag_) == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);

    // Returns the first match in the order of adding. T may be a base class, as the cast is
    // dynamic. Disabled components are found too; null means no match.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) {
                out.push_back(t);
            }
        }
        return out;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Unlike the typed lookups, this also includes components already queued for destruction.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyQueued() const { return destroyQueued_; }

    // First active object with this name in any loaded scene.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend void Destroy(Object* object);
    friend void DontDestroyOnLoad(GameObject* object);

    GameObject(std::string name, Scene* scene);
    void addComponentInternal(Component* c, std::uint8_t steps);
    void parentChanged(bool wasActiveInHierarchy);
    void refreshActive();

    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    std::uint32_t sceneIndex_ = 0;
    Tags::Id tag_ = Tags::untagged;
    std::uint8_t layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
};

// Deferred to the end of the frame; the object (or component) counts as alive until then.
void Destroy(Object* object);
inline void Destroy(GameObject* object) {
    Destroy(static_cast<Object*>(object));
}
template <typename T>
void Destroy(const Ref<T>& ref) {
    // An empty reference is ignored.
    if (T* p = ref.get()) {
        Destroy(static_cast<Object*>(p));
    }
}
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    // Set only after T's constructor has run, so a constructor still sees a null gameObject() and
    // must not use component lookups; such work belongs in Awake or later.
    raw->gameObject_ = this;
    // Stored before registration, so the component is owned and can be found by GetComponent when
    // addComponentInternal runs. `raw` survives the move because the component itself stays in
    // place on the heap.
    components_.push_back(std::move(owned));
    // The mask must be made here, where the concrete type T is known; a Component pointer would
    // not reveal which steps are overridden.
    addComponentInternal(raw, stepsOverriddenBy<T>());
    return raw;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole subtree, but the caller's loop still goes
    // on to its siblings.
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    // Depth first, starting with the object itself: a match deep under the first child wins over
    // one on the second child.
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (Transform* child : transform_.children()) {
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object, not its parent, and takes inactive objects into account as well.
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* c = t->gameObject()->GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // An explicit stack replaces recursion, so all matches collect in one vector.
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (!includeInactive && !g->activeInHierarchy_) {
            continue;
        }
        for (T* t : g->GetComponents<T>()) {
            out.push_back(t);
        }
        const auto& kids = g->transform_.children();
        // Pushed in reverse so that the first child is popped first. With children B and C, and D
        // under B, the visit order is this object, B, D, C, the same as in GetComponentInChildren.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back((*it)->gameObject());
        }
    }
    return out;
}

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
