/*
 * Runs the main menu: home screen, settings, dialogs, garage and level select, all made by
 * switching objects on and off. The save store holds the lasting state (coins, volumes, ownership,
 * chosen vehicle and level), while playerIndex and lvlIndex are only the positions being browsed.
 * Showing an owned vehicle or an open level writes its position back to the store; a locked one is
 * only looked at. Garage and level select share their arrows, and Level_Obj being active decides
 * which of the two they browse. Start loads the saved state, Update handles the back key, and
 * BT_Play_Click checks the vehicle before the loading screen appears.
 */
#include "game/frontend/splash.h"

#include <algorithm>
#include <cmath>

#include "engine/core/animation.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/particle_system.h"
#include "engine/platform/device.h"
#include "engine/platform/device_services.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ads/ads_controller.h"
#include "game/data/level_manager.h"
#include "game/data/save_keys.h"
#include "game/data/sound_manager.h"
#include "game/frontend/rate_us_share.h"
#include "game/upgrades/upgrade_manager.h"

namespace {

constexpr const char* kEntryClip = "Tractor";
constexpr float kStepLevel = 0.166f;

// Asks for the object's own active flag, not its parents', and counts an unset reference as not
// shown.
bool shown(const Ref<GameObject>& g) {
    return g && g->activeSelf();
}

void show(const Ref<GameObject>& g, bool visible = true) {
    if (g) {
        g->SetActive(visible);
    }
}

void hide(const Ref<GameObject>& g) {
    show(g, false);
}

void setInteractable(const Ref<Button>& b, bool on) {
    if (b) {
        b->setInteractable(on);
    }
}

// The browsing arrows at entry i of count: no next on the last entry, no previous on the first unless it is
// the last too.
void setArrows(const Ref<Button>& prev, const Ref<Button>& next, int i, int count) {
    // With three entries, entry 0 gets only next, entry 1 both and entry 2 only previous. A single
    // entry is also the last, so previous stays on and next is off.
    const bool last = i >= count - 1;
    setInteractable(prev, last || i > 0);
    setInteractable(next, !last);
}

void setText(const Ref<Text>& t, std::string value) {
    if (t) {
        t->setText(std::move(value));
    }
}

std::string percent(float v) {
    return Format::Fixed(v * 100.0f, 0) + "%";
}

// The key counts vehicles from one, so index 0 looks up number 1. A purchase has to write the same
// key.
bool owned(int vehicleIndex) {
    return SaveStore::GetInt(save_keys::compose("Car_", vehicleIndex + 1, "_Own")) == 1;
}

// Without a catalogue the count is 0, so the range checks in the browsing methods refuse to move
// to any level.
int levelCount() {
    const Level_Manager* catalogue = Level_Manager::Instance();
    return catalogue ? static_cast<int>(catalogue->levels.size()) : 0;
}

// Takes a pointer to a member so that the service, the source and the Sound setting are all
// checked in one place at the moment of playing.
void playIfSoundOn(Ref<AudioSource> Sound_Manager::*source) {
    if (Sound_Manager* audio = Sound_Manager::instance.get();
        audio && audio->*source && SaveStore::GetFloat("Sound") > 0) {
        (audio->*source)->Play();
    }
}

// The menu scene always holds its store links; one built without them logs it rather than crash.
RateUS_Share* storeLinks() {
    RateUS_Share* links = RateUS_Share::instance.get();
    if (!links) {
        Debug::LogError("Splash: the menu scene has no store links");
    }
    return links;
}

}  // namespace

// Replaceable: BT_Quit_YES calls whatever this holds, and when it is empty the application keeps
// running after the commit.
std::function<void()> Splash::quitApplication = [] { Application::Quit(); };

void Splash::Awake() {
    // The first one to wake keeps the slot; a later one leaves it alone.
    if (!instance) {
        instance = Ref<Splash>(this);
    }
}

void Splash::OnDestroy() {
    // Only the holder clears the slot, so destroying a second copy does not drop the live one.
    if (instance.get() == this) {
        instance = {};
    }
}

