#pragma once
// The menu scene's controller: the main menu with the coin balance, the settings and their dialogs, the
// vehicle garage and the level select, which share one selection screen and one set of next / previous /
// by-number handlers (the level-select panel being shown switches them to levels), and the play button that
// opens the loading screen.
//
// Every handler is a plain public operation that needs no window, so the headless career can press the same
// buttons a player does.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/ads/reward_receiver.h"

class Animation;
class Button;
class CoinFlight;
class RectTransform;
class GameObject;
class Image;
class ParticleSystem;
class Slider;
class Text;
struct Level;

class Splash : public Component, public RewardReceiver {
public:
    static inline Ref<Splash> instance;

    Ref<GameObject> Splash_Obj;
    Ref<GameObject> SingleUse_Obj;
    Ref<GameObject> Quit_Obj;
    Ref<GameObject> Setting_Obj;
    Ref<GameObject> RateUS_Dialog;
    Ref<GameObject> MoreGamesDialog;
    Ref<GameObject> loading_obj;
    Ref<GameObject> buy_Obj;
    Ref<GameObject> not_enough_Obj;
    Ref<GameObject> forcefully_Buy_Obj;
    Ref<GameObject> commingSoon_Obj;
    Ref<GameObject> Help_Obj;  // the controls card, from home or the settings
    bool helpFromSettings = false;
    Ref<GameObject> Selection_Obj;
    Ref<GameObject> Level_Obj;
    Ref<Text> forcefullyTextMsg;
    Ref<Text> coinsText;
    Ref<GameObject> allPlants;
    std::vector<Ref<GameObject>> plants;
    Ref<Text> curLevelText;
    std::vector<Ref<GameObject>> TargetBoxes;
    std::vector<Ref<Image>> targetImg;
    std::vector<Ref<Text>> targetText;
    Ref<Text> currSoundValText;
    Ref<Text> currMusicVolText;
    Ref<Slider> soundSlider;
    Ref<Slider> musicSlider;
    Ref<GameObject> back1;
    Ref<GameObject> playerVehicles;
    std::vector<Ref<Animation>> players;
    Ref<Button> nextBtn;
    Ref<Button> prevBtn;
    Ref<Text> priceText;
    std::vector<int> priceOfVehicles;
    Ref<GameObject> back2;
    Ref<GameObject> LockIcon;
    Ref<GameObject> buy_object;
    Ref<GameObject> Upgrade_Object;
    Ref<Text> Vehecle_Number_TXT;
    Ref<GameObject> LVL_Lock_ICON;
    Ref<GameObject> LVL_Select_BTN;
    std::vector<Ref<GameObject>> Plant_Selected_Img;
    std::vector<Ref<GameObject>> Plant_Lock_Img;
    Ref<GameObject> UI_PlayerVehicle;
    Ref<GameObject> UI_plant;
    Ref<ParticleSystem> BUY_Particle_Obj;
    Ref<CoinFlight> coinFlight;
    Ref<Image> buyButtonLook;
    Ref<Text> needText;
    Ref<GameObject> needChip;  // "need 1,234 more" under a price the balance does not reach
    Ref<RectTransform> coinIcon;
    Ref<RectTransform> freeCoinsButton;

    // What "quit" does once the store is committed; the window's loop by default. Tests replace it.
    static std::function<void()> quitApplication;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Main menu and settings.
    void BT_Click_Sound();
    void Sound_Music_change(const std::string& str);
    void Sound_Music_Off(const std::string& str);
    void BT_Sound_Click();
    void BT_Music_Click();
    void BT_rate_us_click();
    void BT_RateUS_yes();
    void BT_RateUs_No();
    void BT_Share();
    void BT_MoreGames();
    void BT_Quit_YES();
    void Show_Reward_AD();
    void Update_Coins(int newReward);
    // A rewarded video watched to its end in the menu: the free coins.
    void rewardedVideoWatched() override;

    // Garage.
    void BT_Tractor_click();
    void BT_Next();
    void BT_Prev();
    void BT_Slection_By_ID(int val);
    void BT_Buy_Click();
    // BUY in the garage: the question when the balance reaches the price, "NOT ENOUGH COINS" at once if not.
    void BT_Buy_Ask();
    void BT_Buy_Yes_Click();

    // Level select and play.
    void BT_Plant_click();
    void ShowLevelData();
    void BT_Back_From_Selection();
    void BT_Play_Click();

    // The vehicle shown in the garage and the level shown in the menu, for the career and for tests.
    int shownVehicle() const { return playerIndex; }
    int shownLevel() const { return lvlIndex; }
    bool inLevelSelect() const;
    // The least vehicle index a level asks for; -1 for any.
    static int requiredVehicle(int levelIndex);

private:
    void CheckSound_Music();
    void showBalance();
    void showAffordability();
    void ShowPlayerVehicle();
    void ShowLevelEnvironment();
    void Play_Animation(Animation* player, float length, int i);
    // The shown vehicle drives its entry backwards out of view.
    void leaveShownVehicle();
    void refreshUpgradeShop();
    int vehicleCount() const { return static_cast<int>(players.size()); }

    bool showRateUs = false;
    int lvlIndex = 0;
    float currSoundValue = 0;
    float currMusicValue = 0;
    int playerIndex = 0;
    const Level* curLevel = nullptr;
};
