#pragma once
// The physics system of the engine: one world per run, stepped after each round of FixedUpdate, with its
// contact events delivered to the components of both colliders' objects.

#include <cstdint>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_world.h"

class Collider;
class Engine;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;
    Vector3 point;
    Vector3 normal;
    Transform* transform() const;
};

class Physics {
public:
    static physics::PhysicsWorld& world();
    // A new, empty world (between runs, once every collider is gone), so a run replays exactly.
    static void ResetWorld();
    // Hooks the step into the engine's frame.
    static void Install(Engine& engine);
    // One physics step: body moves, moving colliders' poses, contacts, events.
    static void Simulate();

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity,
                        std::uint32_t layerMask = LayerMask::defaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        std::uint32_t layerMask = LayerMask::defaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = Mathf::Infinity,
                                              std::uint32_t layerMask = LayerMask::defaultRaycastLayers);

    static bool GetIgnoreLayerCollision(int a, int b) { return !world().layerMatrix().collides(a, b); }
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    // Re-reads every collider's pose (after static objects were moved by hand).
    static void SyncTransforms();

private:
    friend class Collider;
    static void track(Collider* c);
    static void untrack(Collider* c);
};
