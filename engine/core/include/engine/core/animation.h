#pragma once
// Legacy clip animation, and a small trigger-driven animator. A clip is a length, a wrap mode and a function
// of normalized time that poses the object, so an animation has a visible effect without keyframe assets.
// Both advance on game time after Update, so what they pose shows in the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

enum class WrapMode : std::uint8_t {
    Once,          // stops at the end and rewinds
    Loop,          // starts over
    PingPong,      // runs back and forth
    ClampForever,  // holds the end pose and keeps playing
};

// The local pose an object had when its animation woke up; clips pose relative to it.
struct AnimationPose {
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};
};

struct AnimationClip {
    using Sampler = std::function<void(GameObject& target, const AnimationPose& rest, float normalizedTime)>;

    std::string name;
    float length = 1.0f;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    Sampler sample;  // may be empty: then the clip only keeps time

    // The local scale swells by `amount` (0.2 = 20 %) and back, once per length.
    static AnimationClip Pulse(std::string name, float length, float amount);
    // The local position rises by `height` along local up and back, once per length.
    static AnimationClip Bob(std::string name, float length, float height);
};

// The playing state of one clip on one object.
class AnimationState {
public:
    const std::string& name() const { return clip_->name; }
    float length() const { return clip_->length; }
    const AnimationClip& clip() const { return *clip_; }

    // Seconds into the clip; past the length it wraps by `wrapMode` when sampled.
    float time = 0.0f;
    // Negative plays backwards (from `time` down to 0, for Once).
    float speed = 1.0f;
    WrapMode wrapMode = WrapMode::Once;

    float normalizedTime() const;
    void setNormalizedTime(float t) { time = t * length(); }
    bool isPlaying() const { return playing_; }

private:
    friend class Animation;
    friend class Animator;
    explicit AnimationState(std::shared_ptr<const AnimationClip> clip)
        : wrapMode(clip->wrapMode), clip_(std::move(clip)) {}
    // The clip's time as a fraction of its length, wrapped.
    float sampleTime() const;
    // Advances by dt; false once a Once clip has run past its end.
    bool advance(float dt);

    std::shared_ptr<const AnimationClip> clip_;
    bool playing_ = false;
};

class Animation : public Component {
public:
    // Plays the default clip when the object becomes active.
    bool playAutomatically = true;
    // The default clip's name; the first clip added when left empty.
    std::string clip;

    // A clip of the same name is replaced.
    void AddClip(AnimationClip clip);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    // Plays from the state's current time (0 unless set), stopping the others. False, with a warning, when
    // there is no such clip. Playing a clip that already plays changes nothing.
    bool Play();
    bool Play(std::string_view name);
    // Stops every clip (or one) and rewinds it. The object keeps the pose it has.
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;

    // Null when there is no such clip.
    AnimationState* state(std::string_view name);
    AnimationState* operator[](std::string_view name) { return state(name); }

    const AnimationPose& restPose() const { return rest_; }
    // Takes the object's current local pose as the one clips pose relative to.
    void CaptureRestPose();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    // Held by pointer, so a state handed out stays valid while clips are added.
    std::vector<std::unique_ptr<AnimationState>> states_;
    AnimationPose rest_;
};

// Named triggers that switch between states; a state may loop a clip.
class Animator : public Component {
public:
    float speed = 1.0f;

    // A trigger that enters `state` (its own name when empty); the state loops `clip` if it has a sampler.
    void AddTrigger(std::string trigger, std::string state = {}, AnimationClip clip = {});
    bool HasTrigger(std::string_view trigger) const;
    // Enters the trigger's state at once. A trigger the animator does not define is refused with a warning.
    void SetTrigger(std::string_view trigger);

    const std::string& lastTrigger() const { return lastTrigger_; }
    const std::string& currentState() const { return currentState_; }
    // Told of every trigger set.
    std::function<void(std::string_view trigger)> onTrigger;

    void Awake() override;
    void LateUpdate() override;

private:
    struct Entry {
        std::string trigger;
        std::string state;
        std::shared_ptr<const AnimationClip> clip;
    };
    std::vector<Entry> entries_;
    std::string lastTrigger_;
    std::string currentState_;
    std::unique_ptr<AnimationState> playing_;
    AnimationPose rest_;
};
