/*
 * Assembles the play scene and registers it with the templates its match spawns. The builder lays
 * out scenery, lights, camera and weather first, then the HUD, and then creates the GameManager
 * and hands it references to all of these. End screens, revive panel, pause panel and focus layers
 * come afterwards, because they take the manager or each other as input. The work is wiring done
 * once per scene build; the match itself is run by the components attached here.
 */
#include "game/content/scenes/play_area_scene.h"

#include <string>

#include "engine/core/animation.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/platform/save_store.h"
#include "engine/render/render_world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/content/art/model_parts.h"
#include "game/content/art/sky_looks.h"
#include "game/content/audio/match_audio.h"
#include "game/content/decor/decor_scenes.h"
#include "game/content/screens/end_screens.h"
#include "game/content/screens/help_card.h"
#include "game/content/screens/hud.h"
#include "game/content/screens/menu_kit.h"
#include "game/content/screens/pause_panel.h"
#include "game/content/screens/quality_row.h"
#include "game/content/screens/revive_panel.h"
#include "game/content/screens/save_notice.h"
#include "game/content/screens/start_countdown.h"
#include "game/content/templates/effects.h"
#include "game/content/templates/field_layout.h"
#include "game/content/templates/field_templates.h"
#include "game/content/templates/horizon.h"
#include "game/content/templates/load_templates.h"
#include "game/content/templates/scenery.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/load_capacity.h"
#include "game/frontend/menu_focus.h"
#include "game/match/game_manager.h"
#include "game/match/match_pause.h"
#include "game/match/runtime_object_placement.h"
#include "game/vehicles/simple_follow_cam.h"
#include "game/widgets/camera_shake.h"

