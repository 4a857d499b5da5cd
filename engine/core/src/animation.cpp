/*
 * Moves a game object's transform with clips that are functions of time. Each LateUpdate adds the
 * frame time to a playing state, maps the result to a position in the clip and hands it to the
 * clip's sample function together with a rest pose. The sample functions here compute from that
 * rest pose, not from the current one, so offsets do not pile up from frame to frame. Animation
 * picks among named states, while Animator starts a state from a trigger.
 */
#include "engine/core/animation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

AnimationPose poseOf(const Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

// A clip may have no sample function, and calling an empty std::function would throw.
void sampleState(GameObject& target, const AnimationPose& rest, const AnimationState& state, float t) {
    if (state.clip().sample) {
        state.clip().sample(target, rest, t);
    }
}

}  // namespace

// --- clips ------------------------------------------------------------------------------------------------

AnimationClip AnimationClip::Pulse(std::string name, float length, float amount) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    // The sine is 0 at both ends of the clip, so a pulse starts and finishes at the rest scale.
    // With amount 0.2 the scale peaks at 1.2 times rest at t = 0.5.
    c.sample = [amount](GameObject& g, const AnimationPose& rest, float t) {
        g.transform()->setLocalScale(rest.localScale * (1.0f + amount * Mathf::Sin(Mathf::PI * t)));
    };
    return c;
}

AnimationClip AnimationClip::Bob(std::string name, float length, float height) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.sample = [height](GameObject& g, const AnimationPose& rest, float t) {
        // Up is the object's own at rest, expressed in parent space, so a tilted object bobs along
        // its tilt.
        Vector3 up = rest.localRotation * Vector3::up();
        g.transform()->setLocalPosition(rest.localPosition + up * (height * Mathf::Sin(Mathf::PI * t)));
    };
    return c;
}

// --- AnimationState
// -----------------------------------------------------------------------------------------

float AnimationState::normalizedTime() const {
    // Not wrapped: time 3 on a clip of length 2 gives 1.5.
    return length() > 0.0f ? time / length() : 0.0f;
}

// Maps time to the 0 to 1 position handed to the clip. With length 2 and time 2.5, Loop gives
// 0.25, PingPong 0.75 and the clamped modes 1. A clip without length goes straight to its end
// pose, which also avoids dividing by zero.
float AnimationState::sampleTime() const {
    const float len = length();
    if (!(len > 0.0f)) {
        return 1.0f;
    }
    switch (wrapMode) {
        case WrapMode::Loop:
            return Mathf::Repeat(time, len) / len;
        case WrapMode::PingPong:
            return Mathf::PingPong(time, len) / len;
        default:
            return Mathf::Clamp01(time / len);
    }
}

// Returns whether playback goes on after this step. Only Once can end: forwards on reaching the
// length, backwards on reaching 0, so playing in reverse needs a time above 0 to begin with.
bool AnimationState::advance(float dt) {
    time += speed * dt;
    if (wrapMode != WrapMode::Once) {
        return true;
    }
    return speed >= 0.0f ? time < length() : time > 0.0f;
}

// --- Animation --------------------------------------------------------------------------------------------

void Animation::AddClip(AnimationClip newClip) {
    auto shared = std::make_shared<const AnimationClip>(std::move(newClip));
    // The first clip added becomes the default if none is set.
    if (clip.empty()) {
        clip = shared->name;
    }
    // A clip with a known name replaces the old one inside its state, so time, speed and playing
    // flag carry over.
    for (auto& s : states_) {
        if (s->name() == shared->name) {
            s->clip_ = shared;
            return;
        }
    }
    states_.push_back(std::unique_ptr<AnimationState>(new AnimationState(std::move(shared))));
}

// Destroys the state, so pointers obtained from state() for this name become invalid. The default
// name in `clip` is left as it is.
void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [name](const auto& s) { return s->name() == name; });
}

