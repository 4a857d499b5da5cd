/*
 * Builds the play scene's decorations in one pass. BuildPlayAreaDecor registers the shared meshes
 * first, and the textures only when the decorations are watched, then hangs the bystanders, car,
 * smoke and opponents' name bars under a single root object. The steering hint goes under the HUD
 * panel instead. The local builders only create and wire objects; what happens afterwards is left
 * to the components they attach.
 */
#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/art/decor_textures.h"
#include "game/content/art/model_parts.h"
#include "game/content/decor/decor_helpers.h"
#include "game/content/decor/decor_models.h"
#include "game/content/decor/decor_name_bars.h"
#include "game/content/decor/decor_scenes.h"
#include "game/content/templates/field_layout.h"
#include "game/content/templates/scenery.h"
#include "game/frontend/input_hint.h"
#include "game/widgets/gif_anim.h"
#include "game/widgets/image_open_close.h"
#include "game/widgets/move_car.h"

namespace content {

namespace {

namespace p = paint;

constexpr float kRoadNearZ = kRoadZ - kRoadWidth * 0.5f;
constexpr float kRoadFarZ = kRoadZ + kRoadWidth * 0.5f;
// Applied to every bystander on top of the look's own height, so differences between people stay
// in proportion.
constexpr float kBystanderScale = 1.35f;

constexpr Paint kSkinLight{"decor_skin_light", Color::hex(0xE8B894)};
constexpr Paint kSkinTan{"decor_skin_tan", Color::hex(0xC68E62)};
constexpr Paint kSkinDark{"decor_skin_dark", Color::hex(0x8D5A3B)};
constexpr Paint kPlaidRed{"decor_shirt_red", Color::hex(0xB5332E)};
constexpr Paint kShirtGreen{"decor_shirt_green", Color::hex(0x5A8A45)};
constexpr Paint kShirtYellow{"decor_shirt_yellow", Color::hex(0xE3B341)};
constexpr Paint kShirtWhite{"decor_shirt_white", Color::hex(0xEDE6D6)};
constexpr Paint kShirtSky{"decor_shirt_sky", Color::hex(0x7FA7D9)};
constexpr Paint kDenim{"decor_denim", Color::hex(0x3E5F8A)};
constexpr Paint kCorduroy{"decor_corduroy", Color::hex(0x6B4A2E)};
constexpr Paint kOliveDungarees{"decor_olive", Color::hex(0x4F5F36)};
constexpr Paint kStraw{"decor_straw", Color::hex(0xE2C46B)};
constexpr Paint kCapRed{"decor_cap_red", Color::hex(0xC8372D)};
constexpr Paint kCapBlue{"decor_cap_blue", Color::hex(0x2F6DB5)};
constexpr Paint kPickupBlue{"decor_pickup_blue", Color::hex(0x3B6EA5)};

// Keep the entries distinct: bars compare names by text, so a repeated one would count as taken
// once either copy is in use. The array's length also sets how many bars get a name before the
// "Rival" labels begin.
const std::array<std::string, 16> kOpponentNames{"Hank",     "Dolly", "Rusty",  "Clover", "Otis",  "Maisie",
                                                 "Barley",   "Tex",   "Hattie", "Jed",    "Poppy", "Gus",
                                                 "Marigold", "Buck",  "Wilma",  "Fern"};

// Holds its look by value, so several people can share one FarmerDef and still be scaled
// separately.
struct Bystander {
    FarmerDef look;
    AnimationType kind;
    Vector3 at;
    float yaw;
};

// Six looks dress nine people. The two outside the side fences are placed from the edges of the
// field passed in, so they move with it; the other x positions are fixed.
void buildBystanders(Transform* parent, const FieldRect& largest) {
    const FarmerDef straw{kPlaidRed, kDenim, kSkinLight, FarmerHat::Straw, kStraw, true, 1.0f};
    const FarmerDef capped{kShirtGreen, kCorduroy, kSkinDark, FarmerHat::Cap, kCapRed, false, 1.04f};
    const FarmerDef walker{kShirtYellow, kDenim, kSkinTan, FarmerHat::Straw, kStraw, false, 0.97f};
    const FarmerDef jogger{kShirtWhite, kOliveDungarees, kSkinLight, FarmerHat::Cap, kCapBlue, false, 0.95f};
    // There is no hat to paint, but the values are positional: kStraw fills hatPaint so that false
    // and 0.93 land in pitchfork and height.
    const FarmerDef elder{kShirtSky, kCorduroy, kSkinTan, FarmerHat::None, kStraw, false, 0.93f};
    const FarmerDef helper{kPlaidRed, kOliveDungarees, kSkinDark, FarmerHat::Straw, kStraw, false, 1.0f};

    // The offset goes outward on both sides, less on the west and more on the east; the walkers
    // below stand another 1.6 units beyond.
    const float westFence = largest.minX - kFenceOffset;
    const float eastFence = largest.maxX + kFenceOffset;
    // The strip of grass between the near fence and the road is what the follow camera sees behind the
    // player at the start.
    const float verge = (kNearFenceZ + kRoadNearZ) * 0.5f;
    // Yaw 90 faces east, towards larger x, and -90 west; 180 faces the field from the near fence.
    const std::array<Bystander, 9> people{{
        // At the farm gate watching the field, and by the farmhouse.
        {straw, AnimationType::idle, {494.6f, 0, kNearFenceZ + 1.4f}, 190},
        {capped, AnimationType::breathing, {505.2f, 0, kNearFenceZ + 1.0f}, 200},
        {elder, AnimationType::idle, {449.6f, 0, 31.2f}, 175},
        {helper, AnimationType::breathing, {462.6f, 0, 27.6f}, 150},
        // Along the verges of the road, and outside the side fences.
        {walker, AnimationType::walk, {484, 0, verge - 0.6f}, 90},
        {elder, AnimationType::walk, {528, 0, verge + 0.6f}, -90},
        {jogger, AnimationType::run, {478, 0, kRoadFarZ + 1.2f}, 90},
        // Between the side fences and the props beside the trees.
        {helper, AnimationType::walk, {westFence - 1.6f, 0, kNearFenceZ - 4}, 180},
        {capped, AnimationType::walk, {eastFence + 1.6f, 0, kNearFenceZ - 70}, 0},
    }};
    int n = 0;
    for (const Bystander& b : people) {
        // A little larger than life, so they read from the follow camera's height.
        FarmerDef look = b.look;
        // Scales the copy, not the list's entry. The elder's 0.93 becomes about 1.26, or roughly
        // 2.3 units tall.
        look.height *= kBystanderScale;
        BuildFarmer(parent, look, b.kind, b.at, b.yaw)->setName("Bystander_" + std::to_string(++n));
    }
}

void buildCar(Transform* parent) {
    // Drivers keep right: heading west the car is in the lane farther from the field.
    GameObject* car = BuildDecorCar(parent, kPickupBlue, {520, 0, kRoadFarZ - 1.5f}, -90);
    // CarTrips works on the MoveCar that BuildDecorCar has already put on the car, so the car must
    // be built first.
    auto* trips = car->AddComponent<CarTrips>();
    trips->car = car->GetComponent<MoveCar>();
}

// The ring, hand and label hang under one SteerHint object. Each turns raycastTarget off so that
// the hint does not take the pointer input it asks for.
void buildSteerHint(Transform* hudPanel) {
    GameObject* hint = ui::object("SteerHint", hudPanel);
    ui::rect(hint)->Place({0.5f, 0}, {0, 190}, {460, 300});
    hint->AddComponent<SteerHint>();

    GameObject* ring = ui::object("PressRing", hint->transform());
    ui::rect(ring)->Place({0.5f, 0.5f}, {-14, 62}, {120, 120});
    auto* ringPicture = ring->AddComponent<RawImage>();
    ringPicture->texture = kDecorRing;
    ringPicture->raycastTarget = false;
    ring->AddComponent<Image_Open_Close>();

    GameObject* hand = ui::object("Hand", hint->transform());
    ui::rect(hand)->Place({0.5f, 0.5f}, {0, -10}, {240, 240});
    auto* handPicture = hand->AddComponent<RawImage>();
    handPicture->raycastTarget = false;
    const std::vector<std::string> pages = steerHintPages();
    // Shows the first page from the start, before GIF_Anim has the list. steerHintPages must
    // return at least one page, as front() needs an element.
    handPicture->texture = pages.front();
    hand->AddComponent<GIF_Anim>()->All_Anim_img = pages;

    GameObject* label = ui::object("HintLabel", hint->transform());
    ui::rect(label)->Place({0.5f, 0}, {0, -40}, {900, 80});
    Text* text = ui::text(label, "DRAG TO STEER", 58, TextAnchor::MiddleCenter, Color::red());
    // A function rather than fixed words, so the text can follow the input device; "DRAG TO STEER"
    // is only the starting text.
    label->AddComponent<InputHint>()->words = [](InputDevice d) { return ui::upper(input_hint::steer(d)); };
    text->fontStyle = FontStyle::Bold;
    text->raycastTarget = false;
    auto* blink = label->AddComponent<Image_Open_Close>();
    // The ring uses this component with its default flags; here they are switched from picture to
    // text, since the label has no RawImage.
    blink->RAW_IMG = false;
    blink->TXT = true;
}

}  // namespace

// Does nothing when decorations are off, so callers need no check of their own. A null hudPanel
// leaves out only the steering hint.
void BuildPlayAreaDecor(Transform* hudPanel) {
    if (!decorationsEnabled) {
        return;
    }
    // Must come before the builders below, which use the shared meshes.
    RegisterDecorMeshes();
    if (DecorIsWatched()) {
        RegisterDecorTextures();
    }
    GameObject* decor = makeEmpty("Decorations", nullptr);
    Transform* d = decor->transform();
    buildBystanders(d, largestField(Level_Manager::Instance()));
    buildCar(d);
    BuildChimneySmoke(d, kChimneyTop);
    auto* bars = GameObject::Create("OpponentNameBars", d)->AddComponent<OpponentNameBars>();
    // Filled before the bars' first update: a bar made from an empty list would be called "Rival"
    // and keep that name for its slot.
    bars->names.assign(kOpponentNames.begin(), kOpponentNames.end());
    if (hudPanel) {
        buildSteerHint(hudPanel);
    }
}

}  // namespace content