namespace content {

namespace {

// From the road side, looking into the field a little across it: a match starts by driving into the
// field, and the view reaches furthest toward the top of the screen.
constexpr Vector3 kFollowOffset{6, 15, 11};
// Where the camera waits before the player's vehicle exists: over the middle of the spawn points.
constexpr Vector3 kSpawnCentre{500, 0, 3};
// Shared by both lights, so changing from one to the other does not swing the sun's direction.
constexpr Vector3 kSunEuler{50, -30, 0};

// Turns a list of positions into empty marker objects under one named parent. The result keeps the
// order of `points`, so entry i is points[i], although the object names count from 1.
std::vector<Ref<Transform>> buildPointSet(Transform* parent, const std::string& name,
                                          const PointSet& points) {
    GameObject* set = makeEmpty(name, parent);
    std::vector<Ref<Transform>> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        GameObject* point = makeEmpty("Point_" + std::to_string(i + 1), set->transform(), points[i]);
        out.emplace_back(point->transform());
    }
    return out;
}

GameObject* buildLight(const std::string& name, float intensity, LightShadows shadows) {
    // A directional light shines the same wherever it stands; only the rotation affects the
    // picture.
    GameObject* g = makeEmpty(name, nullptr, {500, 40, -40}, kSunEuler);
    auto* sun = g->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->color = Color::hex(0xFFF4DE);
    sun->intensity = intensity;
    sun->shadows = shadows;
    // Both lights are built switched off, and nothing in this builder turns one on. The manager
    // receives them as `light` and `shadowLight`.
    g->SetActive(false);
    return g;
}

// Starts the camera at (500, 0, 3) + (6, 15, 11) = (506, 15, 14), looking back along the offset at
// the spawn centre.
GameObject* buildCamera() {
    GameObject* g = GameObject::Create("Main Camera");
    g->setTag("MainCamera");
    // Looking at the spawn points from the follow offset; the camera never turns itself.
    g->transform()->SetPositionAndRotation(kSpawnCentre + kFollowOffset,
                                           Quaternion::LookRotation(-kFollowOffset));
    auto* cam = g->AddComponent<Camera>();
    cam->fieldOfView = 56;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 400;
    cam->backgroundColor = Color::hex(0x9CCBEA);
    auto* follow = g->AddComponent<SimpleFollowCam>();
    // The follow component gets the same offset as the starting pose, so the waiting view and the
    // following view are framed alike.
    follow->xOffset = kFollowOffset.x;
    follow->yOffset = kFollowOffset.y;
    follow->zOffset = kFollowOffset.z;
    // After the follow camera, so its late step shakes where the camera has just been put.
    g->AddComponent<CameraShake>();
    return g;
}

// The controls card from the pause panel: a "?" in the card's corner. The card lives inside the pause
// panel, so resuming closes it too.
HelpCard addPauseHelp(const PausePanel& pause) {
    // Without a pause panel or its "Card" child there is nowhere to put the button, and the caller
    // gets an empty HelpCard.
    Transform* card = pause.panel ? pause.panel->transform()->Find("Card") : nullptr;
    if (!card) {
        return {};
    }
    // No callback is passed, unlike in the menu: opening the card leaves the pause panel active
    // beneath it, so there is no screen to bring back.
    HelpCard help = BuildHelpCard(pause.panel->transform(), nullptr);
    // Grey, not the menu's chip: the chip would vanish against the card.
    Button* open = menu::iconButton(card, "HelpButton", {0, 1}, {80, -80}, 96, menu::kGrey, "");
    menu::label(open->transform(), "Mark", "?", 58, {0.5f, 0.5f}, {0, 0}, {96, 96}, menu::kInk);
    // The handler keeps a copy of the pointer, since `help` is a local that is gone when the
    // button is pressed. Button and dialog both live under the pause panel, so they share its
    // lifetime.
    GameObject* dialog = help.dialog;
    menu::onClick(open, [dialog] { dialog->SetActive(true); });
    if (pause.owner) {
        pause.owner->HelpCard = dialog;
    }
    return help;
}

// Keys and the pad work the match's cards as they do the menu's: the front one takes the focus, on its safe
// or main choice.
void buildMatchFocus(GameManager& gm, const PausePanel& pause, const HelpCard& help) {
    using menu::focusLayer;
    using menu::selectableAt;
    // Lets an absent button through as a null entry instead of dereferencing it.
    auto selectableOf = [](GameObject* g) { return g ? g->GetComponent<Selectable>() : nullptr; };
    MenuFocus* focus = menu::focusCanvas("FocusCanvas", 40);
    // Layers are listed front to back. The help card opens while the pause panel is still active,
    // so it has to come before pause.panel or the focus would stay on the buttons it covers.
    focus->layers.push_back(focusLayer(help.dialog, {selectableAt(help.dialog, "Card/Ok")}));
    focus->layers.push_back(focusLayer(pause.confirm, {selectableOf(pause.cancelQuitButton)}));
    focus->layers.push_back(focusLayer(pause.panel, {selectableOf(pause.resumeButton)}));
    focus->layers.push_back(
        focusLayer(gm.GameOverPanel.get(), {selectableAt(gm.GameOverPanel.get(), "Card/HomeButton")}));
    // This and the other manager panels are read from `gm` once, here, so they must already be set
    // when this function runs.
    focus->layers.push_back(focusLayer(gm.sellPanel.get(), {selectableOf(gm.Sell_BTN_Obj.get())}));
    focus->layers.push_back(
        focusLayer(gm.RevivePanel.get(), {selectableAt(gm.RevivePanel.get(), "Card/BT_Revive")}));
}

void buildPlayArea() {
    // A match holds its frame rate by drawing the field below full resolution when it must.
    RenderWorld::environment().adaptiveResolution = true;
    // The saved level picks the light and horizon for this build. The sceneries below are built
    // for every level regardless, and the manager is given them all.
    const int level = SaveStore::GetInt("Current_Level");
    ApplyLevelLight(level, false);
    const Level_Manager* catalogue = Level_Manager::Instance();
    if (!catalogue) {
        Debug::LogError(
            "PlayArea: the level catalogue is missing; the field takes its built-in size and "
            "the level targets stay unset");
    }
    // The surroundings are shared by all levels, so they are laid out for the largest field; the
    // turn markers below use each level's own.
    const FieldRect largest = largestField(catalogue);

    BuildSharedScenery(nullptr, largest);
    BuildHorizon(nullptr, largest, level);
    GameObject* sceneries = makeEmpty("Environments", nullptr);
    const std::vector<GameObject*> environments = BuildEnvironments(sceneries->transform(), catalogue);
    // Each level's turn markers line its own field and come and go with its scenery.
    for (int level = 0; level < static_cast<int>(environments.size()); ++level) {
        // Inside this loop `level` is the scenery's index and hides the saved level read above.
        GameObject* markers =
            makeEmpty("TurnMarkers", environments[static_cast<std::size_t>(level)]->transform());
        BuildTurnMarkers(markers->transform(), levelField(catalogue, level));
    }

    GameObject* light = buildLight("Light", 1.0f, LightShadows::None);
    GameObject* shadowLight = buildLight("ShadowLight", 1.1f, LightShadows::Soft);

    GameObject* camera = buildCamera();
    // Weather rides with the camera, so it falls wherever the player is.
    const Vector3 above = kSpawnCentre + Vector3{0, 12, 0};
    // The source box is 45 wide and centred at (500, 12, 3), so it covers x from 477.5 to 522.5.
    // All three effects are built inactive and given to the manager.
    GameObject* snow = BuildWeather(Weather::Snow, camera->transform(), "SnowParticle", above, 45);
    GameObject* rain = BuildWeather(Weather::Rain, camera->transform(), "RainParticle", above, 45);
    GameObject* dust = BuildWeather(Weather::Dust, camera->transform(), "DustParticle", above, 45);

    GameObject::Create("RuntimeObjectPlacement")->AddComponent<RuntimeObjectPlacement>();

    // Built before the manager, whose fields are copied from it below.
    const Hud hud = BuildHud();

    GameObject* controller = GameObject::Create("GameManager");
    auto* gm = controller->AddComponent<GameManager>();
    Transform* c = controller->transform();

    gm->GamePanel = hud.gamePanel;
    // The order is kept, so environment[i] is the scenery of level i.
    for (GameObject* env : environments) {
        gm->environment.emplace_back(env);
    }
    // Obstacles, vehicles and carts are given as template names, not objects. Each name must have
    // been registered, which RegisterPlayArea does before the scene can be built.
    gm->Obstacles = obstacleTemplateNames();
    const auto& obstacleSets = obstaclePointSets();
    // The fields count from 1 and the sets from 0. The points are children of the controller and
    // go away with it.
    gm->obstaclePos1 = buildPointSet(c, "ObstaclePoints_1", obstacleSets[0]);
    gm->obstaclePos2 = buildPointSet(c, "ObstaclePoints_2", obstacleSets[1]);
    gm->obstaclePos3 = buildPointSet(c, "ObstaclePoints_3", obstacleSets[2]);
    gm->obstaclePos4 = buildPointSet(c, "ObstaclePoints_4", obstacleSets[3]);
    gm->snowParticle = snow;
    gm->dustParticle = dust;
    gm->rainParticle = rain;
    gm->shadowLight = shadowLight;
    gm->light = light;
    gm->playerPrefeb = playerTemplateNames();
    gm->aiPrefeb = opponentTemplateNames();
    const auto& spawnSets = spawnPointSets();
    // Same shift as for the obstacles: spawnPos1 takes set 0. At least four sets must exist, as
    // the indices are fixed.
    gm->spawnPos1 = buildPointSet(c, "SpawnPoints_1", spawnSets[0]);
    gm->spawnPos2 = buildPointSet(c, "SpawnPoints_2", spawnSets[1]);
    gm->spawnPos3 = buildPointSet(c, "SpawnPoints_3", spawnSets[2]);
    gm->spawnPos4 = buildPointSet(c, "SpawnPoints_4", spawnSets[3]);
    gm->cartPrefebs = cartTemplateNames();
    gm->timerText = hud.timerText;
    gm->timeBox = hud.timeBox;
    // Texts and boxes are appended together so the two lists stay parallel: index i is slot i in
    // both, and slot 0 is the player.
    for (int i = 0; i < kStandingsSlots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        gm->collectionText.emplace_back(hud.collectionText[k]);
        gm->collectionBoxes.emplace_back(hud.collectionBoxes[k]);
    }
    // These two are indexed by row, that is by rank, and not by slot like the lists above.
    gm->yPosOfBoxes = hud.yPosOfBoxes;
    gm->xPosOfBoxes = hud.xPosOfBoxes;
    gm->joyStickArea = hud.joyStickArea;
    gm->ps = std::string(kCrashEffectTemplate);
    gm->LVL_Progressbar = hud.progressBar;
    gm->LVL_Progress_TXT = hud.progressText;
    gm->LVL_Target_Value = levelTargetValues(catalogue);
    // The end screens and the revive panel are handed the manager itself, so they come after it is
    // created and before the focus layers read its panels.
    BuildEndScreens(*gm, environments);
    BuildRevivePanel(hud.canvas->transform(), *gm);
    BuildSaveNotice();
    BuildMatchAudio(SaveStore::GetInt("Current_Level"));
    BuildPlayAreaDecor(hud.gamePanel->transform());
    PausePanel pause = BuildPausePanel(hud.canvas->transform(), hud.gamePanel->transform());
    // The quality row and the help button are added to a finished pause panel, so both follow
    // BuildPausePanel.
    AddQualityRow(pause);
    HelpCard help = addPauseHelp(pause);
    BuildStartCountdown();
    // Comes last because it looks up controls inside panels that the calls above have to build
    // first.
    buildMatchFocus(*gm, pause, help);
}

}  // namespace