void Splash::Start() {
    setText(coinsText, std::to_string(SaveStore::GetInt("Total_Coins")));
    // Has to come before ShowLevelData, which takes the title and the target boxes from lvlIndex.
    lvlIndex = SaveStore::GetInt("Current_Level");
    ShowLevelData();
    playerIndex = SaveStore::GetInt("Player_Index");
    if (AdsController* ads = AdsController::instance.get()) {
        ads->Show_Banner_ADS();
    }
    Screen::sleepTimeout = SleepTimeout::NeverSleep;

    const int completed = SaveStore::GetInt("Level_Completed");
    // The request is cleared as it is honoured, so the dialog opens once per request, and only
    // after at least one completed level. showRateUs remembers that it opened here rather than
    // from the settings.
    if (SaveStore::GetInt("RateUS_Dialog_Open") == 1 && completed >= 1) {
        SaveStore::SetInt("RateUS_Dialog_Open", 0);
        show(RateUS_Dialog);
        showRateUs = true;
        SaveStore::SetInt(save_keys::compose("Lvl_", lvlIndex - 1, "_Show"), 100);
        if (completed == 4) {
            SaveStore::SetInt("Rate_Us_Complete", 100);
        }
    }
    // Shown when the completed count equals the number of fields and Repeat is 100; resetting
    // Repeat keeps it from returning at the next start.
    if (completed == static_cast<int>(plants.size()) && SaveStore::GetInt("Repeat") == 100) {
        SaveStore::SetInt("Repeat", 0);
        show(commingSoon_Obj);
    }

    CheckSound_Music();
    if (soundSlider) {
        soundSlider->setValue(SaveStore::GetFloat("Sound"));
        // Taken back from the slider, so the label and the next step begin from the value the
        // slider really holds.
        currSoundValue = soundSlider->value();
    }
    if (musicSlider) {
        musicSlider->setValue(SaveStore::GetFloat("Music"));
        currMusicValue = musicSlider->value();
    }
    setText(currSoundValText, percent(currSoundValue));
    setText(currMusicVolText, percent(currMusicValue));
}

void Splash::Update() {
    // Read from the store every frame, so coins changed by other code appear without anyone
    // telling this screen.
    setText(coinsText, std::to_string(SaveStore::GetInt("Total_Coins")));
    if (!Input::GetBackKeyDown()) {
        return;
    }
    // The back key offers to quit only from the bare home screen; with any of these dialogs or
    // screens open it goes on to the branches below.
    if (shown(Splash_Obj) && !shown(Quit_Obj) && !shown(Selection_Obj) && !shown(Setting_Obj) &&
        !shown(RateUS_Dialog) && !shown(MoreGamesDialog) && !shown(forcefully_Buy_Obj) && !shown(buy_Obj) &&
        !shown(not_enough_Obj)) {
        show(Quit_Obj);
    } else if (shown(Splash_Obj) && shown(Selection_Obj) && !shown(forcefully_Buy_Obj) && !shown(buy_Obj) &&
               !shown(not_enough_Obj)) {
        // A dialog over the garage closes before the garage does.
        BT_Back_From_Selection();
    } else {
        // Any other dialog closes back to the screen it was opened from; a purchase dialog over the garage
        // brings the garage's models back too.
        const struct {
            const Ref<GameObject>& dialog;
            const Ref<GameObject>& backTo;
            bool garage;
        } backs[] = {
            {Setting_Obj, Splash_Obj, false},      {RateUS_Dialog, Setting_Obj, false},
            {MoreGamesDialog, Setting_Obj, false}, {forcefully_Buy_Obj, Splash_Obj, false},
            {buy_Obj, Splash_Obj, true},           {not_enough_Obj, Splash_Obj, true},
        };
        // The first shown dialog in table order ends the search, so one press closes at most one
        // of them.
        for (const auto& back : backs) {
            if (shown(back.dialog)) {
                hide(back.dialog);
                show(back.backTo);
                if (back.garage) {
                    show(playerVehicles);
                }
                break;
            }
        }
    }
}

