#include "game/content/templates/vehicle_templates.h"
#include "game/data/game_layers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/content/art/art.h"
#include "game/content/art/model_parts.h"
#include "game/content/templates/effects.h"
#include "game/content/templates/load_templates.h"
#include "game/content/templates/upgrade_effects.h"
#include "game/data/game_counts.h"
#include "game/data/vehicle_prices.h"
#include "game/vehicles/arrow_off_set.h"
#include "game/vehicles/carts.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/front_point.h"
#include "game/vehicles/opponent_control.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/tractor_movement.h"
#include "game/vehicles/turn_detect.h"
#include "game/widgets/heap_on_drop.h"
#include "game/widgets/vehicle_life.h"

namespace content {

namespace {

using R = Role;

constexpr float kTurnSpeed = 520.0f;
constexpr float kRivalCutterShare = 0.75f;
// Daylight between a cart and the next on the straight.
constexpr float kCartClearance = 0.45f;

// --- head shapes -------------------------------------------------------------------------------------------
// Ground is at y = -0.75; wheels of diameter d stand at y = d / 2 - 0.75.

// A small classic tractor: big rear wheels, a short hood, an open cab.
constexpr ShapePart kSprout[] = {
    {"Chassis", "box", R::Body, {0, -0.25f, 0.9f}, {1.0f, 0.45f, 2.5f}},
    {"Hood", "box", R::Body, {0, 0.15f, 1.55f}, {0.85f, 0.45f, 1.2f}},
    {"Grille", "box", R::Trim, {0, 0.12f, 2.17f}, {0.75f, 0.4f, 0.06f}},
    {"Cab", "cab", R::Cab, {0, 0.45f, 0.3f}, {1.1f, 1.0f, 1.0f}},
    {"Roof", "box", R::Body, {0, 0.93f, 0.3f}, {1.25f, 0.06f, 1.15f}},
    {"Exhaust", "cylinder", R::Metal, {0.3f, 0.6f, 1.8f}, {0.1f, 0.7f, 0.1f}},
    {"Headlight_L", "sphere", R::Lamp, {-0.3f, 0.2f, 2.18f}, {0.14f, 0.14f, 0.06f}},
    {"Headlight_R", "sphere", R::Lamp, {0.3f, 0.2f, 2.18f}, {0.14f, 0.14f, 0.06f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.62f, -0.2f, 0.2f}, {0.3f, 1.1f, 1.1f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.62f, -0.2f, 0.2f}, {0.3f, 1.1f, 1.1f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.5f, -0.42f, 1.85f}, {0.2f, 0.66f, 0.66f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.5f, -0.42f, 1.85f}, {0.2f, 0.66f, 0.66f}},
};

// A round-nosed tractor with coloured hubs.
constexpr ShapePart kMeadow[] = {
    {"Chassis", "box", R::Body, {0, -0.25f, 1.0f}, {1.05f, 0.45f, 2.7f}},
    {"Hood", "cylinder", R::Body, {0, 0.15f, 1.7f}, {0.85f, 1.3f, 0.7f}, {90, 0, 0}},
    {"HoodTip", "sphere", R::Body, {0, 0.15f, 2.35f}, {0.85f, 0.7f, 0.3f}},
    {"Cab", "cab", R::Cab, {0, 0.5f, 0.35f}, {1.15f, 1.1f, 1.05f}},
    {"Roof", "box", R::Accent, {0, 1.03f, 0.35f}, {1.3f, 0.06f, 1.2f}},
    {"Exhaust", "cylinder", R::Metal, {-0.3f, 0.7f, 1.9f}, {0.1f, 0.8f, 0.1f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.66f, -0.18f, 0.25f}, {0.32f, 1.14f, 1.14f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.66f, -0.18f, 0.25f}, {0.32f, 1.14f, 1.14f}},
    {"RearHub_L", "hub", R::Hub, {-0.83f, -0.18f, 0.25f}, {0.04f, 0.6f, 0.6f}},
    {"RearHub_R", "hub", R::Hub, {0.83f, -0.18f, 0.25f}, {0.04f, 0.6f, 0.6f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.52f, -0.4f, 2.0f}, {0.22f, 0.7f, 0.7f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.52f, -0.4f, 2.0f}, {0.22f, 0.7f, 0.7f}},
};

// A tall glass cab with a roof beacon and mirrors.
constexpr ShapePart kBluebell[] = {
    {"Chassis", "box", R::Body, {0, -0.22f, 1.05f}, {1.05f, 0.5f, 2.8f}},
    {"Hood", "box", R::Body, {0, 0.2f, 1.8f}, {0.9f, 0.5f, 1.3f}},
    {"Grille", "box", R::Trim, {0, 0.18f, 2.47f}, {0.8f, 0.45f, 0.06f}},
    {"CabFrame", "box", R::Body, {0, 0.0f, 0.35f}, {1.25f, 0.2f, 1.15f}},
    {"Cab", "cab", R::Glass, {0, 0.6f, 0.35f}, {1.2f, 1.3f, 1.1f}},
    {"Roof", "box", R::Cab, {0, 1.28f, 0.35f}, {1.35f, 0.1f, 1.25f}},
    {"Beacon", "cone", R::Lamp, {0, 1.42f, 0.35f}, {0.2f, 0.2f, 0.2f}},
    {"Mirror_L", "box", R::Metal, {-0.7f, 0.9f, 0.8f}, {0.05f, 0.2f, 0.12f}},
    {"Mirror_R", "box", R::Metal, {0.7f, 0.9f, 0.8f}, {0.05f, 0.2f, 0.12f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.66f, -0.15f, 0.25f}, {0.32f, 1.2f, 1.2f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.66f, -0.15f, 0.25f}, {0.32f, 1.2f, 1.2f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.52f, -0.4f, 2.05f}, {0.22f, 0.7f, 0.7f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.52f, -0.4f, 2.05f}, {0.22f, 0.7f, 0.7f}},
};

// A combine: long body, grain tank, forward cab, unloading auger swung out to the left.
constexpr ShapePart kGoldrush[] = {
    {"Body", "box", R::Body, {0, 0.05f, 1.2f}, {1.5f, 1.0f, 3.0f}},
    {"GrainTank", "box", R::Body, {0, 0.95f, 0.6f}, {1.4f, 0.8f, 1.4f}},
    {"TankLid", "box", R::Trim, {0, 1.37f, 0.6f}, {1.45f, 0.05f, 1.45f}},
    {"Cab", "cab", R::Glass, {0, 0.95f, 2.1f}, {1.0f, 1.0f, 0.9f}},
    {"CabRoof", "box", R::Cab, {0, 1.48f, 2.1f}, {1.1f, 0.08f, 1.0f}},
    {"Auger", "cylinder", R::Trim, {-1.0f, 1.1f, 0.6f}, {0.18f, 1.6f, 0.18f}, {0, 0, 75}},
    {"Exhaust", "cylinder", R::Metal, {0.55f, 1.3f, 0.2f}, {0.1f, 0.5f, 0.1f}},
    {"Ladder", "box", R::Metal, {0.75f, 0.5f, 2.4f}, {0.05f, 1.0f, 0.3f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.8f, -0.15f, 2.2f}, {0.35f, 1.2f, 1.2f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.8f, -0.15f, 2.2f}, {0.35f, 1.2f, 1.2f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.7f, -0.45f, 0.1f}, {0.22f, 0.6f, 0.6f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.7f, -0.45f, 0.1f}, {0.22f, 0.6f, 0.6f}},
};

// A broad tractor with twin chrome stacks, built for the heavy spiked roller.
constexpr ShapePart kThresher[] = {
    {"Chassis", "box", R::Body, {0, -0.2f, 1.1f}, {1.2f, 0.5f, 2.9f}},
    {"Hood", "box", R::Body, {0, 0.2f, 1.8f}, {1.05f, 0.55f, 1.5f}},
    {"Grille", "box", R::Trim, {0, 0.2f, 2.57f}, {0.95f, 0.5f, 0.06f}},
    {"Cab", "cab", R::Cab, {0, 0.55f, 0.4f}, {1.2f, 1.1f, 1.1f}},
    {"Roof", "box", R::Body, {0, 1.12f, 0.4f}, {1.35f, 0.07f, 1.2f}},
    {"Exhaust_L", "cylinder", R::Chrome, {-0.35f, 0.75f, 2.0f}, {0.1f, 0.8f, 0.1f}},
    {"Exhaust_R", "cylinder", R::Chrome, {0.35f, 0.75f, 2.0f}, {0.1f, 0.8f, 0.1f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.72f, -0.15f, 0.3f}, {0.36f, 1.2f, 1.2f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.72f, -0.15f, 0.3f}, {0.36f, 1.2f, 1.2f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.6f, -0.4f, 2.15f}, {0.26f, 0.7f, 0.7f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.6f, -0.4f, 2.15f}, {0.26f, 0.7f, 0.7f}},
};

// A low tractor with front weights and wide fenders.
constexpr ShapePart kLagoon[] = {
    {"Chassis", "box", R::Body, {0, -0.3f, 1.0f}, {1.1f, 0.4f, 2.9f}},
    {"Hood", "box", R::Body, {0, 0.05f, 1.75f}, {0.95f, 0.45f, 1.5f}},
    {"Weights", "box", R::Trim, {0, -0.2f, 2.5f}, {1.2f, 0.35f, 0.2f}},
    {"Cab", "cab", R::Cab, {0, 0.45f, 0.35f}, {1.2f, 1.1f, 1.1f}},
    {"Roof", "box", R::Accent, {0, 1.02f, 0.35f}, {1.3f, 0.06f, 1.2f}},
    {"Fender_L", "box", R::Body, {-0.72f, 0.2f, 0.3f}, {0.35f, 0.08f, 1.1f}},
    {"Fender_R", "box", R::Body, {0.72f, 0.2f, 0.3f}, {0.35f, 0.08f, 1.1f}},
    {"Exhaust", "cylinder", R::Metal, {0.35f, 0.5f, 1.9f}, {0.1f, 0.7f, 0.1f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.68f, -0.2f, 0.3f}, {0.34f, 1.1f, 1.1f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.68f, -0.2f, 0.3f}, {0.34f, 1.1f, 1.1f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.58f, -0.42f, 2.1f}, {0.24f, 0.66f, 0.66f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.58f, -0.42f, 2.1f}, {0.24f, 0.66f, 0.66f}},
};

// A heavy combine with a striped body and a beacon.
constexpr ShapePart kBaron[] = {
    {"Body", "box", R::Body, {0, 0.1f, 1.2f}, {1.6f, 1.1f, 3.1f}},
    {"Stripe", "box", R::Accent, {0, 0.1f, 1.2f}, {1.62f, 0.12f, 3.12f}},
    {"GrainTank", "box", R::Body, {0, 1.05f, 0.5f}, {1.5f, 0.8f, 1.3f}},
    {"Cab", "cab", R::Glass, {0, 1.05f, 2.2f}, {1.1f, 1.1f, 0.9f}},
    {"CabRoof", "box", R::Accent, {0, 1.62f, 2.2f}, {1.2f, 0.08f, 1.0f}},
    {"Exhaust", "cylinder", R::Chrome, {0.6f, 1.4f, 0.1f}, {0.12f, 0.6f, 0.12f}},
    {"Beacon", "cone", R::Lamp, {-0.45f, 1.75f, 2.2f}, {0.18f, 0.2f, 0.18f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.85f, -0.1f, 2.3f}, {0.4f, 1.3f, 1.3f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.85f, -0.1f, 2.3f}, {0.4f, 1.3f, 1.3f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.75f, -0.43f, 0.1f}, {0.25f, 0.64f, 0.64f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.75f, -0.43f, 0.1f}, {0.25f, 0.64f, 0.64f}},
};

// An articulated tractor: two sections on a pivot joint, four equal wheels.
constexpr ShapePart kTimber[] = {
    {"RearSection", "box", R::Body, {0, -0.05f, 0.45f}, {1.2f, 0.7f, 1.7f}},
    {"Joint", "cylinder", R::Metal, {0, -0.1f, 1.45f}, {0.35f, 0.5f, 0.35f}},
    {"FrontSection", "box", R::Body, {0, -0.05f, 2.3f}, {1.15f, 0.7f, 1.7f}},
    {"Hood", "box", R::Accent, {0, 0.45f, 2.4f}, {0.9f, 0.3f, 1.3f}},
    {"Cab", "cab", R::Cab, {0, 0.65f, 0.55f}, {1.15f, 0.7f, 1.1f}},
    {"Roof", "box", R::Trim, {0, 1.05f, 0.55f}, {1.25f, 0.07f, 1.2f}},
    {"Exhaust", "cylinder", R::Metal, {0.35f, 0.7f, 2.0f}, {0.1f, 0.6f, 0.1f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.7f, -0.25f, 0.45f}, {0.3f, 1.0f, 1.0f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.7f, -0.25f, 0.45f}, {0.3f, 1.0f, 1.0f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.7f, -0.25f, 2.35f}, {0.3f, 1.0f, 1.0f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.7f, -0.25f, 2.35f}, {0.3f, 1.0f, 1.0f}},
};

// A low, long-nosed speedster with chrome stacks and a roof spoiler.
constexpr ShapePart kStreak[] = {
    {"Chassis", "box", R::Body, {0, -0.3f, 1.1f}, {1.1f, 0.4f, 3.0f}},
    {"Hood", "box", R::Body, {0, 0.0f, 1.9f}, {1.0f, 0.35f, 1.6f}, {-4, 0, 0}},
    {"Cab", "cab", R::Glass, {0, 0.35f, 0.45f}, {1.15f, 0.9f, 1.0f}},
    {"Roof", "box", R::Accent, {0, 0.82f, 0.45f}, {1.25f, 0.05f, 1.1f}},
    {"Spoiler", "box", R::Accent, {0, 0.85f, -0.1f}, {1.2f, 0.05f, 0.25f}},
    {"Stack_L", "cylinder", R::Chrome, {-0.4f, 0.45f, 1.3f}, {0.12f, 0.9f, 0.12f}},
    {"Stack_R", "cylinder", R::Chrome, {0.4f, 0.45f, 1.3f}, {0.12f, 0.9f, 0.12f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.65f, -0.25f, 0.35f}, {0.34f, 1.0f, 1.0f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.65f, -0.25f, 0.35f}, {0.34f, 1.0f, 1.0f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.6f, -0.45f, 2.25f}, {0.26f, 0.6f, 0.6f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.6f, -0.45f, 2.25f}, {0.26f, 0.6f, 0.6f}},
};

// A big four-wheel-drive on twin wheels all round, with a roof light bar.
constexpr ShapePart kTitan[] = {
    {"Chassis", "box", R::Body, {0, -0.05f, 1.3f}, {1.3f, 0.7f, 3.4f}},
    {"Hood", "box", R::Body, {0, 0.5f, 2.2f}, {1.15f, 0.5f, 1.7f}},
    {"Grille", "box", R::Trim, {0, 0.4f, 3.07f}, {1.05f, 0.6f, 0.06f}},
    {"Cab", "cab", R::Glass, {0, 0.85f, 0.55f}, {1.3f, 1.2f, 1.2f}},
    {"Roof", "box", R::Accent, {0, 1.5f, 0.55f}, {1.45f, 0.1f, 1.35f}},
    {"LightBar", "box", R::Lamp, {0, 1.58f, 1.1f}, {1.0f, 0.08f, 0.08f}},
    {"Exhaust", "cylinder", R::Chrome, {0.45f, 1.1f, 1.8f}, {0.14f, 1.0f, 0.14f}},
    {"RearWheel_L", "wheel", R::Tyre, {-0.68f, -0.1f, 0.45f}, {0.3f, 1.3f, 1.3f}},
    {"RearWheel_R", "wheel", R::Tyre, {0.68f, -0.1f, 0.45f}, {0.3f, 1.3f, 1.3f}},
    {"RearTwin_L", "wheel", R::Tyre, {-0.98f, -0.1f, 0.45f}, {0.26f, 1.3f, 1.3f}},
    {"RearTwin_R", "wheel", R::Tyre, {0.98f, -0.1f, 0.45f}, {0.26f, 1.3f, 1.3f}},
    {"FrontWheel_L", "wheel", R::Tyre, {-0.68f, -0.1f, 2.45f}, {0.3f, 1.3f, 1.3f}},
    {"FrontWheel_R", "wheel", R::Tyre, {0.68f, -0.1f, 2.45f}, {0.3f, 1.3f, 1.3f}},
    {"FrontTwin_L", "wheel", R::Tyre, {-0.98f, -0.1f, 2.45f}, {0.26f, 1.3f, 1.3f}},
    {"FrontTwin_R", "wheel", R::Tyre, {0.98f, -0.1f, 2.45f}, {0.26f, 1.3f, 1.3f}},
};

namespace p = paint;

// Garage order. Vehicles 5 and 7 carry the heavy spiked rollers (their tuning starts with full spikes).
constexpr auto kPlayerVehicles = std::to_array<VehicleDef>({
    {.name = "Sprout",
     .livery = {.body = p::kTractorRed, .accent = p::kCream, .cab = p::kCream, .trim = p::kGraphite},
     .headSize = {1.5f, 1.7f, 2.6f},
     .cutterWidth = 2.8f,
     .rollerDiameter = 0.6f,
     .cartCount = 4,
     .cart = {.size = {1.1f, 0.7f, 1.2f}, .bedMesh = "cart", .wheels = 2},
     .parts = kSprout},
    {.name = "Meadow",
     .livery =
         {.body = p::kMeadowGreen, .accent = p::kCombineGold, .cab = p::kCream, .trim = p::kForestGreen},
     .headSize = {1.6f, 1.8f, 2.8f},
     .cutterWidth = 3.0f,
     .rollerDiameter = 0.6f,
     .cartCount = 4,
     .cart = {.size = {1.2f, 0.75f, 1.2f}, .bedMesh = "tub", .wheels = 2},
     .parts = kMeadow},
    {.name = "Bluebell",
     .livery = {.body = p::kHarvestBlue, .accent = p::kCream, .cab = p::kWhiteTrim, .trim = p::kNavy},
     .headSize = {1.6f, 2.1f, 2.9f},
     .cutterWidth = 3.0f,
     .rollerDiameter = 0.65f,
     .cartCount = 5,
     .cart = {.size = {1.2f, 0.8f, 1.3f}, .bedMesh = "cart", .wheels = 2},
     .parts = kBluebell},
    {.name = "Goldrush",
     .livery = {.body = p::kCombineGold, .accent = p::kGraphite, .cab = p::kCream, .trim = p::kGraphite},
     .headSize = {1.9f, 2.3f, 3.4f},
     .cutterWidth = 3.2f,
     .rollerDiameter = 0.7f,
     .cartCount = 5,
     .cart = {.size = {1.3f, 0.9f, 1.4f}, .bedMesh = "hopper", .wheels = 4},
     .parts = kGoldrush},
    {.name = "Thresher",
     .livery = {.body = p::kPumpkinOrange, .accent = p::kGraphite, .cab = p::kGraphite, .trim = p::kDeepRed},
     .headSize = {1.8f, 1.9f, 3.0f},
     .cutterWidth = 3.2f,
     .rollerDiameter = 0.9f,
     .cartCount = 5,
     .cart = {.size = {1.2f, 0.8f, 1.3f}, .bedMesh = "crate", .wheels = 2},
     .parts = kThresher},
    {.name = "Lagoon",
     .livery = {.body = p::kTeal, .accent = p::kCream, .cab = p::kCream, .trim = p::kNavy},
     .headSize = {1.7f, 1.8f, 3.0f},
     .cutterWidth = 3.0f,
     .rollerDiameter = 0.65f,
     .cartCount = 6,
     .cart = {.size = {1.2f, 0.75f, 1.3f}, .bedMesh = "tub", .wheels = 2},
     .parts = kLagoon},
    {.name = "Baron",
     .livery = {.body = p::kDeepRed, .accent = p::kGraphite, .cab = p::kGraphite, .trim = p::kSilver},
     .headSize = {2.0f, 2.4f, 3.5f},
     .cutterWidth = 3.4f,
     .rollerDiameter = 0.95f,
     .cartCount = 6,
     .cart = {.size = {1.35f, 0.9f, 1.45f}, .bedMesh = "hopper", .wheels = 4},
     .parts = kBaron},
    {.name = "Timber",
     .livery = {.body = p::kForestGreen, .accent = p::kCombineGold, .cab = p::kCream, .trim = p::kGraphite},
     .headSize = {1.7f, 1.9f, 3.6f},
     .cutterWidth = 3.2f,
     .rollerDiameter = 0.7f,
     .cartCount = 6,
     .cart = {.size = {1.2f, 0.8f, 1.4f}, .bedMesh = "crate", .wheels = 4},
     .parts = kTimber},
    {.name = "Streak",
     .livery = {.body = p::kSilver, .accent = p::kNavy, .cab = p::kNavy, .trim = p::kHarvestBlue},
     .headSize = {1.6f, 1.6f, 3.1f},
     .cutterWidth = 3.0f,
     .rollerDiameter = 0.6f,
     .cartCount = 7,
     .cart = {.size = {1.1f, 0.7f, 1.3f}, .bedMesh = "cart", .wheels = 2},
     .parts = kStreak},
    {.name = "Titan",
     .livery =
         {.body = p::kGraphite, .accent = p::kCombineGold, .cab = p::kGraphite, .trim = p::kPumpkinOrange},
     .headSize = {2.1f, 2.3f, 3.6f},
     .cutterWidth = 3.4f,
     .rollerDiameter = 0.8f,
     .cartCount = 8,
     .cart = {.size = {1.4f, 0.95f, 1.5f}, .bedMesh = "hopper", .wheels = 4},
     .parts = kTitan},
});

static_assert(kPlayerVehicles.size() == game_counts::kVehicles,
              "The garage holds every vehicle, and only those.");
static_assert(kVehiclePrices.size() == kPlayerVehicles.size(), "Every garage vehicle needs a price.");

// Rivals wear liveries no player vehicle of the same shape wears.
constexpr auto kOpponents = std::to_array<OpponentDef>({
    {.name = "Plum Sprout",
     .shape = 0,
     .livery = {.body = p::kPlum, .accent = p::kCream, .cab = p::kCream, .trim = p::kGraphite}},
    {.name = "Blue Meadow",
     .shape = 1,
     .livery = {.body = p::kHarvestBlue, .accent = p::kSilver, .cab = p::kCream, .trim = p::kNavy}},
    {.name = "Orange Bluebell",
     .shape = 2,
     .livery =
         {.body = p::kPumpkinOrange, .accent = p::kGraphite, .cab = p::kWhiteTrim, .trim = p::kDeepRed}},
    {.name = "Gold Lagoon",
     .shape = 5,
     .livery = {.body = p::kCombineGold, .accent = p::kForestGreen, .cab = p::kCream, .trim = p::kGraphite}},
    {.name = "Red Streak",
     .shape = 8,
     .livery = {.body = p::kTractorRed, .accent = p::kWhiteTrim, .cab = p::kWhiteTrim, .trim = p::kGraphite}},
    {.name = "Teal Goldrush",
     .shape = 3,
     .livery = {.body = p::kTeal, .accent = p::kNavy, .cab = p::kCream, .trim = p::kGraphite}},
    {.name = "Navy Timber",
     .shape = 7,
     .livery = {.body = p::kNavy, .accent = p::kCombineGold, .cab = p::kCream, .trim = p::kSilver}},
    {.name = "Green Titan",
     .shape = 9,
     .livery = {.body = p::kMeadowGreen, .accent = p::kCream, .cab = p::kGraphite, .trim = p::kCombineGold}},
});

const Paint& paintFor(Role role, const Livery& livery) {
    switch (role) {
        case R::Body:
            return livery.body;
        case R::Accent:
        case R::Hub:
            return livery.accent;
        case R::Cab:
            return livery.cab;
        case R::Trim:
            return livery.trim;
        case R::Tyre:
            return p::kTyre;
        case R::Glass:
            return p::kGlass;
        case R::Metal:
            return p::kSteel;
        case R::Chrome:
            return p::kChrome;
        case R::Lamp:
            return p::kLamp;
    }
    return livery.body;
}

enum class Driver { Player, Opponent };

// The carts bob on their model only: the cart object itself belongs to the follow rule.
AnimationClip cartBob() {
    AnimationClip clip;
    clip.name = "bob";
    clip.length = 0.35f;
    clip.wrapMode = WrapMode::Once;
    clip.sample = [](GameObject& cart, const AnimationPose& /*rest*/, float t) {
        if (Transform* model = cart.transform()->Find("Model")) {
            model->setLocalPosition({0, 0.12f * Mathf::Sin(Mathf::PI * t), 0});
        }
    };
    return clip;
}

// The cutter's drawn parts: frame, sides, arms, the chevrons (returned) and the roller with its spike rows.
GameObject* buildCutterParts(Transform* cutter, const VehicleDef& def, const Livery& livery, float width,
                             float height, float depth) {
    const float d = def.rollerDiameter;
    makePart(cutter, "Frame", "box", p::kSteel, {0, height * 0.5f - 0.06f, -0.05f},
             {width, 0.12f, depth * 0.9f});
    makePart(cutter, "Side_L", "box", livery.body, {-width * 0.5f, 0.0f, 0}, {0.06f, height, depth});
    makePart(cutter, "Side_R", "box", livery.body, {width * 0.5f, 0.0f, 0}, {0.06f, height, depth});
    makePart(cutter, "Arm_L", "box", p::kSteel, {-width * 0.3f, height * 0.3f, -depth * 0.5f},
             {0.08f, 0.08f, 0.5f});
    makePart(cutter, "Arm_R", "box", p::kSteel, {width * 0.3f, height * 0.3f, -depth * 0.5f},
             {0.08f, 0.08f, 0.5f});
    // Chevrons on the frame run forward while the player cuts in the close view.
    GameObject* chevrons = makePart(cutter, "Chevrons", "patch", p::kChevron,
                                    {0, height * 0.5f + 0.005f, -0.05f}, {width * 0.8f, 0.01f, depth * 0.6f});
    // The roller hangs low in the frame; it spins about its local X.
    GameObject* roller = makePart(cutter, "Roller", "roller", livery.trim,
                                  {0, d * 0.5f - height * 0.5f + 0.02f, 0.05f}, {width * 0.94f, d, d});
    for (int k = 0; k < kSpikeRows; ++k) {
        makePart(roller->transform(), "Spike_" + std::to_string(k + 1), "spike", p::kChrome, {},
                 {1.0f, 1.3f, 1.3f}, {72.0f * static_cast<float>(k), 0, 0});
    }
    return chevrons;
}

// Where the cutter sits on the head and how big it is before its first-frame growth.
struct CutterFrame {
    Vector3 centre;
    float width;
    float height;
    float depth;
};

CutterFrame cutterFrame(const VehicleDef& def, bool rival) {
    const float front = def.headSize.z - kPivotToRear;
    const float depth = 0.8f;
    // From just above the ground to just over the crops' tops.
    const float bottom = 0.05f - kPivotHeight;
    const float height = 0.9f;
    // Rivals work a narrower cut than the player's vehicle of the same shape: kept among the crops by their
    // fences, at full width they would clear most of a field before the player could reach the target.
    // Still wider than the body, which would flatten what the cutter misses.
    const float full = def.cutterWidth / (1.0f + kCutterFirstFrameGrowth);
    const float width = rival ? std::max(full * kRivalCutterShare, def.headSize.x + 0.2f) : full;
    return {{0, bottom + height * 0.5f, front + depth * 0.5f + 0.05f}, width, height, depth};
}

// The cutter: a trigger box ahead of the head's front, with its drawn parts.
GameObject* buildCutter(Transform* head, const VehicleDef& def, const Livery& livery, Driver driver) {
    const auto [centre, width, height, depth] = cutterFrame(def, driver == Driver::Opponent);
    GameObject* cutter = makeEmpty("Cutter", head, centre);
    cutter->setTag("FrontPoint");
    // Opponents' rays pass through cutters: a ray stuck on its own cutter would never see what lies ahead.
    cutter->setLayer(Layers::IgnoreRaycast);
    addBox(cutter, {width, height, depth}, {}, true);

    GameObject* chevrons = buildCutterParts(cutter->transform(), def, livery, width, height, depth);
    if (driver == Driver::Player) {
        auto* scroll = chevrons->AddComponent<ArrowOffSet>();
        scroll->Wheels_ = true;
        scroll->IS_RED = true;
    }
    return cutter;
}

// Smoke from the first exhaust, dust behind the wheels, the roller turning and the body bobbing.
void addVehicleLife(GameObject* head, GameObject* model, GameObject* cutter, const VehicleDef& def) {
    auto* life = head->AddComponent<VehicleLife>();
    life->model = model->transform();
    if (Transform* roller = cutter->transform()->Find("Roller")) {
        life->roller = roller;
        life->rollerRadius = def.rollerDiameter * 0.5f;
    }
    for (const ShapePart& part : def.parts) {
        if (std::string_view(part.name).starts_with("Exhaust")) {
            life->exhaust =
                BuildExhaust(model->transform(), part.position + Vector3{0, part.scale.y * 0.5f, 0});
            break;
        }
    }
    life->wheelDust = BuildWheelDust(head->transform(), {0, 0.1f - kPivotHeight, -kPivotToRear - 0.1f},
                                     def.headSize.x, Color::hex(0xB09070));
}

GameObject* buildHead(GameObject* root, const VehicleDef& def, const Livery& livery, Driver driver,
                      TractorMovement* train) {
    const Vector3 size = def.headSize;
    const float front = size.z - kPivotToRear;

    GameObject* head = makeEmpty("Head", root->transform(), {0, kPivotHeight, 0});
    head->setTag("Head");
    auto* rb = head->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // The box stands on the ground: its bottom is kPivotHeight below the pivot.
    addBox(head, size, {0, size.y * 0.5f - kPivotHeight, size.z * 0.5f - kPivotToRear});

    GameObject* model = makeEmpty("Model", head->transform());
    for (const ShapePart& part : def.parts) {
        GameObject* g = makePart(model->transform(), part.name, part.mesh, paintFor(part.role, livery),
                                 part.position, part.scale, part.euler);
        // The player's tyres roll their tread in the close view.
        if (part.role == R::Tyre && driver == Driver::Player) {
            g->AddComponent<ArrowOffSet>()->Wheels_ = true;
        }
    }
    train->body.emplace_back(model);

    GameObject* cutter = buildCutter(head->transform(), def, livery, driver);
    addVehicleLife(head, model, cutter, def);
    // The cutter blinks with the rest: a vehicle is never shown as a bare cutter.
    for (const char* part : {"Frame", "Side_L", "Side_R", "Arm_L", "Arm_R", "Chevrons", "Roller"}) {
        if (Transform* t = cutter->transform()->Find(part)) {
            train->body.emplace_back(t->gameObject());
        }
    }
    // The harvester head, its bursts, and the load it fills on the roof.
    static_assert(FrontPoint::kFirstFrameGrowth == kCutterFirstFrameGrowth);
    auto* harvester = cutter->AddComponent<FrontPoint>();
    harvester->root = train;
    const CutEffects fx = BuildCutEffects(cutter->transform(), cutter->GetComponent<BoxCollider>()->size());
    harvester->ps = fx.burst;
    harvester->ps2 = fx.dust;
    harvester->ps3 = fx.spray;
    harvester->stoneobj = stoneMeshNames();
    const RackMount mount = rackMountOf(def.parts);
    if (driver == Driver::Player) {
        BuildPlayerLoad(model->transform(), head->transform(), mount, def.cart);
        const LevelBadge badge = BuildLevelBadge(head->transform());
        harvester->levelSlider = badge.slider;
        harvester->levelUpText = badge.text;
    } else {
        harvester->AI_S_Collect_script = BuildOpponentLoad(model->transform(), mount);
    }

    // The nose: whatever the head drives into, this sensor touches first.
    GameObject* sensor =
        makeEmpty("CrashSensor", head->transform(), {0, size.y * 0.5f - kPivotHeight, front - 0.35f});
    sensor->setTag("Detector");
    // The middle of the nose only: a vehicle grazing past another's front corner drives on.
    addBox(sensor, {size.x * 0.5f, size.y * 0.6f, 0.4f}, {}, true);
    auto* detector = sensor->AddComponent<Detector>();
    detector->root = train;
    train->detector = detector;

    if (driver == Driver::Player) {
        sensor->setLayer(Layers::Default);
        // Turn sensors meet the turn markers, which sit on the same layer so no ray ever sees either.
        const float sensorZ = front + 1.3f;
        const struct {
            const char* name;
            float x;
            float z;
            bool left, right, middle;
        } sensors[] = {
            // The side modes stay off: their 30-degree shifts start from the last forced heading, not from
            // the vehicle's, so a vehicle grazing an edge was turned along it and out past the corners.
            {"TurnSensor_Middle", 0, sensorZ + 0.3f, false, false, true},
            {"TurnSensor_Left", -def.cutterWidth * 0.5f, sensorZ, false, false, false},
            {"TurnSensor_Right", def.cutterWidth * 0.5f, sensorZ, false, false, false},
        };
        for (const auto& s : sensors) {
            GameObject* turn = makeEmpty(s.name, head->transform(), {s.x, 0, s.z});
            turn->setLayer(Layers::IgnoreRaycast);
            addBox(turn, {0.6f, 1.2f, 0.6f}, {}, true);
            auto* detect = turn->AddComponent<TURN_DETECT>();
            detect->Left_Turn = s.left;
            detect->Right_Turn = s.right;
            detect->Middle_Turn = s.middle;
        }
        GameObject* arrow = makeEmpty("Arrow", head->transform(), {0, 0, front + 2.5f});
        auto* steering = head->AddComponent<PlayerControl>();
        steering->Arrow = arrow;
        // The train drives itself forward at its tuned speed; the stick only turns it.
        steering->forwardSpeed = 0;
        steering->strafeSpeed = 0;
        steering->backwardSpeed = 0;
        // 208 degrees a second at full tilt: even the slowest head turns on a circle wider than it is long,
        // so its carts have room to come round behind it.
        steering->turnSpeed = kTurnSpeed;
    } else {
        // Skipped by the opponent's own rays from the start; its safe zone sets the same layer again.
        sensor->setLayer(Layers::IgnoreRaycast);
        // Untouchable until its safe zone ends: a replacement may be set down on a standing vehicle.
        head->setLayer(GameLayers::IgnoreCollision);
        auto* driver = head->AddComponent<OpponentControl>();
        driver->root = train;
        // Far enough ahead to turn off a fence, an obstacle or a standing vehicle before reaching it.
        driver->forwardDistance = 8;
        // Just inside the body's sides, so the side rays start within its own box and never meet it.
        driver->sideReach = size.x * 0.5f - 0.05f;
        // Past the nose's corners as they swing round the pivot.
        driver->swingReach = std::hypot(front, size.x * 0.5f) + 0.5f;
    }
    return head;
}

GameObject* buildTrain(const VehicleDef& def, const Livery& livery, Driver driver, std::string name,
                       int tractorId) {
    GameObject* root = GameObject::Create(std::move(name));
    root->setTag(driver == Driver::Player ? "Player" : "Opponent");
    auto* train = root->AddComponent<TractorMovement>();
    const float gap = cartGap(def.cart);
    // A steady train settles at gaps of the square root of minDistance.
    train->minDistance = gap * gap;
    train->startTime = kSpawnSafeTime;
    train->tractorId = tractorId;

    GameObject* head = buildHead(root, def, livery, driver, train);
    train->head = head;
    train->BodyParts.emplace_back(head);

    GameObject* previous = head;
    for (int k = 1; k <= def.cartCount; ++k) {
        GameObject* cart = BuildCart(def.cart, livery.accent, livery.trim);
        cart->setName("Cart_" + std::to_string(k));
        cart->transform()->SetParent(root->transform(), false);
        cart->transform()->setLocalPosition({0, kPivotHeight, -gap * static_cast<float>(k)});
        auto* link = cart->GetComponent<Carts>();
        link->previous = previous;
        link->root = train;
        train->BodyParts.emplace_back(cart);
        if (Transform* model = cart->transform()->Find("Model")) {
            train->body.emplace_back(model->gameObject());
        }
        previous = cart;
    }
    AddUpgradeEffects(root, true);
    return root;
}

}  // namespace

std::span<const VehicleDef> playerVehicles() {
    return kPlayerVehicles;
}

std::span<const OpponentDef> opponentVehicles() {
    return kOpponents;
}

std::string playerTemplateName(int index) {
    return "Player_" + std::to_string(index + 1);
}

std::string opponentTemplateName(int index) {
    return "Opponent_" + std::to_string(index + 1);
}

std::vector<std::string> playerTemplateNames() {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(kPlayerVehicles.size()); ++i) {
        out.push_back(playerTemplateName(i));
    }
    return out;
}

