/*
 * Builds a small play scene in code, runs the match controller through it frame by frame and
 * checks the state it leaves behind. buildMatch sets the stored level, memory figure, level
 * catalogue and singletons, then adds the controller with its scene fields, and creation acts on
 * all of that. A test then steps the runner and reads the controller's fields, the HUD and the
 * log. Random draws either follow a script, which makes placement predictable, or are only
 * recorded. The engine, save store and singletons are shared, so each loop over several scenes
 * resets the engine between them.
 */
#include "game/match/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/animation.h"
#include "engine/core/camera.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/platform/device.h"
#include "engine/platform/save_store.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/level_manager.h"
#include "game/data/sound_manager.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/simple_follow_cam.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/match_fixture.h"

namespace {

// Used both to register the opponent templates and to list them in aiPrefeb, so the two agree. It
// also caps the expected template choice, min(12, level + 3), which only the last level reaches: 9
// + 3 = 12.
constexpr int kOpponentTemplates = 12;
// Every vehicle template starts at this speed, so an opponent read back at 6 shows that spawning
// took one off.
constexpr float kPlayerSpeed = 7;

// The tractorId marks the template a vehicle came from: 0 for the player and k + 1 for opponent
// template k. The spawn tests rely on that to tell which template was chosen.
GameObject* vehicle(const std::string& name, const char* tag, int tractorId) {
    GameObject* g = match_test::idleVehicle(name, tag, tractorId);
    g->GetComponent<TractorMovement>()->speed = kPlayerSpeed;
    return g;
}

void registerTemplates() {
    Templates::Register("match_test_player", [] { return vehicle("Player", "Player", 0); });
    for (int k = 0; k < kOpponentTemplates; ++k) {
        // The factory runs when something is spawned, after this loop has ended, so k is captured
        // by value; a reference would dangle.
        Templates::Register("match_test_ai_" + std::to_string(k),
                            [k] { return vehicle("Opponent", "Opponent", k + 1); });
    }
    Templates::Register("match_test_obstacle", [] {
        GameObject* g = GameObject::Create("Obstacle");
        g->setTag("Obstacle");
        return g;
    });
}

// Ten levels of the same length with two crop kinds (targets 2 and 3).
std::unique_ptr<const Level_Manager> catalogue(int lvlTime) {
    // The two targets add up to 5, which the first-frame test expects as totalTarget and which
    // gives 5 x 51 = 255 when a pickup target has to be filled in.
    return match_test::catalogue(lvlTime,
                                 {Spawner{"icon_a", "crop_a", 2, {}}, Spawner{"icon_b", "crop_b", 3, {}}});
}

// The defaults describe an ordinary match on the first level: 75 seconds, memory well above the
// 2048 MB boundary and a pickup target of 50 for each of the ten levels. A test changes only what
// it is about.
struct MatchOptions {
    int level = 0;
    int lvlTime = 75;
    int spawnPoints = 5;
    int memoryMb = 4096;
    std::vector<float> targets = std::vector<float>(10, 50.0f);
};

// A hand-built play scene: the controller with every scene field it reads, a camera and the singletons.
struct MatchScene {
    GameManager* gm = nullptr;
    std::vector<Ref<GameObject>> spawnSets[4];
    Text* timerText = nullptr;
    Animation* timeBox = nullptr;
    Image* bar = nullptr;
    Text* barText = nullptr;
    GameObject* camera = nullptr;
    SimpleFollowCam* follow = nullptr;
    PlayerControl* steering = nullptr;
    Sound_Manager* audio = nullptr;

