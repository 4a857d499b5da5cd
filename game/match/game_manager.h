#pragma once
// The match controller of the play scene: level set-up, spawning, the one-second clock, and the hub every
// other part of a match talks to through `instance`.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/ads/reward_receiver.h"
#include "game/data/level_manager.h"
#include "game/vehicles/match_link.h"

class Animation;
class Button;
class CountAnimation;
class Image;
class RectTransform;
class Text;
class TractorMovement;

// One vehicle slot of the standings: which slot, its share of the target in percent, and its box.
struct States {
    int index = 0;
    float value = 0;
    Ref<RectTransform> box;

    States() = default;
    States(int index_, float value_, Ref<RectTransform> box_) : index(index_), value(value_), box(box_) {}
};

class GameManager : public Component, public MatchLink, public RewardReceiver {
public:
    // Scene: the in-match HUD.
    Ref<GameObject> GamePanel;
    Ref<GameObject> player;
    std::vector<Ref<GameObject>> environment;  // one scenery per level
    std::vector<std::string> Obstacles;        // obstacle templates
    std::vector<Ref<Transform>> obstaclePos1, obstaclePos2, obstaclePos3, obstaclePos4;
    Ref<GameObject> snowParticle, dustParticle, rainParticle;
    Ref<GameObject> shadowLight, light;
    std::vector<std::string> playerPrefeb;  // by "Player_Index"
    std::vector<std::string> aiPrefeb;      // opponent templates; tractorId = position + 1
    std::vector<Ref<Transform>> spawnPos1, spawnPos2, spawnPos3, spawnPos4;
    std::vector<std::string> cartPrefebs;  // entry no - 1 for a cart of load number no
    Ref<Text> timerText;
    Ref<Animation> timeBox;
    int CHK_GAME_OVER = 0;
    float totalPlants = 0;
    std::vector<Ref<Text>> collectionText;
    std::vector<Ref<Text>> stateNoText;
    std::vector<Ref<GameObject>> collectionBoxes;
    std::vector<int> playerCollection;
    Ref<GameObject> joyStickArea;
    std::vector<float> states;
    std::vector<States> sortedStates;
    std::vector<float> yPosOfBoxes;
    std::vector<float> xPosOfBoxes;
    Ref<GameObject> RevivePanel;
    Ref<Text> reviveTimeText;
    Ref<GameObject> sellPanel;
    std::vector<Ref<Transform>> shops;
    std::vector<Ref<GameObject>> TargetBoxes;
    std::vector<Ref<Image>> targetImg;
    std::vector<Ref<CountAnimation>> targetText;  // loads / target counters, one per crop kind
    std::vector<Ref<Transform>> Sell_Tractor_POS;
    Ref<GameObject> GameOverPanel;
    std::string ps;  // crash effect template
    Ref<Text> failReasonText;
    Ref<GameObject> lvlCompText, GameOverText, TimeOut_TXT;
    float totalTarget = 0;
    float newCollection = 0;
    float totalCollection = 0;
    Ref<CountAnimation> sliderText, coinsText, progressBar;
    Ref<Button> collect2x;
    bool isDoubleCoinClick = false;
    int lvlIndex = 0;
    Ref<Text> M_Collect_coinsText, M_2X_Collect_CoinText, CUR_Mining_TXT, Sell_Mining_TXT;
    Ref<Image> LVL_Progressbar;
    Ref<Text> LVL_Progress_TXT;
    float LVL_Target = 0;
    float LVL_CurrentStone = 0;
    std::vector<float> LVL_Target_Value;  // pickups needed, one per level
    Ref<GameObject> Sell_BTN_Obj;

    static inline Ref<GameManager> instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    // An opponent crashed: the same kind returns into its slot 2 s later.
    void CallSpawn(int indexInArry, int tractorId) override;
    void playerCrash() override;
    void AddInList(const std::vector<Ref<GameObject>>& bodyPart) override;

