/*
 * Gives components access to their game object's data and to the engine's routines and timed
 * calls, and pairs OnEnable with OnDisable when the enabled flag changes.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Only the flag is stored here; Engine::wake calls OnEnable later if the object becomes
    // active.
    if (!gameObject_->activeInHierarchy() || !awoken_ || destroyQueued_) {
        return;
    }
    if (enabled && !enableCalled_) {
        // Set before the callback, so a setEnabled made inside OnEnable still pairs up correctly.
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    return Engine::instance().startRoutine(this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    Engine& e = Engine::instance();
    e.stopRoutine(handle.id);
    // Stopping only marks the routine. Its frame may be the one making this call, so freeing waits
    // until none is running.
    if (e.runningRoutine_ == 0) {
        e.sweepStoppedRoutines();
    }
}

void Component::StopAllCoroutines() {
    Engine::instance().stopRoutinesOf(this);
}

void Component::Invoke(std::string name, std::function<void()> fn, float delay) {
    // A negative period marks a single call; the engine repeats from 0 upwards.
    Engine::instance().addInvoke(this, std::move(name), std::move(fn), delay, -1.0f);
}

void Component::InvokeRepeating(std::string name, std::function<void()> fn, float delay, float period) {
    Engine::instance().addInvoke(this, std::move(name), std::move(fn), delay, period);
}

void Component::CancelInvoke(std::string_view name) {
    std::string n(name);
    // Cancels every pending call of this name on this component; a null name, as below, cancels
    // them all.
    Engine::instance().cancelInvokes(this, &n);
}

void Component::CancelInvoke() {
    Engine::instance().cancelInvokes(this, nullptr);
}

bool Component::IsInvoking(std::string_view name) const {
    return Engine::instance().isInvoking(this, name);
}