    // Set numbers count from 0 while the fields count from 1, so set 2 is spawnPos3. Returns the
    // controller's own list, valid only while the controller lives.
    const std::vector<Ref<Transform>>& sets(int set) const {
        switch (set) {
            case 0:
                return gm->spawnPos1;
            case 1:
                return gm->spawnPos2;
            case 2:
                return gm->spawnPos3;
            default:
                return gm->spawnPos4;
        }
    }
};

// Scene objects that the controller is expected to switch on start switched off, so an active one
// proves that it did so.
GameObject* inactive(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    return g;
}

// Points lie 10 units apart along x and each set has a z of its own, so a position identifies
// exactly one point: the third of the spawnPos3 set is at (20, 0, 120). The spawn tests compare
// positions for equality on that basis.
std::vector<Ref<Transform>> pointSet(const std::string& name, int count, float z) {
    std::vector<Ref<Transform>> out;
    for (int i = 0; i < count; ++i) {
        GameObject* p = GameObject::Create(name + std::to_string(i));
        p->transform()->setPosition({10.0f * static_cast<float>(i), 0, z});
        out.emplace_back(p->transform());
    }
    return out;
}

// Returns a scene whose controller has been created but has not played a frame, so a test can look
// at the effects of creation alone before its first step. The returned pointers belong to the
// engine and must not be used after it is reset.
MatchScene buildMatch(const MatchOptions& o) {
    SaveStore::SetInt("Current_Level", o.level);
    SaveStore::SetFloat("Sound", 1.0f);
    Device::setMemoryOverrideMb(o.memoryMb);
    Level_Manager::instance = catalogue(o.lvlTime);

    MatchScene s;
    // Stays open until the function returns, holding back the controller's creation code until its
    // fields are filled. Without a scope that code runs inside AddComponent, as the test with
    // stored level 42 shows, and here it would find no scenery to choose from.
    ConstructionScope scope;

    s.camera = GameObject::Create("Main Camera");
    s.camera->setTag("MainCamera");
    s.camera->AddComponent<Camera>();
    s.follow = s.camera->AddComponent<SimpleFollowCam>();
    s.follow->setEnabled(false);
    SimpleFollowCam::instance = s.follow;
    s.steering = GameObject::Create("Steering")->AddComponent<PlayerControl>();
    s.steering->setEnabled(false);
    PlayerControl::instance = s.steering;

    GameObject* bank = GameObject::Create("Sound_Manager");
    s.audio = bank->AddComponent<Sound_Manager>();
    s.audio->setEnabled(false);
    s.audio->BG_Sound = GameObject::Create("music", bank->transform())->AddComponent<AudioSource>();
    // Must differ from zero, or the later check that a match mutes the music would pass without
    // the controller doing anything.
    s.audio->BG_Sound->volume = 0.2f;
    s.audio->Harvest_Engine = GameObject::Create("engine", bank->transform())->AddComponent<AudioSource>();
    s.audio->Harvest_Engine->clip = "match_test_engine";
    // Looping, so when a test finds the engine silent it was stopped and did not simply reach the
    // end of its clip.
    s.audio->Harvest_Engine->loop = true;
    Sound_Manager::instance = s.audio;

    GameObject* g = GameObject::Create("GameManager");
    s.gm = g->AddComponent<GameManager>();
    GameManager& gm = *s.gm;
    for (int i = 0; i < 10; ++i) {
        gm.environment.emplace_back(inactive("Scenery" + std::to_string(i)));
    }
    gm.light = inactive("Light");
    gm.shadowLight = inactive("ShadowLight");
    gm.snowParticle = inactive("Snow");
    gm.rainParticle = inactive("Rain");
    gm.dustParticle = inactive("Dust");
    gm.Obstacles = {"match_test_obstacle"};
    // Obstacle points have negative z and spawn points positive z, so an obstacle can't be
    // mistaken for a vehicle's place.
    gm.obstaclePos1 = pointSet("ob1_", 4, -100);
    gm.obstaclePos2 = pointSet("ob2_", 4, -110);
    gm.obstaclePos3 = pointSet("ob3_", 4, -120);
    gm.obstaclePos4 = pointSet("ob4_", 4, -130);
    gm.spawnPos1 = pointSet("sp1_", o.spawnPoints, 100);
    gm.spawnPos2 = pointSet("sp2_", o.spawnPoints, 110);
    gm.spawnPos3 = pointSet("sp3_", o.spawnPoints, 120);
    gm.spawnPos4 = pointSet("sp4_", o.spawnPoints, 130);
    gm.playerPrefeb = {"match_test_player"};
    // These names must match the ones registerTemplates uses; the position in the list is the
    // number that the template draw yields.
    for (int k = 0; k < kOpponentTemplates; ++k) {
        gm.aiPrefeb.push_back("match_test_ai_" + std::to_string(k));
    }
    GameObject* hud = GameObject::Create("GamePanel");
    gm.GamePanel = hud;
    s.timerText = GameObject::Create("Timer", hud->transform())->AddComponent<Text>();
    gm.timerText = s.timerText;
    s.timeBox = s.timerText->gameObject()->AddComponent<Animation>();
    s.timeBox->playAutomatically = false;
    s.timeBox->AddClip(AnimationClip::Pulse("tick", 0.5f, 0.2f));
    gm.timeBox = s.timeBox;
    gm.joyStickArea = GameObject::Create("JoyStick", hud->transform());
    for (int i = 0; i < 4; ++i) {
        GameObject* box = GameObject::Create("Box" + std::to_string(i), hud->transform());
        box->AddComponent<RectTransform>();
        // Hidden at first, because the first frame is expected to show one box for each vehicle in
        // the standings.
        box->SetActive(false);
        gm.collectionBoxes.emplace_back(box);
    }
    s.bar = GameObject::Create("LevelBar", hud->transform())->AddComponent<Image>();
    gm.LVL_Progressbar = s.bar;
    s.barText = GameObject::Create("LevelText", hud->transform())->AddComponent<Text>();
    gm.LVL_Progress_TXT = s.barText;
    gm.LVL_Target_Value = o.targets;
    return s;
}

// Runs frames of a quarter of a second, so a duration in seconds is four times as many steps. The
// value is exact in binary: four frames add up to precisely one second, and the tests can name the
// very frame on which something happens.
class MatchTest : public match_test::MatchTestBase {
protected:
    MatchTest() : MatchTestBase(0.25f) {}

