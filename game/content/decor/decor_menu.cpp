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
#include "game/content/decor/decor_scenes.h"
#include "game/content/templates/field_layout.h"
#include "game/content/templates/scenery.h"
#include "game/frontend/input_hint.h"
#include "game/frontend/menu_camera.h"
#include "game/widgets/gif_anim.h"
#include "game/widgets/image_open_close.h"
#include "game/widgets/move_car.h"

namespace content {

namespace {

// The object called `name` anywhere under `root`, shown or hidden.
Transform* findUnder(Transform* root, std::string_view name) {
    if (!root) {
        return nullptr;
    }
    if (root->gameObject()->name() == name) {
        return root;
    }
    for (Transform* child : root->children()) {
        if (Transform* t = findUnder(child, name)) {
            return t;
        }
    }
    return nullptr;
}

GIF_Anim* addFlipbook(Transform* parent, std::string name, std::vector<std::string> pages) {
    GameObject* g = ui::object(std::move(name), parent);
    auto* picture = g->AddComponent<RawImage>();
    picture->raycastTarget = false;
    picture->texture = pages.front();
    auto* book = g->AddComponent<GIF_Anim>();
    book->All_Anim_img = std::move(pages);
    return book;
}

constexpr Paint kSkinLight{"decor_skin_light", Color::hex(0xE8B894)};
constexpr Paint kSkinTan{"decor_skin_tan", Color::hex(0xC68E62)};
constexpr Paint kShirtRed{"decor_shirt_red", Color::hex(0xB5332E)};
constexpr Paint kShirtSky{"decor_shirt_sky", Color::hex(0x7FA7D9)};
constexpr Paint kShirtYellow{"decor_shirt_yellow", Color::hex(0xE3B341)};
constexpr Paint kDenim{"decor_denim", Color::hex(0x3E5F8A)};
constexpr Paint kCorduroy{"decor_corduroy", Color::hex(0x6B4A2E)};
constexpr Paint kStraw{"decor_straw", Color::hex(0xE2C46B)};
constexpr Paint kCapRed{"decor_cap_red", Color::hex(0xC8372D)};
constexpr Paint kPickupRed{"decor_pickup_red", Color::hex(0xB23A32)};

// Where the menu's camera looks at the farm from, flattened onto the ground.
struct FarmView {
    Vector3 eye;
    Vector3 forward;  // along the ground
    Vector3 right;
    // The ground `ahead` units in front of the eye and `across` to its right.
    Vector3 at(float ahead, float across) const {
        const Vector3 p = eye + forward * ahead + right * across;
        return {p.x, 0, p.z};
    }
    // The yaw of a heading `degrees` clockwise from straight ahead.
    float yaw(float degrees) const { return Mathf::Atan2(forward.x, forward.z) * Mathf::Rad2Deg + degrees; }
};

FarmView farmView() {
    Vector3 eye = kMenuFarmEye;
    Vector3 target = kMenuFarmTarget;
    if (GameObject* cam = GameObject::Find("Main Camera")) {
        if (auto* view = cam->GetComponent<MenuCamera>()) {
            eye = view->farmEye;
            target = view->farmTarget;
        }
    }
    FarmView v;
    v.eye = eye;
    Vector3 flat = target - eye;
    flat.y = 0;
    v.forward = flat.normalized();
    v.right = Vector3::Cross(Vector3::up(), v.forward);
    return v;
}

// The menu looks across the field to the road and the farmyard: a few farmers stand and stroll in the
// foreground, beside the screen's buttons, and the farm's pickup comes and goes on the road.
void buildFarmLife(Transform* parent) {
    const FarmView view = farmView();
    const FarmerDef foreman{kShirtRed, kDenim, kSkinLight, FarmerHat::Straw, kStraw, true, 1.6f};
    const FarmerDef neighbour{kShirtSky, kCorduroy, kSkinTan, FarmerHat::Cap, kCapRed, false, 1.6f};
    const FarmerDef stroller{kShirtYellow, kDenim, kSkinTan, FarmerHat::Straw, kStraw, false, 1.55f};
    const FarmerDef jogger{kShirtSky, kDenim, kSkinLight, FarmerHat::Cap, kCapRed, false, 1.55f};
    // Two chatting at the left, turned half toward the camera and toward each other.
    BuildFarmer(parent, foreman, AnimationType::idle, view.at(26, -10), view.yaw(150))
        ->setName("MenuFarmer_1");
    BuildFarmer(parent, neighbour, AnimationType::breathing, view.at(27, -11.5f), view.yaw(115))
        ->setName("MenuFarmer_2");
    // One strolling across the view, one running farther off.
    BuildFarmer(parent, stroller, AnimationType::walk, view.at(30, 9), view.yaw(-90))
        ->setName("MenuFarmer_3");
    BuildFarmer(parent, jogger, AnimationType::run, view.at(38, -20), view.yaw(90))->setName("MenuFarmer_4");
    const FieldRect field = largestField(Level_Manager::Instance());
    GameObject* car =
        BuildDecorCar(parent, kPickupRed, {(field.minX + field.maxX) * 0.5f + 30, 0, kRoadZ + 1.5f}, -90);
    car->AddComponent<CarTrips>()->car = car->GetComponent<MoveCar>();
    BuildChimneySmoke(parent, kChimneyTop);
}

}  // namespace

void BuildMenuDecor(Transform* canvas) {
    if (!decorationsEnabled) {
        return;
    }
    RegisterDecorMeshes();
    if (DecorIsWatched()) {
        RegisterDecorTextures();
    }
    buildFarmLife(makeEmpty("Decorations", nullptr)->transform());
    // The balance's coin spins.
    if (Transform* icon = findUnder(canvas, "CoinIcon")) {
        if (auto* still = icon->gameObject()->GetComponent<Image>()) {
            still->setEnabled(false);
        }
        GIF_Anim* spin = addFlipbook(icon, "CoinSpin", coinSpinPages());
        ui::rect(spin->gameObject())->Stretch();
    }
    // The loading screen's bar has a coin spinning beside it while the match loads.
    if (Transform* bar = findUnder(canvas, "Fill_Bar_Track")) {
        GIF_Anim* spin = addFlipbook(bar, "LoadingCoin", coinSpinPages());
        ui::rect(spin->gameObject())->Place({0, 0.5f}, {-70, 0}, {90, 90});
    }
    // A ring blinks round the free-coins button's video icon.
    if (Transform* free = findUnder(canvas, "FreeCoinsButton")) {
        GameObject* ring = ui::object("FreeCoinsRing", free);
        ui::rect(ring)->Place({0, 0.5f}, {10, 0}, {86, 86});
        auto* picture = ring->AddComponent<RawImage>();
        picture->texture = kDecorRing;
        picture->raycastTarget = false;
        ring->AddComponent<Image_Open_Close>();
    }
    // A red call to play blinks above the play button.
    if (Transform* play = findUnder(canvas, "PlayButton")) {
        Transform* screen = play->parent();
        const RectTransform* button = ui::rect(play->gameObject());
        GameObject* call = ui::object("TapToPlay", screen);
        ui::rect(call)->Place(button->anchorMin(), button->anchoredPosition() + Vector2{0, 150}, {600, 64});
        Text* text = ui::text(call, "TAP TO PLAY", 44, TextAnchor::MiddleCenter, Color::red());
        call->AddComponent<InputHint>()->words = [](InputDevice d) { return ui::upper(input_hint::play(d)); };
        text->fontStyle = FontStyle::Bold;
        text->raycastTarget = false;
        auto* blink = call->AddComponent<Image_Open_Close>();
        blink->RAW_IMG = false;
        blink->TXT = true;
    }
}

}  // namespace content
