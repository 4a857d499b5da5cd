/*
 * Builds the menu scene in code and registers it, together with the play area, with the scene
 * manager. RegisterScenes hands over the builder function without calling it, so registering
 * creates no menu objects. BuildSplash makes the supporting objects before the visible menu.
 * BuildStartPanel then puts one StartMenu on the canvas and gives it the labels and the play
 * click, so that component links the widgets to the game.
 */
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/content/ads_content.h"
#include "game/content/audio_bank.h"
#include "game/content/play_area_scene.h"
#include "game/content/save_notice.h"
#include "game/content/scenes.h"
#include "game/content/ui_kit.h"
#include "game/content/upgrade_panel.h"
#include "game/data/default_values.h"
#include "game/frontend/start_menu.h"

namespace content {

namespace {

constexpr Color kSky = Color::hex(0x8CC7E8);
constexpr Color kField = Color::hex(0x6FA84A);
constexpr Color kInk = Color::hex(0xF1E6C8);
constexpr Color kDarkInk = Color::hex(0x2B2F36);
constexpr Color kPlay = Color::hex(0xE0A526);

void BuildStartPanel() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->AddComponent<Camera>()->backgroundColor = kSky;

    GameObject* canvas = ui::canvas("MenuCanvas", 0);
    auto* menu = canvas->AddComponent<StartMenu>();
    Transform* root = canvas->transform();

    GameObject* field = ui::object("Field", root);
    ui::rect(field)->Place({0.5f, 0}, {0, 0}, {4000, 420});
    // The strip is a backdrop, so it is kept out of pointer hits.
    ui::image(field, kField)->raycastTarget = false;

    GameObject* title = ui::object("Title", root);
    ui::rect(title)->Place({0.5f, 1}, {0, -170}, {1400, 200});
    ui::text(title, "Crop Train", 150, TextAnchor::MiddleCenter, kDarkInk);

    GameObject* level = ui::object("Level", root);
    ui::rect(level)->Place({0.5f, 1}, {0, -400}, {800, 90});
    // This text shows until something writes through the pointer kept in menu->levelText;
    // coinsText works the same way.
    menu->levelText = ui::text(level, "Level 1", 64, TextAnchor::MiddleCenter, kDarkInk);

    GameObject* coins = ui::object("Coins", root);
    ui::rect(coins)->Place({1, 1}, {-60, -60}, {360, 96});
    ui::image(coins, Color::hex(0x2B2F36, 0.78f), "pill")->raycastTarget = false;
    GameObject* coinsLabel = ui::object("CoinsText", coins->transform());
    ui::rect(coinsLabel)->Stretch();
    menu->coinsText = ui::text(coinsLabel, "0", 52, TextAnchor::MiddleCenter, kInk);

    Button* play =
        ui::button(root, "PlayButton", {0.5f, 0.5f}, {0, -80}, {520, 150}, kPlay, "PLAY", kDarkInk);
    // The lambda holds a bare pointer, so the StartMenu has to outlive this listener; it sits on
    // the canvas the button is built under.
    play->onClick.addListener(menu, [menu] { menu->BT_Play_Click(); });
    // No burst parent is passed, so purchase bursts appear at the world origin.
    BuildUpgradePanel(root);
}

void BuildSplash() {
    // First-run values must be in the store before anything in the menu reads it.
    GameObject::Create("DefaultValues")->AddComponent<DefaultValues>();
    // The audio bank is made once and survives every later scene; a second copy removes itself.
    BuildSoundManager();
    BuildAdsController();
    BuildStoreLinks();
    BuildStartPanel();
    BuildSaveNotice();
}
}  // namespace

void RegisterScenes() {
    SceneManager::RegisterScene("Splash", BuildSplash);
    RegisterPlayArea();
}

}  // namespace content
