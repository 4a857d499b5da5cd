#pragma once
// A short shake of the camera for a crash nearby: the view jolts and settles within half a second. It moves
// the camera's position only, and takes the offset back before anything reads the camera next frame, so the
// follow camera's smoothing and the steering (which reads the camera's turn) never see it.

#include "engine/core/component.h"
#include "engine/core/math.h"

class CameraShake : public Component {
public:
    static inline Ref<CameraShake> instance;
    float duration = 0.45f;
    float amplitude = 0.35f;  // metres, for a crash right below the camera

    // A crash at `where`: the nearer, the harder; nothing beyond 45 m.
    void kick(Vector3 where);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    float left_ = 0;
    float strength_ = 0;
    Vector3 applied_;
};

// On a crash effect: kicks the scene's camera shake where the effect appears.
class CrashKick : public Component {
public:
    void Start() override;
};
