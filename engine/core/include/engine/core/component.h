#pragma once
// Base of every behaviour attached to a game object. The engine calls the virtual steps at fixed moments of
// the frame; only the steps a component type overrides are visited, so idle components cost nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/coroutine.h"
#include "engine/core/ref.h"

class GameObject;
class Transform;
class Collider;
struct Collision;

namespace StepMask {
inline constexpr std::uint8_t Start = 1;
inline constexpr std::uint8_t Update = 2;
inline constexpr std::uint8_t FixedUpdate = 4;
inline constexpr std::uint8_t LateUpdate = 8;
}  // namespace StepMask

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once Destroy was called on it (or its object); it still exists until the frame ends.
    bool destroyQueued() const { return destroyQueued_; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Timed routines: run now until the first wait; stopped when the object goes inactive or is destroyed.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Invocations by name on scaled time; not paused by disabling the component.
    void Invoke(std::string name, std::function<void()> fn, float delay);
    void InvokeRepeating(std::string name, std::function<void()> fn, float delay, float period);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Lifecycle steps.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The object or one of its ancestors got a new parent.
    virtual void OnTransformParentChanged() {}

    // Contacts, delivered after each physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend void Destroy(Object* object);

    GameObject* gameObject_ = nullptr;
    std::uint8_t steps_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
};

// Which steps a component type overrides, read from the member pointers' types at compile time.
template <typename T>
constexpr std::uint8_t stepsOverriddenBy() {
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), decltype(&Component::Start)>) {
        mask |= StepMask::Start;
    }
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) {
        mask |= StepMask::Update;
    }
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) {
        mask |= StepMask::FixedUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) {
        mask |= StepMask::LateUpdate;
    }
    return mask;
}