    void SetUp() override {
        registerTemplates();
        AudioClips::Register("match_test_engine", 2.0f);
    }
    void TearDown() override {
        MatchTestBase::TearDown();
        // The memory figure and the quality preset are process-wide and would otherwise carry over
        // into the next test.
        Device::clearMemoryOverride();
        QualitySettings::reset();
    }

    // Steps until the clock ticks once (it ticks every 4 frames); false when it no longer ticks.
    bool tick(const MatchScene& s) {
        const int before = s.gm->remainingTime();
        // Eight frames are two clock periods, so a running clock is sure to change within them and
        // a stopped one yields false instead of stepping on forever.
        return runner.stepUntil([&] { return s.gm->remainingTime() != before; }, 8);
    }
};

TEST_F(MatchTest, CreationPicksSceneryAndQualityByMemory) {
    struct Case {
        int memoryMb;
        int preset;
        bool light;
        bool shadowLight;
    };
    // 2048 MB still counts as a small device and 2049 MB does not, so the first two cases pin the
    // boundary from both sides. The small side gets preset 0 with the plain light, the large side
    // preset 2 with the shadow light.
    for (const Case& c :
         {Case{2048, 0, true, false}, Case{2049, 2, false, true}, Case{512, 0, true, false}}) {
        SCOPED_TRACE(c.memoryMb);
        MatchOptions o;
        o.level = 4;
        o.memoryMb = c.memoryMb;
        MatchScene s = buildMatch(o);
        EXPECT_EQ(GameManager::instance.get(), s.gm);
        EXPECT_EQ(s.gm->lvlIndex, 4);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.preset);
        EXPECT_EQ(s.gm->light->activeSelf(), c.light);
        EXPECT_EQ(s.gm->shadowLight->activeSelf(), c.shadowLight);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(s.gm->environment[static_cast<std::size_t>(i)]->activeSelf(), i == 4);
        }
        // Clears the scene before the next case builds its own; the pointers in s are dead from
        // here on.
        runner.engine().reset();
    }
}

