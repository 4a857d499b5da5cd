#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_kit.h"
#include "game/content/art/art.h"
#include "game/content/art/model_parts.h"
#include "game/content/art/sky_looks.h"
#include "game/content/audio/audio_bank.h"
#include "game/content/decor/decor_scenes.h"
#include "game/content/scenes/play_area_scene.h"
#include "game/content/scenes/scenes.h"
#include "game/content/screens/ads_content.h"
#include "game/content/screens/help_card.h"
#include "game/content/screens/menu_kit.h"
#include "game/content/screens/menu_screens.h"
#include "game/content/screens/menu_settings.h"
#include "game/content/screens/menu_showroom.h"
#include "game/content/screens/save_notice.h"
#include "game/content/screens/upgrade_panel.h"
#include "game/content/templates/field_layout.h"
#include "game/content/templates/horizon.h"
#include "game/content/templates/scenery.h"
#include "game/data/default_values.h"
#include "game/data/game_layers.h"
#include "game/frontend/menu_camera.h"
#include "game/frontend/menu_focus.h"
#include "game/frontend/splash.h"

namespace content {

namespace {

constexpr Color kSky = Color::hex(0x8CC7E8);

// The farm as the menu shows it: the shared surroundings and one scenery per level, hidden until the level
// select shows its level.
MenuWorld buildFarm() {
    const Level_Manager* catalogue = Level_Manager::Instance();
    const FieldRect largest = largestField(catalogue);
    BuildSharedScenery(nullptr, largest);
    BuildHorizon(nullptr, largest, 0);
    MenuWorld world;
    world.sceneries = makeEmpty("AllPlants", nullptr);
    world.levelSceneries = BuildEnvironments(world.sceneries->transform(), catalogue);
    world.sceneries->SetActive(false);
    return world;
}

void buildLight() {
    GameObject* g = makeEmpty("Light", nullptr, {0, 40, 0}, {50, -30, 0});
    auto* sun = g->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->color = Color::hex(0xFFF4DE);
    sun->intensity = 1.05f;
    sun->shadows = LightShadows::Soft;
}

void buildCamera(const Showroom& room, const FieldRect& field, GameObject* fields) {
    GameObject* g = GameObject::Create("Main Camera");
    g->setTag("MainCamera");
    auto* cam = g->AddComponent<Camera>();
    cam->backgroundColor = kSky;
    cam->fieldOfView = 50;
    cam->farClipPlane = 500;
    auto* view = g->AddComponent<MenuCamera>();
    view->showroom = room.root;
    view->showroomEye = room.eye;
    view->showroomTarget = room.target;
    // From the field's near corner, low, across the road to the farmyard: the barn and the silo stand
    // left of the level card, the windmill and the fields beyond to its right, the sky above.
    view->farmEye = kMenuFarmEye;
    view->farmTarget = kMenuFarmTarget;
    // The level select looks down the field from high above the road, its sides clear of the level card.
    const float midX = (field.minX + field.maxX) * 0.5f;
    view->fields = fields;
    view->fieldEye = {midX + 6, 40, kRoadZ};
    view->fieldTarget = {midX, 0, (field.minZ + field.maxZ) * 0.5f + 4};
}

// Keys and the gamepad move a ring between the controls of the screen in front.
void buildFocus(Splash& menu) {
    using content::menu::focusLayer;
    using content::menu::selectableAt;
    MenuFocus* focus = content::menu::focusCanvas("FocusCanvas", 40);
    for (const Ref<GameObject>* dialog :
         {&menu.loading_obj, &menu.not_enough_Obj, &menu.Quit_Obj, &menu.RateUS_Dialog, &menu.MoreGamesDialog,
          &menu.buy_Obj, &menu.forcefully_Buy_Obj, &menu.commingSoon_Obj, &menu.Help_Obj}) {
        GameObject* d = dialog->get();
        // The safe answer first: STAY, not QUIT; CANCEL, not BUY.
        focus->layers.push_back(
            focusLayer(d, {selectableAt(d, "Card/No"), selectableAt(d, "Card/Ok"),
                           selectableAt(d, "Card/OkButton"), selectableAt(d, "Card/Yes")}));
    }
    GameObject* settings = menu.Setting_Obj.get();
    focus->layers.push_back(focusLayer(settings, {selectableAt(settings, "Card/Rows/SoundRow/BT_Sound")}));
    GameObject* selection = menu.Selection_Obj.get();
    MenuFocus::Layer browse = focusLayer(
        selection, {selectableAt(selection, "UI_PlayerVehicle/buy_object/BuyButton"),
                    menu.LVL_Select_BTN ? menu.LVL_Select_BTN->GetComponent<Selectable>() : nullptr});
    browse.previous = menu.prevBtn;
    browse.next = menu.nextBtn;
    focus->layers.push_back(browse);
    focus->layers.push_back(
        focusLayer(menu.Splash_Obj.get(), {selectableAt(menu.Splash_Obj.get(), "SingleUse_Obj/PlayButton")}));
}

void BuildSplash() {
    RenderWorld::environment().adaptiveResolution = false;  // the menu is always drawn sharp
    ApplyLevelLight(0, true);
    // First-run values must be in the store before anything in the menu reads it.
    GameObject::Create("DefaultValues")->AddComponent<DefaultValues>();
    // The audio bank is made once and survives every later scene; a second copy removes itself.
    BuildSoundManager();
    BuildAdsController();
    BuildStoreLinks();

    MenuWorld world = buildFarm();
    const Showroom room = BuildShowroom();
    world.showroom = room.root;
    world.models = room.models;
    world.burst = room.burst;
    buildLight();
    buildCamera(room, largestField(Level_Manager::Instance()), world.sceneries);

    GameObject* canvas = ui::canvas("MenuCanvas", 0);
    auto* menu = canvas->AddComponent<Splash>();
    Transform* upgradeSpot = BuildMenuScreens(canvas->transform(), *menu, world);
    BuildSettingsPanel(canvas->transform(), *menu);
    Splash* m = menu;
    menu->Help_Obj =
        BuildHelpCard(canvas->transform(), [m] {
            if (GameObject* back = (m->helpFromSettings ? m->Setting_Obj : m->Splash_Obj).get()) {
                back->SetActive(true);
            }
        }).dialog;
    // The upgrade panel takes its place in the garage; its not-enough-coins dialog is the garage's own.
    const UpgradePanel shop = BuildUpgradePanel(canvas->transform(), room.stage->transform());
    shop.panel->transform()->SetParent(upgradeSpot, false);
    ui::rect(shop.panel)->Stretch();
    shop.panel->SetActive(false);
    menu->Upgrade_Object = shop.panel;
    if (GameObject* own = menu->not_enough_Obj.get()) {
        Destroy(own);
    }
    menu->not_enough_Obj = shop.notEnough;
    buildFocus(*menu);
    // Above the menu buttons: the corners hold the settings, the free coins and the balance.
    BuildSaveNotice({0.5f, 0}, {0, 350});
    BuildMenuDecor(canvas->transform());
}

}  // namespace

void RegisterScenes() {
    game_layers::Install();
    RegisterArt();
    SceneManager::RegisterScene("Splash", BuildSplash);
    RegisterPlayArea();
}

}  // namespace content
