#pragma once
// The vehicles of a match, as defs: ten player vehicles (one per garage slot) and the opponents. Each def
// gives the head's size and shape parts, the cutter, the livery and the carts; one builder turns any def
// into a train:
//
//   root (tag "Player" / "Opponent", TractorMovement)
//   ├─ Head    (first child; tag "Head", kinematic Rigidbody, solid box; PlayerControl or OpponentControl)
//   │   ├─ Model        the drawn parts (they blink during the safe zone)
//   │   ├─ Cutter       trigger in front, tag "FrontPoint", with the roller and its five spike rows
//   │   ├─ CrashSensor  trigger at the nose, tag "Detector", Detector
//   │   ├─ TurnSensor_Middle / _Left / _Right   (player only) triggers ahead of the cutter
//   │   └─ Arrow        (player only) the close view's point, ahead of the cutter
//   └─ Cart_1 … Cart_n  trigger box, kinematic Rigidbody, Carts, Animation "bob", Model
//
// The head's pivot sits kPivotHeight above the ground: the head's box reaches down to the ground from it,
// the carts follow at that height, and opponents cast their sensor rays from it, over the crops' tops.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/content/art/palette.h"

class GameObject;
class Transform;

namespace content {

inline constexpr float kPivotHeight = 0.75f;
// The head's box starts this far behind the pivot (the rear axle), the rest of it is ahead.
inline constexpr float kPivotToRear = 0.4f;
// Safe-zone seconds of a freshly spawned vehicle.
inline constexpr float kSpawnSafeTime = 1.5f;
// The cutter widens by this much of its scale at its first frame; its box is made narrower by that factor,
// so that the working width is the def's.
inline constexpr float kCutterFirstFrameGrowth = 0.25f;
inline constexpr int kSpikeRows = 5;

// Which paint of the livery (or which fixed paint) a shape part takes.
enum class Role : unsigned char { Body, Accent, Cab, Trim, Tyre, Hub, Glass, Metal, Chrome, Lamp };

struct Livery {
    Paint body;
    Paint accent;
    Paint cab;
    Paint trim;
};

// A part of the head's model in the head's space: pivot at the origin, ground at y = -kPivotHeight, +z ahead.
struct ShapePart {
    std::string_view name;
    std::string_view mesh;
    Role role;
    Vector3 position;
    Vector3 scale{1, 1, 1};
    Vector3 euler{};
};

struct CartDef {
    Vector3 size;              // width, height, length of the cart's box
    std::string_view bedMesh;  // "cart", "tub", "crate", "hopper"
    int wheels = 2;            // 2 or 4
};

// The cart every load dropped on the field rides in, whichever vehicle carried it.
inline constexpr CartDef kLoadCart{.size = {1.2f, 0.8f, 1.3f}, .bedMesh = "cart", .wheels = 2};

// How a cart is drawn: its paints and how it stands. A train's carts ride low on small wheels; the sell
// cart stands taller on bigger ones with hubs, and reaches the head with a longer drawbar.
struct CartLook {
    Paint bed;
    Paint rails;
    float bedLift = 0.2f;  // the bed's bottom above the ground
    float wheelRadius = 0.25f;
    float wheelOut = 0.06f;  // how far the wheels stand out beside the bed
    float drawbar = 0.3f;
    bool hubs = false;
};

struct VehicleDef {
    std::string_view name;  // the garage's name for it
    Livery livery;
    Vector3 headSize;   // width, height, length of the head's box
    float cutterWidth;  // working width, once the cutter has grown at its first frame
    float rollerDiameter;
    int cartCount;
    CartDef cart;
    std::span<const ShapePart> parts;
};

// An opponent is one of the vehicle shapes in a rival livery.
struct OpponentDef {
    std::string_view name;
    int shape;  // index into playerVehicles()
    Livery livery;
};

// In garage order: entry i is vehicle number i + 1 ("Player_Index" i).
std::span<const VehicleDef> playerVehicles();
// In the order of the match controller's opponent templates: entry i has tractorId i + 1.
std::span<const OpponentDef> opponentVehicles();

// "Player_1" … "Player_10", "Opponent_1" …; index is zero-based.
std::string playerTemplateName(int index);
std::string opponentTemplateName(int index);
std::vector<std::string> playerTemplateNames();
std::vector<std::string> opponentTemplateNames();

// The cart spacing a def's train settles at is the square root of its minDistance.
float cartGap(const CartDef& cart);

// Trains of playerVehicles()[index] and opponentVehicles()[index], as their templates build them.
GameObject* BuildPlayerVehicle(int index);
GameObject* BuildOpponentVehicle(int index);

// The garage's model of playerVehicles()[index] with up to `carts` carts behind it: the same parts as the
// match's train, with nothing that drives, collides or cuts.
GameObject* BuildShowroomVehicle(int index, int carts);

// The drawn parts of `cart` under `model`, whose ground is at y = `ground`; `load`, when given, heaps the bed
// with a load of that paint drawn with `loadMesh` ("heap" when empty).
void BuildCartModel(Transform* model, const CartDef& cart, const CartLook& look, float ground,
                    const Paint* load = nullptr, std::string_view loadMesh = {});

// A cart not hitched to any train, for trains and for the cart templates; `load`, when given, heaps the
// bed with a load of that paint drawn with `loadMesh`.
GameObject* BuildCart(const CartDef& cart, const Paint& bed, const Paint& rails, const Paint* load = nullptr,
                      std::string_view loadMesh = {});

void RegisterVehicleTemplates();

}  // namespace content