// --- main menu and settings -------------------------------------------------------------------------------

void Splash::BT_Click_Sound() {
    playIfSoundOn(&Sound_Manager::BT_Sound);
}

// Applies the stored settings, not the sliders, so a new value must be stored before this is
// called. The listener's volume is set first and works even without an audio service.
void Splash::CheckSound_Music() {
    const float sound = SaveStore::GetFloat("Sound");
    AudioListener::setVolume(sound);
    Sound_Manager* audio = Sound_Manager::instance.get();
    if (!audio) {
        Debug::LogWarning("Splash: there is no audio service to apply the settings to");
        return;
    }
    if (SaveStore::GetFloat("Music") != 0) {
        audio->BG_Play();
    } else if (audio->BG_Sound) {
        // Music at zero is silenced through its volume; the source itself is not stopped here.
        audio->BG_Sound->volume = 0;
    }
}

// The string picks which slider is stored. Any other string stores nothing, but the settings are
// still applied again.
void Splash::Sound_Music_change(const std::string& str) {
    if (str == "Sound") {
        if (soundSlider) {
            SaveStore::SetFloat("Sound", soundSlider->value());
        }
    } else if (str == "Music") {
        if (musicSlider) {
            SaveStore::SetFloat("Music", musicSlider->value());
        }
    }
    CheckSound_Music();
}

void Splash::Sound_Music_Off(const std::string& /*str*/) {}

namespace {
// Steps a level up and wraps from full to zero. From 0 the sixth step reaches about 0.996, which
// the 0.99 threshold rounds up to exactly 1; the seventh press then takes the other branch and
// returns 0. Without the rounding an extra press would go past 1.
float stepLevel(float v) {
    if (v < 1) {
        v += kStepLevel;
        if (v >= 0.99f) {
            v = 1;
        }
    } else {
        v = 0;
    }
    return v;
}
}  // namespace

// Changes the level in memory, the label and the slider. Writing it to the store is the part of
// Sound_Music_change, which reads the slider's value.
void Splash::BT_Sound_Click() {
    currSoundValue = stepLevel(currSoundValue);
    setText(currSoundValText, percent(currSoundValue));
    if (soundSlider) {
        soundSlider->setValue(currSoundValue);
    }
}

void Splash::BT_Music_Click() {
    currMusicValue = stepLevel(currMusicValue);
    setText(currMusicVolText, percent(currMusicValue));
    if (musicSlider) {
        musicSlider->setValue(currMusicValue);
    }
}

void Splash::BT_rate_us_click() {
    show(RateUS_Dialog);
}

// The dialog closes and the home screen returns even when the store links are absent, since
// storeLinks only logs that.
void Splash::BT_RateUS_yes() {
    BT_Click_Sound();
    if (RateUS_Share* links = storeLinks()) {
        links->User_RateUS_Click();
    }
    hide(RateUS_Dialog);
    show(Splash_Obj);
}

void Splash::BT_RateUs_No() {
    BT_Click_Sound();
    hide(RateUS_Dialog);
    // When Start opened the dialog unasked, a refusal leads to the home screen; otherwise it leads
    // back to the settings.
    show(showRateUs ? Splash_Obj : Setting_Obj);
}

void Splash::BT_Share() {
    BT_Click_Sound();
    if (RateUS_Share* links = storeLinks()) {
        links->User_Share_TextURL();
    }
}

void Splash::BT_MoreGames() {
    BT_Click_Sound();
    if (RateUS_Share* links = storeLinks()) {
        links->User_MoreGame_Click();
    }
}

void Splash::BT_Quit_YES() {
    BT_Click_Sound();
    // Whatever this visit changed reaches the disk before the window goes.
    if (!SaveStore::commit()) {
        // A failed write is logged but does not hold up the quit.
        Debug::LogWarning("Splash: the store could not be written before quitting");
    }
    Debug::Log("Splash: quit");
    if (quitApplication) {
        quitApplication();
    }
}