TEST_F(MatchTest, StoredLevelOutsideTheGamePlaysTheFirst) {
    // The controller is added on its own, outside a construction scope and with no scene fields,
    // so creation has to cope with empty lists as well as with a level that doesn't exist. Its
    // result can be read as soon as AddComponent returns.
    SaveStore::SetInt("Current_Level", 42);
    GameManager* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(gm->lvlIndex, 0);
    EXPECT_EQ(log.count("Current_Level 42 is not a level"), 1);
}

TEST_F(MatchTest, FirstFrameSetsUpStandingsTargetsAudioAndProgress) {
    MatchOptions o;
    o.level = 2;
    MatchScene s = buildMatch(o);
    runner.step();
    GameManager& gm = *s.gm;

    // Level 2 has three opponents, so the standings hold four entries with the player in first
    // place. Before anyone has scored they keep slot order, each tied to the box of the same
    // number.
    EXPECT_EQ(gm.opponentCount(), 3);
    EXPECT_EQ(gm.states, std::vector<float>(4, 0.0f));
    ASSERT_EQ(gm.sortedStates.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const States& st = gm.sortedStates[static_cast<std::size_t>(i)];
        EXPECT_EQ(st.index, i);
        EXPECT_EQ(st.value, 0.0f);
        EXPECT_EQ(st.box.get(),
                  gm.collectionBoxes[static_cast<std::size_t>(i)]->GetComponent<RectTransform>());
        EXPECT_TRUE(gm.collectionBoxes[static_cast<std::size_t>(i)]->activeSelf());
    }
    EXPECT_EQ(gm.playerCollection, (std::vector<int>{0, 0}));
    EXPECT_EQ(gm.totalTarget, 5.0f);
    EXPECT_EQ(gm.LVL_Target, 50.0f);
    EXPECT_EQ(gm.LVL_CurrentStone, 0.0f);
    EXPECT_EQ(gm.CHK_GAME_OVER, 0);
    EXPECT_EQ(s.audio->BG_Sound->volume, 0.0f) << "no music during a match";
    EXPECT_TRUE(s.audio->Harvest_Engine->isPlaying());

    // The follow camera looks at the vehicle's first child; the steering sees through the main camera.
    ASSERT_TRUE(gm.player);
    EXPECT_EQ(s.follow->targetTransform.get(), gm.player->transform()->GetChild(0));
    EXPECT_EQ(s.steering->cameraTransform.get(), s.camera->transform());

    // The bar shows pickups over target, 12 / 50 = 0.24. It is refreshed per frame, so the new
    // value needs one step to appear.
    gm.LVL_CurrentStone = 12;
    runner.step();
    EXPECT_FLOAT_EQ(s.bar->fillAmount(), 0.24f);
    EXPECT_EQ(s.barText->text(), "12/50");

    // Level 2 turns the rain on one second after the start.
    runner.step(2);
    EXPECT_FALSE(gm.rainParticle->activeSelf());
    runner.step();
    EXPECT_TRUE(gm.rainParticle->activeSelf());
    EXPECT_FALSE(gm.snowParticle->activeSelf());
}

// A table with fewer than ten entries is completed, not rejected: the three given values stay, and
// the missing ones are computed from the catalogue for every level, not just for the one being
// played.
TEST_F(MatchTest, ShortTargetTableIsFilledFromTheCatalogue) {
    MatchOptions o;
    o.level = 5;
    o.targets = {60, 70, 80};
    MatchScene s = buildMatch(o);
    runner.step();
    EXPECT_EQ(log.count("LVL_Target_Value has 3 entries"), 1);
    // Targets 2 + 3 loads of 51 pickups each.
    EXPECT_EQ(s.gm->LVL_Target, 255.0f);
    ASSERT_EQ(s.gm->LVL_Target_Value.size(), 10u);
    EXPECT_EQ(s.gm->LVL_Target_Value[0], 60.0f);
    EXPECT_EQ(s.gm->LVL_Target_Value[9], 255.0f);
}