std::vector<std::string> opponentTemplateNames() {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(kOpponents.size()); ++i) {
        out.push_back(opponentTemplateName(i));
    }
    return out;
}

float cartGap(const CartDef& cart) {
    return cart.size.z + kCartClearance;
}

GameObject* BuildPlayerVehicle(int index) {
    const VehicleDef& def = kPlayerVehicles.at(static_cast<std::size_t>(index));
    return buildTrain(def, def.livery, Driver::Player, playerTemplateName(index), 0);
}

GameObject* BuildOpponentVehicle(int index) {
    const OpponentDef& def = kOpponents.at(static_cast<std::size_t>(index));
    const VehicleDef& shape = kPlayerVehicles.at(static_cast<std::size_t>(def.shape));
    // Its 1-based position, which the match controller hands back to respawn the same kind.
    const int tractorId = index + 1;
    return buildTrain(shape, def.livery, Driver::Opponent, opponentTemplateName(index), tractorId);
}

GameObject* BuildShowroomVehicle(int index, int carts) {
    const VehicleDef& def = kPlayerVehicles.at(static_cast<std::size_t>(index));
    GameObject* root = GameObject::Create("Showroom_" + std::to_string(index + 1));
    GameObject* head = makeEmpty("Head", root->transform(), {0, kPivotHeight, 0});
    GameObject* model = makeEmpty("Model", head->transform());
    for (const ShapePart& part : def.parts) {
        makePart(model->transform(), part.name, part.mesh, paintFor(part.role, def.livery), part.position,
                 part.scale, part.euler);
    }
    const CutterFrame frame = cutterFrame(def, false);
    GameObject* cutter = makeEmpty("Cutter", head->transform(), frame.centre);
    buildCutterParts(cutter->transform(), def, def.livery, frame.width, frame.height, frame.depth);
    const float gap = cartGap(def.cart);
    for (int k = 1; k <= std::min(carts, def.cartCount); ++k) {
        GameObject* cart = makeEmpty("Cart_" + std::to_string(k), root->transform(),
                                     {0, kPivotHeight, -gap * static_cast<float>(k)});
        BuildCartModel(makeEmpty("Model", cart->transform())->transform(), def.cart,
                       {def.livery.accent, def.livery.trim}, -kPivotHeight);
    }
    // The garage shows what the shop sells: the spike rows bought and the roller's speed.
    AddUpgradeEffects(root, false);
    return root;
}