void Splash::Show_Reward_AD() {
    if (AdsController* ads = AdsController::instance.get()) {
        ads->ShowRewardedVideo();
    }
}

void Splash::Update_Coins(int newReward) {
    if (Sound_Manager* audio = Sound_Manager::instance.get(); audio && audio->LVL_Complete) {
        audio->LVL_Complete->Play();
    }
    // The total is read, raised and written in the store itself; there is no second copy to keep
    // in step.
    SaveStore::SetInt("Total_Coins", SaveStore::GetInt("Total_Coins") + newReward);
    setText(coinsText, std::to_string(SaveStore::GetInt("Total_Coins")));
}

// --- garage -----------------------------------------------------------------------------------------------

bool Splash::inLevelSelect() const {
    // BT_Plant_click shows this object and BT_Tractor_click hides it, which is how the shared
    // arrows and BT_Slection_By_ID know what they are browsing.
    return shown(Level_Obj);
}

// Starts the clip at the time given in length, in seconds, with i as its speed: 1 plays forward
// and -1 backward.
void Splash::Play_Animation(Animation* player, float length, int i) {
    if (!player) {
        return;
    }
    AnimationState* state = player->state(kEntryClip);
    if (!state) {
        Debug::LogWarning("Splash: a showroom model has no \"Tractor\" clip");
        return;
    }
    state->time = length;
    state->speed = static_cast<float>(i);
    player->Play(kEntryClip);
}

// Plays the current vehicle's entry clip backward from one second before its end: a 3 s clip
// starts at 2 s and runs toward 0. It finds the model by playerIndex, so call it before the index
// changes.
void Splash::leaveShownVehicle() {
    if (playerIndex < 0 || playerIndex >= vehicleCount()) {
        return;
    }
    Animation* player = players[static_cast<std::size_t>(playerIndex)].get();
    if (AnimationState* state = player ? player->state(kEntryClip) : nullptr) {
        Play_Animation(player, state->length() - 1.0f, -1);
    }
}

void Splash::refreshUpgradeShop() {
    if (Upgrade_Manager* shop = Upgrade_Manager::instance.get()) {
        // The shop must have the new index before it recalculates, or it would work out the
        // requirements of the previous vehicle.
        shop->playerIndex = playerIndex;
        shop->Require_Calculation();
    }
}

// Opens the garage. Level_Obj is hidden so that the arrows browse vehicles, and ShowPlayerVehicle
// runs before the shop is refreshed because it may clamp playerIndex.
void Splash::BT_Tractor_click() {
    show(playerVehicles);
    hide(Level_Obj);
    hide(SingleUse_Obj);
    show(Selection_Obj);
    hide(back1);
    show(back2);
    ShowPlayerVehicle();
    // The shop may still show the vehicle browsed on the last visit; its purchases must go to this one.
    refreshUpgradeShop();
}

void Splash::ShowPlayerVehicle() {
    const int count = vehicleCount();
    if (count == 0) {
        return;
    }
    // Brings a saved or requested index into range before it is used on players: with six
    // vehicles, 7 becomes 5.
    playerIndex = std::clamp(playerIndex, 0, count - 1);
    const int i = playerIndex;
    setArrows(prevBtn, nextBtn, i, count);
    if (Vehecle_Number_TXT) {
        Vehecle_Number_TXT->setText(std::to_string(i + 1) + "/" + std::to_string(count));
    }
    // Merely showing an owned vehicle selects it, because its index is stored as Player_Index. A
    // locked one leaves the stored choice untouched and shows its price instead of the upgrades.
    if (owned(i)) {
        hide(LockIcon);
        hide(buy_object);
        SaveStore::SetInt("Player_Index", i);
        show(Upgrade_Object);
    } else {
        show(LockIcon);
        show(buy_object);
        const auto k = static_cast<std::size_t>(i);
        // A vehicle beyond the end of the price list gets an empty label; the buying methods
        // refuse it as well.
        setText(priceText, k < priceOfVehicles.size() ? std::to_string(priceOfVehicles[k]) : "");
        hide(Upgrade_Object);
    }
    show(playerVehicles);
    Play_Animation(players[static_cast<std::size_t>(i)].get(), 0.0f, 1);
    hide(UI_plant);
    show(UI_PlayerVehicle);
}

