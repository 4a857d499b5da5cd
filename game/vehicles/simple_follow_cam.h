#pragma once
// The play scene's camera: follows the player's vehicle at a fixed offset, smoothed, with a body view and a
// close view, and holds the cutting flag.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class Camera;

class SimpleFollowCam : public Component {
public:
    Ref<Transform> targetTransform;
    float smoothingTime = 0.1f;
    Vector3 targetOfs;
    Vector3 smoothPosVel;
    float camZoomFactor = 0;
    float perspZoomOutOffset = 10;
    float orthoZoomInSize = 2;
    float orthoZoomOutSize = 5;
    std::string camZoomDeltaAxis = "Cam-Zoom-Delta";
    float xOffset = 10;
    float yOffset = 15;
    float zOffset = -10;
    Ref<Camera> cam;
    bool IS_ZOOM = false;
    Ref<Transform> BodyTarget;
    Ref<Transform> ArrowTarget;
    bool OneTime = true;
    bool IS_STONE_MINE = false;
    bool IS_LVL = true;

    static inline Ref<SimpleFollowCam> instance;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void WhenGameOver();

private:
    // The point followed this frame: the target, or between the two views while one eases into the other.
    Vector3 followPoint(float dt);
    float viewBlend_ = 0;  // 0 body view, 1 close view
};