// Follows one match from 75 seconds to the time-out. The clock counts down to 0 and the match is
// still on; it takes one more tick, to -1, to end it, so a level of n seconds runs for n + 1
// ticks.
TEST_F(MatchTest, ClockTicksEverySecondAndTimesOut) {
    MatchScene s = buildMatch({});
    runner.step();
    EXPECT_EQ(s.gm->remainingTime(), 75);
    runner.step(3);
    EXPECT_EQ(s.gm->remainingTime(), 75) << "first tick 1 s after the start";
    runner.step();
    EXPECT_EQ(s.gm->remainingTime(), 74);
    EXPECT_EQ(s.timerText->text(), "01:14");

    // Ticks 2 to 64 leave 75 - 64 = 11 seconds, the last value shown in the normal colour. The
    // 65th reaches 10, which turns the text red and starts the box's animation.
    for (int t = 2; t <= 64; ++t) {
        ASSERT_TRUE(tick(s));
    }
    EXPECT_EQ(s.timerText->text(), "00:11");
    EXPECT_FALSE(s.timeBox->isPlaying());
    ASSERT_TRUE(tick(s));
    EXPECT_EQ(s.timerText->text(), "<color=red>00:10</color>");
    EXPECT_EQ(s.timerText->plainText(), "00:10");
    EXPECT_TRUE(s.timeBox->isPlaying());

    for (int t = 66; t <= 75; ++t) {
        ASSERT_TRUE(tick(s));
    }
    EXPECT_EQ(s.gm->remainingTime(), 0);
    EXPECT_EQ(s.timerText->text(), "<color=red>00:00</color>");
    EXPECT_FALSE(s.gm->matchOver());
    EXPECT_TRUE(s.gm->joyStickArea->activeSelf());

    // tick succeeds here because the remaining time still changes, from 0 to -1, although the text
    // isn't rewritten.
    ASSERT_TRUE(tick(s));  // the 76th
    EXPECT_TRUE(s.gm->matchOver());
    EXPECT_EQ(s.gm->CHK_GAME_OVER, 1);
    EXPECT_FALSE(s.gm->joyStickArea->activeSelf());
    EXPECT_FALSE(s.audio->Harvest_Engine->isPlaying());
    EXPECT_EQ(s.timerText->text(), "<color=red>00:00</color>") << "the clock text stays as it was";
    EXPECT_FALSE(tick(s)) << "the clock is stopped for good";
    EXPECT_EQ(log.count("CALLLL STOP...."), 0);
}

TEST_F(MatchTest, ClockShowsMinutesModuloAnHour) {
    struct Case {
        int lvlTime;
        const char* firstTick;
    };
    // The text is written after the first tick, so each case shows one second less than its
    // length. 3606 becomes 3605, which is 60 minutes and 5 seconds, and the 60 wraps to 00; 3666
    // becomes 61:05 and shows 01:05.
    for (const Case& c : {Case{3606, "00:05"}, Case{3666, "01:05"}, Case{3600, "59:59"}, Case{12, "00:11"}}) {
        SCOPED_TRACE(c.lvlTime);
        MatchOptions o;
        o.lvlTime = c.lvlTime;
        MatchScene s = buildMatch(o);
        runner.step();
        ASSERT_TRUE(tick(s));
        EXPECT_EQ(s.timerText->plainText(), c.firstTick);
        runner.engine().reset();
    }
}