// Moves one entry forward in whichever list is open and does nothing at its end. The vehicle on
// show is sent off before the index moves, since leaveShownVehicle works from playerIndex.
void Splash::BT_Next() {
    BT_Click_Sound();
    if (inLevelSelect()) {
        if (lvlIndex + 1 < levelCount()) {
            ++lvlIndex;
            ShowLevelEnvironment();
        }
    } else if (playerIndex + 1 < vehicleCount()) {
        leaveShownVehicle();
        ++playerIndex;
        ShowPlayerVehicle();
    }
    // After a step forward there is a previous entry, and setArrows leaves this arrow on at the
    // last entry too, so the two agree.
    setInteractable(prevBtn, true);
    refreshUpgradeShop();
}

void Splash::BT_Prev() {
    BT_Click_Sound();
    // Switched on before the step, so that setArrows has the final say on the arrow for the entry
    // reached.
    setInteractable(nextBtn, true);
    if (inLevelSelect()) {
        if (lvlIndex > 0) {
            --lvlIndex;
            ShowLevelEnvironment();
        }
    } else if (playerIndex > 0) {
        leaveShownVehicle();
        --playerIndex;
        ShowPlayerVehicle();
    }
    refreshUpgradeShop();
}

// Jumps straight to an entry by its index from zero. An index outside the open list is logged and
// changes nothing.
void Splash::BT_Slection_By_ID(int val) {
    BT_Click_Sound();
    if (inLevelSelect()) {
        if (val < 0 || val >= levelCount()) {
            Debug::LogWarning("Splash: there is no level " + std::to_string(val));
            return;
        }
        lvlIndex = val;
        ShowLevelEnvironment();
        return;
    }
    if (val < 0 || val >= vehicleCount()) {
        Debug::LogWarning("Splash: there is no vehicle " + std::to_string(val));
        return;
    }
    leaveShownVehicle();
    playerIndex = val;
    ShowPlayerVehicle();
}

void Splash::BT_Buy_Click() {
    BT_Click_Sound();
    const auto k = static_cast<std::size_t>(playerIndex);
    // The index is checked against the price list before any price is read, and an owned vehicle
    // ends the purchase here without a dialog.
    if (playerIndex < 0 || k >= priceOfVehicles.size() || owned(playerIndex)) {
        return;
    }
    // The exact price is enough: 500 coins buy a vehicle at 500, while 499 bring up the dialog.
    if (SaveStore::GetInt("Total_Coins") < priceOfVehicles[k]) {
        show(not_enough_Obj);
        return;
    }
    BT_Buy_Yes_Click();
}

// Carries out the purchase. It relies on the coins having been compared with the price beforehand,
// as BT_Buy_Click does.
void Splash::BT_Buy_Yes_Click() {
    const int i = playerIndex;
    const auto k = static_cast<std::size_t>(i);
    // Nothing to sell twice: a vehicle already owned costs nothing more.
    if (i < 0 || k >= priceOfVehicles.size() || owned(i)) {
        return;
    }
    SaveStore::SetInt(save_keys::compose("Car_", i + 1, "_Own"), 1);
    SaveStore::SetInt("Total_Coins", SaveStore::GetInt("Total_Coins") - priceOfVehicles[k]);
    setText(coinsText, std::to_string(SaveStore::GetInt("Total_Coins")));
    Debug::Log("Splash: bought vehicle " + std::to_string(i + 1) + " for " +
               std::to_string(priceOfVehicles[k]));
    // Runs after ownership is stored, so it takes the owned branch: the lock and the buy button
    // go, the upgrades appear and the new vehicle becomes the selected one.
    ShowPlayerVehicle();
    if (BUY_Particle_Obj) {
        BUY_Particle_Obj->Play();
    }
    playIfSoundOn(&Sound_Manager::Buy_Sound);
    refreshUpgradeShop();
}

