/*
 * Runs one match from scene load to its end. Awake settles which level is played, and Start turns
 * that level's data into vehicles, obstacles, a countdown, standings and a pickup target. From
 * then on the work is split: pickups raise LVL_CurrentStone as they are reported, Update draws
 * that count each frame, and a tick once a second takes time off and decides whether time or
 * target has ended the match. CHK_GAME_OVER and the named clock invoke are shared with the crash
 * and revive code, which halts both and starts them again. Vehicles are kept by slot, with the
 * player in 0 and opponents from 1 up.
 */
#include "game/match/game_manager.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/animation.h"
#include "engine/core/camera.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/platform/device.h"
#include "engine/platform/save_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ads_controller.h"
#include "game/data/load_capacity.h"
#include "game/data/sound_manager.h"
#include "game/match/match_internal.h"
#include "game/settings/graphics_quality.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/simple_follow_cam.h"
#include "game/vehicles/tractor_movement.h"

using match_internal::at;
using match_internal::hide;
using match_internal::show;

namespace {

// Trains start facing into the field (toward -z), within a few degrees of straight: their carts then trail
// back toward the road in parallel lines and never cross a neighbour's. One draw, as ever.
Quaternion spawnYaw() {
    // The remainder is 0 to 20, so the yaw lies between 170 and 190 degrees: a draw of 250 leaves
    // 19 and gives 189.
    const int draw = Random::Range(0, 360);
    return Quaternion::Euler(Vector3(0, 170.0f + static_cast<float>(draw % 21), 0));
}

}  // namespace

// Counts one stone for the player and stops at the level's table entry, so the progress display
// cannot pass its target. Reaching the target does not end the match here; the next clock tick, or
// a crash before it, sees the full count.
void GameManager::playerPickedUp() {
    if (lvlIndex >= 0 && static_cast<std::size_t>(lvlIndex) < LVL_Target_Value.size() &&
        LVL_CurrentStone < LVL_Target_Value[static_cast<std::size_t>(lvlIndex)]) {
        LVL_CurrentStone += 1;
    }
}

// The trains find the match in play through its controller's handle.
[[maybe_unused]] const bool kTrainsFindTheMatch = (
    MatchLink::resolve = [] { return static_cast<MatchLink*>(GameManager::instance.get()); }, true);
// The ads pay the match through its controller's handle when the menu is not up.
[[maybe_unused]] const bool kAdsFindTheMatch = (
    RewardReceiver::match = [] { return static_cast<RewardReceiver*>(GameManager::instance.get()); }, true);

// One reward callback serves two offers, and isDoubleCoinClick tells them apart. Without it the
// reward is taken as a revive, which is ignored if no revive offer is open.
void GameManager::rewardedVideoWatched() {
    if (isDoubleCoinClick) {
        CoinsDouble();
    } else {
        Continue_After_Watching_Video();
    }
}

// Adds one to the counter of a crop kind and tells the caller whether it was counted. The counters
// get their size in Start, one per entry of the level's plantSpawn, so a kind outside that list
// returns false and changes nothing.
bool GameManager::playerLoadFilled(int kind) {
    if (kind < 0 || static_cast<std::size_t>(kind) >= playerCollection.size()) {
        return false;
    }
    playerCollection[static_cast<std::size_t>(kind)] += 1;
    return true;
}

// Claims the shared handle only if nobody holds it, then settles lvlIndex. Later code casts
// lvlIndex to an unsigned index without testing its sign, so it must leave here within the level
// range.
void GameManager::Awake() {
    if (!instance) {
        instance = this;
    }

    Screen::calm = false;
    lvlIndex = SaveStore::GetInt("Current_Level");
    if (lvlIndex < 0 || lvlIndex >= Level_Manager::kLevelCount) {
        Debug::LogError("GameManager: stored Current_Level " + std::to_string(lvlIndex) +
                        " is not a level (0 to 9); playing level 0");
        lvlIndex = 0;
    }
    if (GameObject* scenery = at(environment, lvlIndex)) {
        scenery->SetActive(true);
    } else {
        Debug::LogError("GameManager: no scenery for level " + std::to_string(lvlIndex));
    }

    // The player's quality choice; by default the device's memory decides.
    graphics_quality::ShowLighting(graphics_quality::Apply(), light.get(), shadowLight.get());
}

