#pragma once
// Turns the player's harvester by the stick, seen from the camera, and drives it while the stick is tilted.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class Rigidbody;

class PlayerControl : public Component {
public:
    enum class WorldPlane { XZ = 0, XY = 1, ZY = 2 };

    Ref<Transform> cameraTransform;
    float forwardSpeed = 10;
    float strafeSpeed = 6;
    float backwardSpeed = 4;
    Vector3 gravity{0, -2, 0};
    std::string moveHorzAxis = "Horizontal";
    std::string moveVertAxis = "Vertical";
    std::string aimHorzAxis = "Horizontal2";
    std::string aimVertAxis = "Vertical2";
    float orientationOffset = 0;
    float turnSpeed = 720;
    // The head turns at turnSpeed x this degrees a second at full tilt; the autopilot plans with it too.
    static constexpr float kTurnRateScale = 0.4f;
    bool isTouchWithBorder = false;
    float angel = 0;
    float tilt = 0;
    float worldMoveAngle = 0;
    float worldOrientAngle = 0;
    Vector3 worldVel;
    Vector3 localDir;
    float inputMoveAngle = 0;
    float inputMoveTilt = 0;
    float inputAimAngle = 0;
    float inputAimTilt = 0;
    float moveTilt = 0;
    Ref<Rigidbody> rb;
    Ref<GameObject> Arrow;

    static inline Ref<PlayerControl> instance;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    void MoveOrientation(float angle);
    void MovePosition(Vector3 worldPos);
    void SetCameraRelativeInput(const Transform* camTr, float moveX, float moveY, float aimX, float aimY);

    static float GetAngleFromDir(Vector3 dir, WorldPlane plane, float fallbackAngle);
    static float GetJoyAngleAndTilt(const Transform* camTr, float x, float y, WorldPlane plane, float& tilt);
    static Vector2 GetWorldVecFromCamera(const Transform* camTr, float x, float y, WorldPlane plane);
};