// Reaching the target sets nothing off by itself; the clock's tick notices it. When time is left,
// that tick logs the stop and trims the pickups to the target, 60 to 50. When the same tick is
// also the time-out, neither happens and the 60 stay.
TEST_F(MatchTest, TargetReachedEndsAtTheNextTickOnce) {
    struct Case {
        const char* name;
        int lvlTime;
        int ticksBefore;  // ticks before the target is reached
        bool callsStop;   // false when that tick is also the time-out
    };
    // In the second case three ticks bring a 3-second level to 0, so the tick that follows is both
    // the time-out and the first one to see the target reached.
    for (const Case& c : {Case{"with time left", 75, 10, true}, Case{"at the time-out", 3, 3, false}}) {
        SCOPED_TRACE(c.name);
        // The counts below are per case, so lines logged by the previous case must go.
        log.lines.clear();
        MatchOptions o;
        o.lvlTime = c.lvlTime;
        MatchScene s = buildMatch(o);
        runner.step();
        for (int t = 0; t < c.ticksBefore; ++t) {
            ASSERT_TRUE(tick(s));
        }
        s.gm->LVL_CurrentStone = 60;  // past the target of 50
        runner.step(3);
        EXPECT_FALSE(s.gm->matchOver()) << "only the tick ends the match";
        ASSERT_TRUE(tick(s));
        EXPECT_TRUE(s.gm->matchOver());
        EXPECT_EQ(s.gm->CHK_GAME_OVER, 1);
        EXPECT_FALSE(s.gm->joyStickArea->activeSelf());
        EXPECT_EQ(log.count("CALLLL STOP...."), c.callsStop ? 1 : 0);
        EXPECT_EQ(s.gm->LVL_CurrentStone, c.callsStop ? 50.0f : 60.0f);
        EXPECT_FALSE(tick(s));
        runner.engine().reset();
    }
}

TEST_F(MatchTest, PlayerCrashHaltsTheMatch) {
    MatchScene s = buildMatch({});
    runner.step();
    ASSERT_TRUE(tick(s));
    // Takes effect within the call, without a frame in between: the match flag is set, the panel
    // hidden and the engine stopped. The clock then stays at 74, where its single tick left it.
    s.gm->playerCrash();
    EXPECT_EQ(s.gm->CHK_GAME_OVER, 1);
    EXPECT_FALSE(s.gm->GamePanel->activeSelf());
    EXPECT_FALSE(s.audio->Harvest_Engine->isPlaying());
    EXPECT_FALSE(tick(s));
    EXPECT_EQ(s.gm->remainingTime(), 74);
}

// Walks the spawn branches by script: obstacles first, then the player's point, its turn, the opponents'
// start point and their templates; the opponents' turns are drawn a frame later, when they appear.
TEST_F(MatchTest, SpawnDrawsSkipThePlayersPointAndWrap) {
    ScriptedRandom script;
    // The first value is the number of obstacles and the second the first point. Then come three
    // pairs, one per obstacle, whose second value is the step to the next point.
    script.pushInts({3, 0, 0, 1, 0, 1, 0, 1});  // 3 obstacles from point 0
    script.pushInts({2, 90, 0});                // player on point 2, heading draw 90; opponents after 0
    // Template numbers count from 0 and ids from 1, so these draws give the ids 5, 1 and 3
    // expected below.
    script.pushInts({4, 0, 2});                 // templates
    script.pushInts({0, 0, 0});                 // opponents' turns
    MatchOptions o;
    o.level = 2;
    // With four points and four vehicles every point is taken, so the search for free ones has to
    // pass the player's point and wrap past the end.
    o.spawnPoints = 4;
    MatchScene s = buildMatch(o);
    // The first frame places the player and the second brings the opponents, so the slots are
    // complete only after both.
    runner.step(2);

    const auto& points = s.gm->spawnPos3;
    const auto& slots = s.gm->vehicles();
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(s.gm->player->transform()->position(), points[2]->position());
    // Facing into the field: the draw folds into 170 to 190 degrees, 170 + 90 % 21.
    EXPECT_NEAR(s.gm->player->transform()->eulerAngles().y, 176.0f, 1e-3f);
    EXPECT_EQ(slots[0]->gameObject(), s.gm->player.get());
    // From 0: point 1, then 3 (2 is the player's), then past the end to 0.
    const int expectedPoint[] = {1, 3, 0};
    const int expectedTractorId[] = {5, 1, 3};
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        TractorMovement* m = slots[static_cast<std::size_t>(slot)].get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->transform()->position(),
                  points[static_cast<std::size_t>(expectedPoint[slot - 1])]->position());
        EXPECT_EQ(m->tractorIndex, slot);
        EXPECT_EQ(m->tractorId, expectedTractorId[slot - 1]);
        EXPECT_EQ(m->speed, kPlayerSpeed - 1);
    }
    // Template draws: among the first min(12, L + 3) = 5.
    const auto& ranges = script.intRanges();
    // Eight obstacle draws, three for the player and the opponents' start, three templates and
    // three turns make 17. The checks below index into that order, so an added or moved draw
    // shifts them all.
    ASSERT_GE(ranges.size(), 17u);
    // The upper bound of a range is excluded, so this gives 3 to 5 obstacles.
    EXPECT_EQ(ranges[0], std::make_pair(3, 6));
    EXPECT_EQ(ranges[3], std::make_pair(1, 2)) << "the obstacle run steps by a draw that is always 1";
    // Starts at 1, which keeps the player off the first of the four points.
    EXPECT_EQ(ranges[8], std::make_pair(1, 4));
    EXPECT_EQ(ranges[9], std::make_pair(0, 360));
    for (std::size_t i = 11; i < 14; ++i) {
        EXPECT_EQ(ranges[i], std::make_pair(0, 5));
    }
    // The obstacles stand on consecutive points, as children of the controller.
    int obstacles = 0;
    for (Transform* child : s.gm->transform()->children()) {
        obstacles += child->gameObject()->CompareTag("Obstacle") ? 1 : 0;
    }
    EXPECT_EQ(obstacles, 3);
}