// Builds the match in a fixed order: level data and the completed target table first, then
// vehicles, then the clock and displays that read them.
void GameManager::Start() {
    const float sound = SaveStore::GetFloat("Sound");
    AudioListener::setVolume(sound);
    if (AdsController* ads = AdsController::instance.get()) {
        ads->HideBanner_ADS();
    }
    isSound = sound > 0;

    const Level_Manager* catalogue = Level_Manager::Instance();
    if (!catalogue || static_cast<std::size_t>(lvlIndex) >= catalogue->levels.size()) {
        Debug::LogError("GameManager: the level catalogue has no level " + std::to_string(lvlIndex) +
                        "; the match cannot start");
        // Marks the match as halted before leaving. No vehicles are spawned and no clock is
        // started on this path.
        CHK_GAME_OVER = 1;
        return;
    }
    curLevel = catalogue->levels[static_cast<std::size_t>(lvlIndex)];
    fillMissingTargets(*catalogue);
    playerIndex = SaveStore::GetInt("Player_Index");

    // Each case sets noOfAi before spawning, because SpawnPlayerAndAIs loops over it. Levels 0 and
    // 1 have two opponents and point sets of their own; the others have three and share two sets.
    switch (lvlIndex) {
        case 0:
            noOfAi = 2;
            spawnObstacle(obstaclePos1);
            SpawnPlayerAndAIs(spawnPos1);
            break;
        case 1:
            noOfAi = 2;
            spawnObstacle(obstaclePos2);
            SpawnPlayerAndAIs(spawnPos2);
            break;
        case 2:
        case 5:
        case 7:
        case 9:
            noOfAi = 3;
            spawnObstacle(obstaclePos3);
            SpawnPlayerAndAIs(spawnPos3);
            break;
        default:  // 3, 4, 6, 8
            noOfAi = 3;
            spawnObstacle(obstaclePos4);
            SpawnPlayerAndAIs(spawnPos4);
            break;
    }

    // Seconds left, shown as minutes and seconds with whole hours dropped: 125 gives 2 and 5.
    remTime = curLevel.lvlTime;
    // Until the first tick the clock shows the match's length, not the scene's placeholder.
    if (timerText) {
        timerText->setText(Format::Clock((remTime % 3600) / 60, remTime % 60));
    }

    // One entry more than there are opponents, since slot 0 is the player's: three opponents need
    // slots 0 to 3.
    states.assign(static_cast<std::size_t>(noOfAi) + 1, 0.0f);
    for (int i = 0; i <= noOfAi; ++i) {
        GameObject* box = at(collectionBoxes, i);
        if (!box) {
            Debug::LogError("GameManager: no standings box for slot " + std::to_string(i));
        }
        // A row is added even when its box is missing, with a null rectangle, so that there is
        // still one row for each slot.
        sortedStates.emplace_back(i, 0.0f, box ? box->GetComponent<RectTransform>() : nullptr);
        if (box) {
            box->SetActive(true);
        }
    }

    playerCollection.assign(curLevel.plantSpawn.size(), 0);

    startClock(1);

    if (Sound_Manager* audio = Sound_Manager::instance.get()) {
        if (audio->BG_Sound) {
            audio->BG_Sound->volume = 0;  // no music during a match
        }
        if (isSound && audio->Harvest_Engine) {
            audio->Harvest_Engine->Play();
        }
    }

    for (const Spawner& kind : curLevel.plantSpawn) {
        totalTarget += static_cast<float>(kind.target);
    }

    StartCoroutine(CheckMap(1));
    Check_and_SetLVL_Target();
}

// Refreshes the progress display from the two counters each frame, so code that changes them need
// not touch the UI. A count of 30 against a target of 120 fills a quarter of the bar.
void GameManager::Update() {
    if (LVL_Progressbar) {
        LVL_Progressbar->setFillAmount(LVL_CurrentStone / LVL_Target);
    }
    if (LVL_Progress_TXT) {
        LVL_Progress_TXT->setText(Format::General(LVL_CurrentStone) + "/" + Format::General(LVL_Target));
    }
    sortStandings();
}