void BuildCartModel(Transform* model, const CartDef& cart, const CartLook& look, float ground,
                    const Paint* load, std::string_view loadMesh) {
    const Vector3 s = cart.size;
    const float bedBottom = ground + look.bedLift;
    makePart(model, "Bed", cart.bedMesh, look.bed, {0, bedBottom + s.y * 0.4f, 0}, {s.x, s.y * 0.8f, s.z});
    makePart(model, "Rail", "box", look.rails, {0, bedBottom + s.y * 0.82f, 0},
             {s.x * 1.04f, 0.06f, s.z * 1.04f});
    makePart(model, "Drawbar", "box", p::kSteel, {0, bedBottom + 0.1f, s.z * 0.5f + look.drawbar * 0.5f},
             {0.08f, 0.08f, look.drawbar});
    const float r = look.wheelRadius;
    const float wheelY = ground + r;
    const float wheelX = s.x * 0.5f + look.wheelOut;
    if (cart.wheels >= 4) {
        const float z = s.z * 0.3f;
        makePart(model, "Wheel_FL", "wheel", p::kTyre, {-wheelX, wheelY, z}, {0.16f, 2 * r, 2 * r});
        makePart(model, "Wheel_FR", "wheel", p::kTyre, {wheelX, wheelY, z}, {0.16f, 2 * r, 2 * r});
        makePart(model, "Wheel_RL", "wheel", p::kTyre, {-wheelX, wheelY, -z}, {0.16f, 2 * r, 2 * r});
        makePart(model, "Wheel_RR", "wheel", p::kTyre, {wheelX, wheelY, -z}, {0.16f, 2 * r, 2 * r});
    } else {
        makePart(model, "Wheel_L", "wheel", p::kTyre, {-wheelX, wheelY, 0}, {0.18f, 2 * r, 2 * r});
        makePart(model, "Wheel_R", "wheel", p::kTyre, {wheelX, wheelY, 0}, {0.18f, 2 * r, 2 * r});
    }
    if (look.hubs) {
        makePart(model, "Hub_L", "hub", p::kRim, {-wheelX - 0.1f, wheelY, 0}, {0.04f, r, r});
        makePart(model, "Hub_R", "hub", p::kRim, {wheelX + 0.1f, wheelY, 0}, {0.04f, r, r});
    }
    if (load) {
        makePart(model, "Load", loadMesh.empty() ? "heap" : loadMesh, *load, {0, bedBottom + s.y * 0.9f, 0},
                 {s.x * 0.9f, s.y * 0.45f, s.z * 0.9f});
    }
}