// --- level select and play --------------------------------------------------------------------------------

void Splash::BT_Plant_click() {
    BT_Click_Sound();
    hide(SingleUse_Obj);
    show(Selection_Obj);
    show(Level_Obj);
    show(back1);
    hide(back2);
    // Runs last and redraws the shared arrows for the level list, which the garage may have left
    // set for its vehicles.
    ShowLevelEnvironment();
}

void Splash::ShowLevelEnvironment() {
    show(allPlants);
    show(UI_plant);
    hide(UI_PlayerVehicle);
    const int count = levelCount();
    const int i = lvlIndex;
    setArrows(prevBtn, nextBtn, i, count);
    const int completed = SaveStore::GetInt("Level_Completed");
    Button* select = LVL_Select_BTN ? LVL_Select_BTN->GetComponent<Button>() : nullptr;
    // Levels count from zero, so the number completed is also the index of the newest open level:
    // with 3 completed, 0 to 3 are open and 4 is locked. Only an open level is stored as
    // Current_Level.
    if (completed >= i) {
        SaveStore::SetInt("Current_Level", i);
        hide(LVL_Lock_ICON);
        if (select) {
            select->setInteractable(true);
        }
    } else {
        show(LVL_Lock_ICON);
        if (select) {
            select->setInteractable(false);
        }
    }
    // Leaves a single field active, the one whose index matches the level.
    for (std::size_t k = 0; k < plants.size(); ++k) {
        show(plants[k], static_cast<int>(k) == i);
    }
    ShowLevelData();

    const auto at = static_cast<std::size_t>(i);
    // A negative index turns into a huge one in the cast, so this check stops it as well.
    if (at >= Plant_Selected_Img.size()) {
        return;
    }
    // The marker is already on this entry, so the scales and lock icons below are redone only when
    // the selection moves.
    if (shown(Plant_Selected_Img[at])) {
        return;
    }
    // The thing enlarged is the marker's parent, the whole list entry, rather than the marker.
    auto entryOf = [](const Ref<GameObject>& marker) -> Transform* {
        return marker ? marker->transform()->parent() : nullptr;
    };
    // Every entry goes back to plain size first, so that only the selected one ends up at 1.2. The
    // locks follow the rule above: with 3 completed, they show from index 4 on.
    for (std::size_t k = 0; k < Plant_Selected_Img.size(); ++k) {
        hide(Plant_Selected_Img[k]);
        if (Transform* entry = entryOf(Plant_Selected_Img[k])) {
            entry->setLocalScale({1, 1, 1});
        }
        if (k < Plant_Lock_Img.size()) {
            show(Plant_Lock_Img[k], completed < static_cast<int>(k));
        }
    }
    show(Plant_Selected_Img[at]);
    if (Transform* entry = entryOf(Plant_Selected_Img[at])) {
        entry->setLocalScale({1.2f, 1.2f, 1.2f});
    }
}