// Places obstacles at successive points of the set, from a random start, each with a randomly
// drawn template. A missing point is passed over but still uses up one of the count.
void GameManager::spawnObstacle(const std::vector<Ref<Transform>>& obPos) {
    if (obPos.empty() || Obstacles.empty()) {
        Debug::LogError("GameManager: level " + std::to_string(lvlIndex) +
                        " has no obstacle points or no obstacle templates; no obstacles placed");
        return;
    }
    // The upper bound is exclusive, as the indexing by these draws relies on, so this gives 3, 4
    // or 5.
    const int count = Random::Range(3, 6);
    int a = Random::Range(0, static_cast<int>(obPos.size()));
    for (int i = 0; i < count; ++i) {
        const int t = Random::Range(0, static_cast<int>(Obstacles.size()));
        if (Transform* point = at(obPos, a)) {
            Instantiate(Obstacles[static_cast<std::size_t>(t)], point->position(), Quaternion::identity(),
                        transform());
        }
        a += Random::Range(1, 2);
        // Wraps to the first point: with four points and a start at 2, the order is 2, 3, 0, 1.
        if (a >= static_cast<int>(obPos.size())) {
            a = 0;
        }
    }
}

// Puts the player's vehicle at a random point, hooks camera and steering to it, then starts one
// SpawnAfter for each opponent. The positions stay in spawnPos because SpawnAfter and CallSpawn
// look them up later by index.
void GameManager::SpawnPlayerAndAIs(const std::vector<Ref<Transform>>& spawnPositions) {
    spawnPos.clear();
    for (const Ref<Transform>& point : spawnPositions) {
        if (point) {
            spawnPos.push_back(point->position());
        } else {
            Debug::LogError("GameManager: a spawn point of level " + std::to_string(lvlIndex) +
                            " is missing");
        }
    }
    const int n = static_cast<int>(spawnPos.size());
    // Two points are the least that work: the player's draw runs from 1 to n - 1, which is empty
    // for a single point.
    if (n < 2) {
        Debug::LogError("GameManager: level " + std::to_string(lvlIndex) + " has " + std::to_string(n) +
                        " spawn points, needs at least 2; no vehicles spawned");
        return;
    }

    // The first point of a set never receives the player.
    const int p = Random::Range(1, n);
    if (playerIndex < 0 || static_cast<std::size_t>(playerIndex) >= playerPrefeb.size()) {
        Debug::LogError("GameManager: stored Player_Index " + std::to_string(playerIndex) +
                        " has no vehicle template; driving vehicle 0");
        playerIndex = 0;
    }
    GameObject* vehicle = playerPrefeb.empty()
                              ? nullptr
                              : Instantiate(playerPrefeb[static_cast<std::size_t>(playerIndex)],
                                            spawnPos[static_cast<std::size_t>(p)], spawnYaw());
    player = vehicle;
    if (vehicle) {
        // The camera follows the vehicle's first child where there is one, and the root object
        // otherwise.
        Transform* body =
            vehicle->transform()->childCount() > 0 ? vehicle->transform()->GetChild(0) : vehicle->transform();
        if (SimpleFollowCam::instance) {
            SimpleFollowCam::instance->targetTransform = body;
        } else {
            Debug::LogError("GameManager: the play scene has no follow camera");
        }
        if (PlayerControl::instance) {
            Camera* cam = Camera::main();
            if (!cam) {
                Debug::LogError("GameManager: the play scene has no main camera for the steering");
            }
            PlayerControl::instance->cameraTransform = cam ? cam->transform() : nullptr;
        } else {
            Debug::LogError("GameManager: the player's vehicle has no steering");
        }
    } else {
        Debug::LogError("GameManager: the player's vehicle could not be created");
    }
    // Slot 0 is filled even when the vehicle failed, with null, so opponents still begin at slot
    // 1.
    totalPlayers.emplace_back(vehicle ? vehicle->GetComponent<TractorMovement>() : nullptr);

    // Successive points after a random start, skipping the player's point and wrapping to the first.
    int s = Random::Range(0, n);
    std::vector<int> kinds;
    for (int i = 0; i < noOfAi; ++i) {
        // With five points, the player at 3 and a start of 1, the opponents get 2, then 4 (3 is
        // skipped), then 0. The wrap to 0 cannot meet the player, whose point is at least 1.
        int c = s + 1;
        if (c == p) {
            c = s + 2;
        }
        s = c < n ? c : 0;
        // Higher levels open up more opponent kinds: level 0 draws from the first three templates,
        // level 4 from the first seven, or from all of them if the list is shorter.
        const int pool = std::min(static_cast<int>(aiPrefeb.size()), lvlIndex + 3);
        int t = Random::Range(0, pool);
        // No two rivals of a match look alike: a kind already out gives way to the next one of the level's
        // kinds not yet out (past them only if the level had too few).
        for (int tries = 0; tries < pool && std::count(kinds.begin(), kinds.end(), t) > 0; ++tries) {
            // Steps round the pool until a free kind turns up: with a pool of 3 and kind 2 already
            // out, a second draw of 2 becomes 0.
            t = (t + 1) % pool;
        }
        for (int next = pool;
             std::count(kinds.begin(), kinds.end(), t) > 0 && next < static_cast<int>(aiPrefeb.size());
             ++next) {
            t = next;
        }
        kinds.push_back(t);
        indexInArry = indexInArry + 1;
        StartCoroutine(SpawnAfter(0, s, indexInArry, t));
    }
}

