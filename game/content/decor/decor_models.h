#pragma once
// Models of the scene decorations, built from low-poly parts like the vehicles: farmers that stand, breathe,
// walk and run (a rig of limbs posed by an animator with the triggers "Idle", "Breathing", "Walk" and
// "Run"), and a small farm car for the road.

#include "engine/core/math.h"
#include "game/content/art/palette.h"
#include "game/content/templates/scenery.h"
#include "game/widgets/character_controller.h"

class GameObject;
class Transform;

namespace content {

enum class FarmerHat { Straw, Cap, None };

// One farmer's looks; ten bystanders are ten defs.
struct FarmerDef {
    Paint shirt;
    Paint trousers;
    Paint skin;
    FarmerHat hat = FarmerHat::Straw;
    Paint hatPaint;
    bool pitchfork = false;  // carried in the right hand
    float height = 1.0f;     // scale; 1 is about 1.8 units tall
};

// A bystander standing at `at` facing `yaw` degrees: the model, its animator and a CharacterController of
// `kind`. Decorations have no colliders: nothing in a match can touch them.
GameObject* BuildFarmer(Transform* parent, const FarmerDef& def, AnimationType kind, Vector3 at, float yaw);

// A farm car (a small pickup) facing `yaw` degrees with its wheels on y = 0; it carries a MoveCar.
GameObject* BuildDecorCar(Transform* parent, const Paint& body, Vector3 at, float yaw);

// Smoke rising from a chimney top: a fire's slow changes of colour shift it, and its thinner wisps follow.
GameObject* BuildChimneySmoke(Transform* parent, Vector3 top);

// Where the shared scenery's farmhouse chimney ends, for both scenes' smoke.
inline constexpr Vector3 kChimneyTop{451.5f, 7.2f, kRoadZ + 18.0f};

// The decorations' shared meshes (the name plate): registered once, before any of them is built. A model's
// own pieces are registered as it is first built.
void RegisterDecorMeshes();

}  // namespace content