AnimationState* Animation::state(std::string_view name) {
    for (auto& s : states_) {
        if (s->name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

bool Animation::Play() {
    if (clip.empty()) {
        Debug::LogWarning("animation on \"" + this->name() + "\" has no clip to play");
        return false;
    }
    return Play(clip);
}

// Stops and rewinds the other playing states but leaves the target's time alone, so playing a clip
// that already runs does not restart it. An unknown name changes nothing.
bool Animation::Play(std::string_view name) {
    AnimationState* target = state(name);
    if (!target) {
        Debug::LogWarning("animation on \"" + this->name() + "\" has no clip \"" + std::string(name) + "\"");
        return false;
    }
    for (auto& s : states_) {
        if (s.get() != target && s->playing_) {
            s->playing_ = false;
            s->time = 0.0f;
        }
    }
    target->playing_ = true;
    return true;
}

// Rewinds time only; the transform keeps the pose last sampled.
void Animation::Stop() {
    for (auto& s : states_) {
        s->playing_ = false;
        s->time = 0.0f;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = state(name)) {
        s->playing_ = false;
        s->time = 0.0f;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [name](const auto& s) { return s->playing_ && s->name() == name; });
}

// Takes the pose of this moment: called halfway through a clip, it makes the clip's current offset
// part of the new rest pose.
void Animation::CaptureRestPose() {
    rest_ = poseOf(*transform());
}

void Animation::Awake() {
    CaptureRestPose();
}

void Animation::OnEnable() {
    if (playAutomatically && !clip.empty() && !isPlaying()) {
        Play(clip);
    }
}

void Animation::LateUpdate() {
    const float dt = Time::deltaTime();
    for (auto& s : states_) {
        if (!s->playing_) {
            continue;
        }
        // The last step is sampled before the rewind, so a clip that runs out leaves the object in
        // its end pose rather than somewhere short of it.
        const bool goesOn = s->advance(dt);
        sampleState(*gameObject(), rest_, *s, s->sampleTime());
        if (!goesOn) {
            s->playing_ = false;
            s->time = 0.0f;
        }
    }
}

// --- Animator ---------------------------------------------------------------------------------------------

void Animator::AddTrigger(std::string trigger, std::string stateName, AnimationClip stateClip) {
    if (stateName.empty()) {
        stateName = trigger;
    }
    std::shared_ptr<const AnimationClip> shared;
    // Without a sample function the entry keeps a null clip: its trigger then only changes the
    // state name and notifies onTrigger.
    if (stateClip.sample) {
        shared = std::make_shared<const AnimationClip>(std::move(stateClip));
    }
    for (auto& e : entries_) {
        if (e.trigger == trigger) {
            e.state = std::move(stateName);
            e.clip = std::move(shared);
            return;
        }
    }
    entries_.push_back({std::move(trigger), std::move(stateName), std::move(shared)});
}

bool Animator::HasTrigger(std::string_view trigger) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [trigger](const Entry& e) { return e.trigger == trigger; });
}

void Animator::SetTrigger(std::string_view trigger) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [trigger](const Entry& e) { return e.trigger == trigger; });
    if (it == entries_.end()) {
        Debug::LogWarning("animator on \"" + name() + "\" has no trigger \"" + std::string(trigger) + "\"");
        return;
    }
    lastTrigger_ = it->trigger;
    currentState_ = it->state;
    // Dropped even when the new state has no clip, so the previous one stops. A fresh state also
    // means that repeating a trigger restarts its clip, unlike Animation::Play.
    playing_.reset();
    if (it->clip) {
        playing_.reset(new AnimationState(it->clip));
        playing_->playing_ = true;
    }
    // Comes last, so the callback finds the new state already in place.
    if (onTrigger) {
        onTrigger(lastTrigger_);
    }
}

void Animator::Awake() {
    rest_ = poseOf(*transform());
}

void Animator::LateUpdate() {
    if (!playing_ || !playing_->playing_) {
        return;
    }
    // The animator's speed multiplies the state's own speed, which advance applies.
    const bool goesOn = playing_->advance(Time::deltaTime() * speed);
    sampleState(*gameObject(), rest_, *playing_, playing_->sampleTime());
    if (!goesOn) {
        playing_->playing_ = false;
    }
}