// Creates one opponent after a wait and files it under its slot. It serves both the start of the
// match and later calls through CallSpawn. Bad indices or a failed template are logged and leave
// the slot as it was.
Coroutine GameManager::SpawnAfter(float delay, int aiSpawnPosIndex, int arrayIndex, int aiPrefebIndex) {
    co_await WaitForSeconds(delay);

    // Slot 0 is the player's.
    if (aiPrefebIndex < 0 || static_cast<std::size_t>(aiPrefebIndex) >= aiPrefeb.size() ||
        aiSpawnPosIndex < 0 || static_cast<std::size_t>(aiSpawnPosIndex) >= spawnPos.size() ||
        arrayIndex < 1) {
        Debug::LogError("GameManager: cannot spawn opponent template " + std::to_string(aiPrefebIndex) +
                        " at spawn point " + std::to_string(aiSpawnPosIndex) + " into slot " +
                        std::to_string(arrayIndex));
        co_return;
    }
    GameObject* opponent = Instantiate(aiPrefeb[static_cast<std::size_t>(aiPrefebIndex)],
                                       spawnPos[static_cast<std::size_t>(aiSpawnPosIndex)], spawnYaw());
    TractorMovement* m = opponent ? opponent->GetComponent<TractorMovement>() : nullptr;
    if (!m) {
        Debug::LogError("GameManager: opponent template \"" +
                        aiPrefeb[static_cast<std::size_t>(aiPrefebIndex)] + "\" gave no vehicle");
        co_return;
    }
    if (player) {
        if (auto* playerMovement = player->GetComponent<TractorMovement>()) {
            // Opponents run one unit slower than the player's vehicle. If that vehicle is gone,
            // the template's own speed stays.
            m->speed = playerMovement->speed - 1;
        }
    }
    // Pad with empty slots if an earlier opponent could not be made, so every vehicle keeps its own slot.
    const auto slot = static_cast<std::size_t>(arrayIndex);
    if (slot >= totalPlayers.size()) {
        totalPlayers.resize(slot + 1);
    }
    totalPlayers[slot] = m;
    m->tractorIndex = arrayIndex;
}

// Brings an opponent into the given slot after two seconds, at a random point. The parameter
// indexInArry hides the member of the same name, so the running slot number does not move.
// tractorId counts from 1, templates from 0, hence the subtraction.
void GameManager::CallSpawn(int indexInArry, int tractorId) {
    if (spawnPos.empty()) {
        return;
    }
    const int a = Random::Range(0, static_cast<int>(spawnPos.size()));
    const int point = a + 1 < static_cast<int>(spawnPos.size()) ? a + 1 : 0;
    StartCoroutine(SpawnAfter(2, point, indexInArry, tractorId - 1));
}

// Turns on the level's weather after the delay: snow for 1 and 6, rain for 2 and 7, dust for 4 and
// 9. The remaining levels have none.
Coroutine GameManager::CheckMap(float delay) {
    co_await WaitForSeconds(delay);
    switch (lvlIndex) {
        case 1:
        case 6:
            show(snowParticle);
            break;
        case 2:
        case 7:
            show(rainParticle);
            break;
        case 4:
        case 9:
            show(dustParticle);
            break;
        default:
            break;
    }
}

// Starts the count from zero and caches the target for the display. It needs curLevel and the
// completed target table, so Start calls it after both are set.
void GameManager::Check_and_SetLVL_Target() {
    LVL_CurrentStone = 0;
    LVL_Target = targetValue();
}