// Where the scripted test fixes one path, this one sweeps 25 seeds on each of the ten levels and
// checks the rules that must hold for every outcome: a separate spawn point for each vehicle and
// no template beyond the level's allowance.
TEST_F(MatchTest, SpawnKeepsVehiclesApartOnEveryLevel) {
    // The spawn set each level uses, counted from 0 as in MatchScene::sets. Levels 3, 4, 6 and 8
    // share the last one.
    const int kSpawnSetOfLevel[10] = {0, 1, 2, 3, 3, 2, 3, 2, 3, 2};
    for (int level = 0; level < 10; ++level) {
        for (int seed = 0; seed < 25; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            // Levels stay below 31, so every pair of level and seed starts the generator from a
            // different number.
            Random::InitState(seed * 31 + level);
            ScriptedRandom watch;  // answers nothing, records the ranges
            MatchOptions o;
            o.level = level;
            MatchScene s = buildMatch(o);
            runner.step(2);

            const int opponents = level < 2 ? 2 : 3;
            ASSERT_EQ(s.gm->opponentCount(), opponents);
            const auto& slots = s.gm->vehicles();
            ASSERT_EQ(slots.size(), static_cast<std::size_t>(opponents + 1));
            const auto& points = s.sets(kSpawnSetOfLevel[level]);
            // Finds the spawn point a vehicle stands on by exact comparison, or -1 when it stands
            // on none. The -1 is counted below, since a single stray vehicle would not show up as
            // a duplicate.
            auto pointOf = [&](const TractorMovement* m) {
                for (std::size_t i = 0; i < points.size(); ++i) {
                    if (m->transform()->position() == points[i]->position()) {
                        return static_cast<int>(i);
                    }
                }
                return -1;
            };
            std::vector<int> taken;
            for (const auto& slot : slots) {
                ASSERT_TRUE(slot);
                taken.push_back(pointOf(slot.get()));
            }
            // Slot 0 is the player, and this has to be checked before the sort loses track of who
            // stands where.
            EXPECT_GT(taken[0], 0) << "never on the first point";
            std::sort(taken.begin(), taken.end());
            // Sorting puts equal point numbers next to each other, so finding no equal neighbours
            // means that no point was used twice.
            EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end())
                << "each on a point of its own";
            EXPECT_EQ(std::count(taken.begin(), taken.end(), -1), 0) << "every vehicle on a spawn point";

            const int allowed = std::min(kOpponentTemplates, level + 3);
            int templateDraws = 0;
            for (const auto& r : watch.intRanges()) {
                templateDraws += r == std::make_pair(0, allowed) ? 1 : 0;
            }
            // Only a lower bound, because another draw may happen to use the same range.
            EXPECT_GE(templateDraws, opponents);
            for (std::size_t i = 1; i < slots.size(); ++i) {
                EXPECT_LE(slots[i]->tractorId, allowed);
            }
            runner.engine().reset();
        }
    }
}