void Splash::ShowLevelData() {
    const int i = lvlIndex;
    setText(curLevelText, "Level " + std::to_string(i + 1));
    const Level_Manager* catalogue = Level_Manager::Instance();
    // Points into the catalogue's own list, so nothing is owned here, and the pointer lasts only
    // while that list is not resized. It is null for an index outside the list.
    curLevel = catalogue && i >= 0 && i < static_cast<int>(catalogue->levels.size())
                   ? &catalogue->levels[static_cast<std::size_t>(i)]
                   : nullptr;
    const int kinds = curLevel ? static_cast<int>(curLevel->plantSpawn.size()) : 0;
    for (std::size_t s = 0; s < TargetBoxes.size(); ++s) {
        const int slot = static_cast<int>(s);
        // Boxes beyond the level's kinds are hidden. With no level, kinds is 0 and every box stops
        // here, so curLevel is not followed while null.
        if (slot >= kinds) {
            hide(TargetBoxes[s]);
            continue;
        }
        show(TargetBoxes[s]);
        const Spawner& kind = curLevel->plantSpawn[s];
        if (s < targetImg.size() && targetImg[s]) {
            targetImg[s]->sprite = kind.icon;
        }
        // The key mixes two counts: the level from zero, the slot from one. The first box of the
        // first level asks for 0 and 1.
        const int c = SaveStore::GetInt(save_keys::compose("PlayerCollection_", i, "_", slot + 1));
        const int t = kind.target;
        if (s < targetText.size()) {
            // The count is capped at the target, so 12 collected of 10 reads "10 / 10".
            setText(targetText[s], std::to_string(std::min(c, t)) + " / " + std::to_string(t));
        }
    }
}

void Splash::BT_Back_From_Selection() {
    hide(buy_object);
    hide(allPlants);
    if (playerIndex >= 0 && playerIndex < vehicleCount()) {
        if (Animation* shownModel = players[static_cast<std::size_t>(playerIndex)].get()) {
            shownModel->transform()->setLocalScale({0, 0, 0});
        }
    }
    // Drops the browsed positions and returns to the stored ones, so a locked vehicle or level
    // that was only looked at is forgotten. This must follow the scaling above, which needs the
    // browsed index.
    playerIndex = SaveStore::GetInt("Player_Index");
    lvlIndex = SaveStore::GetInt("Current_Level");
    ShowLevelData();
    show(SingleUse_Obj);
    show(Level_Obj);
    hide(playerVehicles);
    hide(Selection_Obj);
}

// Gives the lowest vehicle index a level accepts, both counted from zero. Levels 0 and 1 take the
// first vehicle, 8 needs 4 and 9 needs 5.
int Splash::requiredVehicle(int levelIndex) {
    if (levelIndex < 0) {
        return 0;
    }
    if (levelIndex <= 1) {
        return 0;
    }
    if (levelIndex <= 7) {
        // Whole-number division pairs the levels: 2 and 3 need vehicle 1, 4 and 5 need 2, 6 and 7
        // need 3.
        return levelIndex / 2;
    }
    if (levelIndex == 8) {
        return 4;
    }
    if (levelIndex == 9) {
        return 5;
    }
    // Below every vehicle index, so BT_Play_Click asks nothing of later levels.
    return -1;
}

void Splash::BT_Play_Click() {
    BT_Click_Sound();
    hide(Splash_Obj);
    const int r = requiredVehicle(lvlIndex);
    // The vehicle in hand is the selected one: after this dialog the garage index already points at the
    // required vehicle, which is not yet in hand.
    const int inHand = SaveStore::GetInt("Player_Index");
    // Compares positions, so a later vehicle also satisfies an earlier requirement. Level index 5
    // needs vehicle 2: index 1 brings up the dialog, index 3 goes on to play.
    if (inHand < r) {
        setText(forcefullyTextMsg, owned(r) ? "YOU HAVE TO SELECT NEW VEHICLE TO PLAY THIS LEVEL"
                                            : "YOU HAVE TO BUY NEW VEHICLE TO PLAY THIS LEVEL");
        show(forcefully_Buy_Obj);
        Debug::Log("Splash: level " + std::to_string(lvlIndex + 1) + " asks for vehicle " +
                   std::to_string(r + 1) + ": " +
                   (forcefullyTextMsg ? forcefullyTextMsg->text() : std::string()));
        // The old vehicle leaves while playerIndex still names it; the index then moves to the
        // required one, so the garage opens there next. Player_Index in the store is not changed.
        leaveShownVehicle();
        playerIndex = r;
        return;
    }
    hide(Splash_Obj);
    show(loading_obj);
    Debug::Log("Splash: level " + std::to_string(lvlIndex + 1) + " with vehicle " +
               std::to_string(inHand + 1));
}