// The table entry wins; without one, the target is worked out from the level's own data. The clock
// tick and the crash handling both ask here, so they agree on when the match is won.
float GameManager::targetValue() const {
    if (static_cast<std::size_t>(lvlIndex) < LVL_Target_Value.size()) {
        return LVL_Target_Value[static_cast<std::size_t>(lvlIndex)];
    }
    return static_cast<float>(levelPickupTarget(curLevel, kCapasityOfNode));
}

// Vehicles read the target table directly, so a short one is completed here rather than read out of range.
void GameManager::fillMissingTargets(const Level_Manager& catalogue) {
    const auto wanted = static_cast<std::size_t>(Level_Manager::kLevelCount);
    if (LVL_Target_Value.size() >= wanted) {
        return;
    }
    Debug::LogError("GameManager: LVL_Target_Value has " + std::to_string(LVL_Target_Value.size()) +
                    " entries, needs " + std::to_string(wanted) +
                    "; the missing levels take their pickup target from the level catalogue");
    // Starting at the present size keeps the existing entries and adds only the tail: a table of 7
    // gains entries 7, 8 and 9. The 0 is for levels the catalogue lacks, never the one being
    // played, which Start has already checked.
    for (std::size_t i = LVL_Target_Value.size(); i < wanted; ++i) {
        const float target = i < catalogue.levels.size()
                                 ? static_cast<float>(levelPickupTarget(catalogue.levels[i], kCapasityOfNode))
                                 : 0.0f;
        LVL_Target_Value.push_back(target);
    }
}

// Ticks once a second after the given delay. The invoke name must stay the one StopTimerAndSound
// cancels, or a halted match would go on losing time.
void GameManager::startClock(float delay) {
    InvokeRepeating(
        match_internal::kClockInvoke, [this] { DecreaseTimer(); }, delay, 1);
}

// One second of the match: time first, then each vehicle slot's collection, then the target.
void GameManager::DecreaseTimer() {
    remTime = remTime - 1;
    mins = (remTime % 3600) / 60;
    sec = remTime % 60;
    timerString = Format::Clock(mins, sec);

    bool ended = false;
    // The match ends below zero, not at zero, so the last 0:00 stays up for a full second: 60
    // seconds end on the 61st tick. The clock text is not written on that tick, when the seconds
    // would be -1.
    if (remTime < 0) {
        hide(joyStickArea);
        endMatch("");
        ended = true;
    } else if (remTime <= 10) {
        if (timeBox) {
            timeBox->Play();
        }
        if (timerText) {
            timerText->setText("<color=red>" + timerString + "</color>");
        }
    } else if (timerText) {
        timerText->setText(timerString);
    }

    for (int i = 0; i < static_cast<int>(totalPlayers.size()); ++i) {
        CheckCollection(i);
    }

    const float target = targetValue();
    // When time runs out on the same tick as the target is reached, the ended flag keeps endMatch
    // from being called a second time.
    if (!ended && LVL_CurrentStone >= target) {
        Debug::Log("CALLLL STOP....");
        LVL_CurrentStone = target;
        hide(joyStickArea);
        endMatch("");
    }
}

// Halts play by silencing the engine, setting the game-over flag and cancelling the clock. remTime
// is left alone, so a revive can clear the flag and restart the clock with the time that was left.
void GameManager::StopTimerAndSound() {
    if (Sound_Manager* audio = Sound_Manager::instance.get()) {
        if (audio->Harvest_Engine) {
            audio->Harvest_Engine->Stop();
        }
    }
    CHK_GAME_OVER = 1;
    CancelInvoke(match_internal::kClockInvoke);
}

// Applies a changed sound setting during the match, deriving volume and isSound from the stored
// value just as Start does.
void GameManager::SoundSettingChanged() {
    const float sound = SaveStore::GetFloat("Sound");
    AudioListener::setVolume(sound);
    isSound = sound > 0;
    Sound_Manager* audio = Sound_Manager::instance.get();
    if (!audio || !audio->Harvest_Engine) {
        return;
    }
    // The engine runs only while the vehicles may move.
    if (isSound && CHK_GAME_OVER == 0) {
        // Play is called only on a stopped engine, so that a volume change does not start the
        // sound over while it is running.
        if (!audio->Harvest_Engine->isPlaying()) {
            audio->Harvest_Engine->Play();
        }
    } else {
        audio->Harvest_Engine->Stop();
    }
}
