#pragma once
// An opponent's driver: steers its train by three sensor rays. A short ray straight ahead swerves it away
// from what it must not drive into; two long diagonal rays pick dropped carts as its target.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"

class TractorMovement;

class OpponentControl : public Component {
public:
    Ref<TractorMovement> root;  // the opponent's train; its target is read and written here
    Vector3 fwd;
    RaycastHit hit;  // the last ray's hit
    float forwardDistance = 5;
    float angledDistance = 20;
    float rotationTime = 3;
    // Start of the blocked-ahead watch, on the game clock; 0 while the watch is not running.
    float startTime = 0;
    // Avoiding: it neither faces nor picks up targets while this holds. A swerve sets it; a harmless thing
    // ahead, or a way ahead that stays clear for a moment, ends it.
    bool changeDirection = false;
    // Half the body's width. Besides the ray from its middle, the forward sensor casts one along each side of
    // the body, which would otherwise run into a vehicle standing beside its middle line. 0: the middle only.
    float sideReach = 0;
    // How far round a swerve looks first: a swerve swings the whole body at once, so it goes left when that
    // is the safer side. 0: always right.
    float swingReach = 0;

    void Awake() override;
    void Update() override;

    // Casts the rays of one frame: ahead first, then right, then left; the first that hits decides.
    void Sensors();
    // Judges what the forward ray hit and swerves by a random angle in [startRange, endRange] when the
    // opponent must avoid it or has been blocked too long: to the right, unless left is the safer swing.
    void CheckCollision(float startRange, float endRange);

    // Whether a forward hit on this collider is one to steer away from.
    static bool IsAvoided(const Collider& collider);

private:
    // What swinging by `angle` degrees (positive right) would sweep the body into: 0 nothing, 1 something
    // it steers round, 2 something whose touch crashes.
    int swingRisk(float angle) const;

    // The side ray that saw what is being avoided: -1 left, 1 right, 0 the middle one.
    float hitSide_ = 0;
    // While avoiding: game time since which the forward ray has met nothing; -1 otherwise.
    float clearSince_ = -1;
};