// Entry i is the target of catalogue->levels[i]; no level is skipped, so the result can be indexed
// by level. A null catalogue gives an empty list, and callers must check the size before indexing.
std::vector<float> levelTargetValues(const Level_Manager* catalogue) {
    std::vector<float> out;
    if (!catalogue) {
        return out;
    }
    for (const Level& level : catalogue->levels) {
        out.push_back(static_cast<float>(levelPickupTarget(level, kCapasityOfNode)));
    }
    return out;
}

void RegisterPlayAreaTemplates() {
    RegisterVehicleTemplates();
    RegisterFieldTemplates();
    RegisterLoadTemplates();
}

// Joins the player, opponent, field and load names in that order, without removing duplicates. A
// template group added to RegisterPlayAreaTemplates needs its names added here too.
std::vector<std::string> playAreaTemplateNames() {
    std::vector<std::string> out = playerTemplateNames();
    for (const std::string& name : opponentTemplateNames()) {
        out.push_back(name);
    }
    for (const std::string& name : fieldTemplateNames()) {
        out.push_back(name);
    }
    for (const std::string& name : loadTemplateNames()) {
        out.push_back(name);
    }
    return out;
}

void RegisterPlayArea() {
    RegisterPlayAreaTemplates();
    // Only the function is stored. The catalogue and the saved level are read when the scene is
    // built, not at registration.
    SceneManager::RegisterScene(std::string(kPlayAreaScene), buildPlayArea);
}

}  // namespace content