// A replacement lands on the point after the drawn one, wrapping at the end of the five: 4 gives
// 0, 1 gives 2 and 0 gives 1. The requested id 7 decides the vehicle, so no template is drawn.
TEST_F(MatchTest, CallSpawnReturnsTheSameKindIntoItsSlotTwoSecondsLater) {
    struct Case {
        int draw;
        int point;
    };
    for (const Case& c : {Case{4, 0}, Case{1, 2}, Case{0, 1}}) {
        SCOPED_TRACE(c.draw);
        MatchScene s = buildMatch({});
        runner.step(2);
        const auto& slots = s.gm->vehicles();
        ASSERT_EQ(slots.size(), 3u);
        Destroy(slots[2]->gameObject());
        // After this frame the slot's reference reads as empty, which is how the test later
        // recognises the new arrival.
        runner.step();
        ASSERT_FALSE(slots[2]);

        ScriptedRandom script;
        // Installed after the opening spawn, so the first recorded range belongs to the respawn.
        // The values are the point and the turn.
        script.pushInts({c.draw, 45});
        s.gm->CallSpawn(2, 7);
        // Seven frames are 1.75 s; the eighth completes the two seconds.
        runner.step(7);
        EXPECT_FALSE(slots[2]) << "not before 2 s";
        runner.step();
        ASSERT_TRUE(slots[2]);
        EXPECT_EQ(slots[2]->tractorId, 7);
        EXPECT_EQ(slots[2]->tractorIndex, 2);
        EXPECT_EQ(slots[2]->totalCollection, 0);
        EXPECT_EQ(slots[2]->transform()->position(),
                  s.gm->spawnPos1[static_cast<std::size_t>(c.point)]->position());
        EXPECT_EQ(script.intRanges().front(), std::make_pair(0, 5));
        runner.engine().reset();
    }
}

// The first list entry is the head and is never handed out; the rest join a queue. Each call
// serves a single opponent, and the turn moves on even when that opponent receives nothing.
TEST_F(MatchTest, DroppedCartsGoToOpponentsInTurn) {
    MatchOptions o;
    o.level = 3;
    MatchScene s = buildMatch(o);
    runner.step(2);
    const auto& slots = s.gm->vehicles();
    ASSERT_EQ(slots.size(), 4u);
    GameObject* head = GameObject::Create("head");
    GameObject* cart1 = GameObject::Create("cart1");
    GameObject* cart2 = GameObject::Create("cart2");
    GameObject* cart3 = GameObject::Create("cart3");

    s.gm->AddInList({head, cart1, cart2});
    EXPECT_EQ(slots[1]->target.get(), cart1);
    EXPECT_FALSE(slots[0]->target) << "the player never gets a target";

    Destroy(cart2);  // taken meanwhile: passed over
    runner.step();
    // It is the second opponent's turn. The queue holds the destroyed cart2 and then cart3, so the
    // dead entry is dropped and cart3 is given.
    s.gm->AddInList({head, cart3});
    EXPECT_EQ(slots[2]->target.get(), cart3);

    s.gm->AddInList({head});
    EXPECT_FALSE(slots[3]->target) << "nothing left to hand out";
    // The empty-handed third opponent has used up its turn, so this call is the first opponent's.
    // That one still has cart1, and cart4 stays queued. The next call passes the second opponent
    // for the same reason, and the one after it reaches the third, which gets cart4.
    s.gm->AddInList({head, GameObject::Create("cart4")});
    EXPECT_EQ(slots[1]->target.get(), cart1) << "an opponent with a living target receives nothing";
    s.gm->AddInList({head});
    EXPECT_EQ(slots[2]->target.get(), cart3);
    s.gm->AddInList({head});
    ASSERT_TRUE(slots[3]->target);
    EXPECT_EQ(slots[3]->target->name(), "cart4");
}

}  // namespace
