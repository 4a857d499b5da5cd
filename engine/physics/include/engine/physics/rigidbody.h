#pragma once
// A rigid body moved by the game: kinematic moves only, no dynamics and no collision response. Its colliders
// (on its object and descendants) are the moving ones the world tests each step.

#include "engine/core/component.h"
#include "engine/core/math.h"

class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = false;

    // Takes effect in the coming physics step, before contacts are found.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    Vector3 position() const;
    void Awake() override;
    Quaternion rotation() const;

    // Nonzero id shared by the body's colliders.
    std::uint32_t bodyId() const { return handleIndex() + 1; }

private:
    friend class Physics;
    void applyMoves();

    Vector3 pendingPosition_;
    Quaternion pendingRotation_;
    bool hasPosition_ = false;
    bool hasRotation_ = false;
};