    // What the trains ask of the match.
    bool trainsHalted() const override { return CHK_GAME_OVER != 0; }
    void cropLeftField() override { totalPlants -= 1; }
    void playerPickedUp() override;
    bool playerLoadFilled(int kind) override;
    const std::string& crashEffect() const override { return ps; }
    const std::vector<std::string>& cartTemplates() const override { return cartPrefebs; }
    void StopTimerAndSound();
    void DecreaseTimer();
    // The effects level was changed during the match (the pause panel).
    void SoundSettingChanged();

    // Standings (game/match/standings.cpp).
    void CheckCollection(int index);
    static int sortByValue(const States& a, const States& b);

    // Match end and rewards (game/match/match_end.cpp).
    Coroutine GameOver(std::string msg);
    void BT_Sell_click();
    void playCalculationSound();
    void BT_Home();
    void BT_Collect2x();
    void CoinsDouble();
    void OnDestroy() override;
    bool levelComplete() const { return isLevelComplete; }
    const std::string& endMessage() const { return endMessage_; }
    bool sellScreenOpen() const { return sellScreenOpen_; }
    bool sold() const { return sold_; }
    bool resultScreenOpen() const { return resultScreenOpen_; }

    // Crash and revive (game/match/crash_revive.cpp).
    void DecreaseReviveTimer();
    void BT_Revive_Click();
    void BT_Revive_Close_Click();
    void Continue_After_Watching_Video();
    // A rewarded video watched to its end in the match: the doubled coins or the revive asked for.
    void rewardedVideoWatched() override;
    void BT_Click_Sound();

    // Read-only views for the simulator, tests and the HUD.
    const std::vector<Ref<TractorMovement>>& vehicles() const { return totalPlayers; }
    int remainingTime() const { return remTime; }
    int opponentCount() const { return noOfAi; }
    bool matchOver() const { return matchOver_; }
    // Halted by a crash: from the crash until the revive or the match's end.
    bool crashHalted() const { return crashHalted_; }

private:
    void spawnObstacle(const std::vector<Ref<Transform>>& obPos);
    void SpawnPlayerAndAIs(const std::vector<Ref<Transform>>& spawnPositions);
    Coroutine SpawnAfter(float delay, int aiSpawnPosIndex, int arrayIndex, int aiPrefebIndex);
    Coroutine CheckMap(float delay);
    void Check_and_SetLVL_Target();
    void startClock(float delay);
    void endMatch(const std::string& msg);
    void SetAITarget();
    void sortStandings();  // the per-frame easing of the standings boxes
    Coroutine showGameOverScreen(float delay);
    Coroutine GotoHome(float delay);
    void openSellScreen();
    void bankCoins();
    Coroutine CheckReviveTime();
    float targetValue() const;
    void fillMissingTargets(const Level_Manager& catalogue);

    std::vector<Ref<TractorMovement>> totalPlayers;
    int playerIndex = 0;
    int indexInArry = 0;
    int mins = 0;
    int sec = 0;
    std::string timerString;
    int remTime = 0;
    int noOfAi = 5;
    bool isLevelComplete = true;
    bool isSound = true;
    int startTime = 5;
    std::vector<Vector3> spawnPos;
    int reviveCount = 0;
    Level curLevel;
    std::vector<Ref<Transform>> nodes;
    int aiTargetIndex = 0;
    bool matchOver_ = false;
    std::string endMessage_;  // the failure reason the result screen shows
    // Match end: which screens have opened, and the one-time sale, doubling and banking of coins.
    bool sellScreenOpen_ = false;
    bool sold_ = false;
    bool resultScreenOpen_ = false;
    bool coinsDoubled_ = false;
    int coinsPaid_ = 0;  // whole coins of this match already added to the balance
    // Crash and revive: halted from a crash until the revive or the end; the offer's countdown is running.
    bool crashHalted_ = false;
    bool reviveOfferOpen_ = false;
    float boxRight_ = 0;  // the standings column's right edge, read from the first box
};