// What a dropped cart shows instead of itself, in the cart's space (which the drop scales by 2.5 x 2.5 x 3):
// a mound on the ground and a few pieces of the crop on it, tinted and shaped at the drop.
GameObject* buildDroppedHeap(Transform* cart) {
    constexpr Paint kHeap{"dropped_heap", Color::hex(0xD8B75A)};
    GameObject* heap = makeEmpty("Heap", cart);
    makePart(heap->transform(), "Mound", "heap", kHeap, {0, 0.2f, 0}, {1.05f, 0.42f, 0.9f});
    const std::array<Vector3, 6> pieces{{{0, 0.4f, 0},
                                         {0.26f, 0.33f, 0.18f},
                                         {-0.24f, 0.34f, -0.16f},
                                         {0.18f, 0.32f, -0.26f},
                                         {-0.2f, 0.31f, 0.24f},
                                         {0.02f, 0.36f, 0.3f}}};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        makePart(heap->transform(), "Piece_" + std::to_string(i + 1), "round_fruit", kHeap, pieces[i],
                 Vector3::one() * 0.2f, {0, 60.0f * static_cast<float>(i), 0});
    }
    heap->SetActive(false);
    return heap;
}

GameObject* BuildCart(const CartDef& cart, const Paint& bed, const Paint& rails, const Paint* load,
                      std::string_view loadMesh) {
    const Vector3 s = cart.size;
    // The bed rides a little above the ground; the box reaches up past the pivot so rays at its height meet
    // it.
    const float bedBottom = CartLook{}.bedLift - kPivotHeight;
    GameObject* g = GameObject::Create("Cart");
    addBox(g, s, {0, bedBottom + s.y * 0.5f, 0}, true);
    g->AddComponent<Rigidbody>()->isKinematic = true;
    g->AddComponent<Carts>();
    auto* anim = g->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->AddClip(cartBob());

    GameObject* model = makeEmpty("Model", g->transform());
    BuildCartModel(model->transform(), cart, {bed, rails}, -kPivotHeight, load, loadMesh);
    auto* drop = g->AddComponent<HeapOnDrop>();
    drop->model = model;
    drop->heap = buildDroppedHeap(g->transform());
    return g;
}

void RegisterVehicleTemplates() {
    RegisterArt();
    for (int i = 0; i < static_cast<int>(kPlayerVehicles.size()); ++i) {
        Templates::Register(playerTemplateName(i), [i] { return BuildPlayerVehicle(i); });
    }
    for (int i = 0; i < static_cast<int>(kOpponents.size()); ++i) {
        Templates::Register(opponentTemplateName(i), [i] { return BuildOpponentVehicle(i); });
    }
}

}  // namespace content
