/*
 * Exercises a train's cutter: what it counts, plays, shows and destroys when it meets crops and
 * carts. The fixture supplies a match, a camera whose flag marks cutting, and the player's load;
 * sounds are added only where a test asks for them. cutterOn hangs a cutter on a train from
 * makeTrain and runs its first frame, after which touch and cut hand colliders straight to
 * OnTriggerEnter. Results are then read from the cutter, its train and the shared match, camera
 * and load. One test lets real physics contacts do the work instead, to have two cutters reach a
 * crop together.
 */
#include "game/vehicles/front_point.h"
#include "game/data/game_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/data/sound_manager.h"
#include "game/load/stone_collect_manager.h"
#include "game/match/game_manager.h"
#include "game/vehicles/carts.h"
#include "game/vehicles/food_index.h"
#include "game/vehicles/simple_follow_cam.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/vehicles/train_builder.h"

using vehicle_test::makeTrain;
using vehicle_test::Train;

namespace {

// A crop named with a higher number, such as 9 in the burst test, gets no stone.
constexpr int kLooks = 5;

// A stack of `slots` markers that makes stones of looks 1 to kLooks.
template <typename Stack>
Stack* makeStack(const std::string& name, int slots) {
    GameObject* g = GameObject::Create(name);
    auto* stack = g->AddComponent<Stack>();
    for (int i = 0; i < slots; ++i) {
        GameObject* slot = GameObject::Create("slot", g->transform());
        slot->transform()->setLocalPosition({0.1f * static_cast<float>(i), 0, 0});
        stack->OBJ_POS.emplace_back(slot);
    }
    // One template entry per look. The entries are alike because the tests count stones and do not
    // compare them.
    stack->Spawn_Prefeb.assign(kLooks, "TestStone");
    return stack;
}

class Harvester : public ::testing::Test {
protected:
    void SetUp() override {
        Templates::Register("TestStone", [] { return GameObject::Create("stone"); });
        AudioClips::Register("test_cut", 0.3f);
        match = vehicle_test::makeMatch();
        // Level index 2 is the one in force. Its target of 1000 lies far above the 102 crops cut
        // in the longest run, so the limit matters only in the test that lowers it to 3.
        match->LVL_Target_Value.assign(10, 1000.0f);
        match->lvlIndex = 2;
        // One count of completed loads for each crop kind, 0 to 3.
        match->playerCollection.assign(4, 0);
        match->totalPlants = 500;
        cam = GameObject::Create("camera")->AddComponent<SimpleFollowCam>();
        load = makeStack<Stone_Collect_Manager>("player load", 3);
    }

    // The audio service with the three sounds a cutter plays; it stays off, its sources run.
    void addAudio() {
        GameObject* off = GameObject::Create("audio");
        off->SetActive(false);
        audio = off->AddComponent<Sound_Manager>();
        Sound_Manager::instance = audio;
        // The sources sit on an active object of their own, since the service's object is
        // inactive. Whoever removes the service has to destroy this one as well.
        audioSources = GameObject::Create("sources");
        GameObject* sources = audioSources;
        for (Ref<AudioSource>* s : {&audio->Crop_Cutting, &audio->Cart_Collecting, &audio->LVL_Complete}) {
            AudioSource* source = sources->AddComponent<AudioSource>();
            source->clip = "test_cut";
            *s = source;
        }
    }

    // A cutter on the train's head, past its first frame.
    FrontPoint* cutterOn(const Train& t, StoneStack* display = nullptr) {
        GameObject* g = GameObject::Create("Cutter", t.head->transform());
        g->transform()->setLocalPosition({0, 0, 2});
        g->AddComponent<BoxCollider>()->setIsTrigger(true);
        auto* f = g->AddComponent<FrontPoint>();
        f->root = t.tm;
        // A null display casts to null, so a cutter made without one simply has none.
        f->AI_S_Collect_script = dynamic_cast<AI_Stone_Collect*>(display);
        // The cutter picks up the train's load capacity by the end of this step, so a test that
        // wants another capacity sets it on the train before calling cutterOn.
        runner.step();
        return f;
    }
    // The look goes into the object's name as a number, while the kind goes into FoodIndex. The
    // default place, 50 units behind the origin, keeps the crop clear of the trains, so it is cut
    // only when touch passes it on.
    Food_Index* crop(int look, int kind, Vector3 at = {0, 0, -50}) {
        GameObject* g = GameObject::Create(std::to_string(look));
        g->setTag("Food");
        g->setLayer(GameLayers::Food);
        g->transform()->setPosition(at);
        g->AddComponent<BoxCollider>()->setIsTrigger(true);
        auto* f = g->AddComponent<Food_Index>();
        f->FoodIndex = kind;
        f->color = Color::hex(0xD9661A);
        return f;
    }
    // Delivers the contact at once, without a physics step. The touched object must carry a
    // collider.
    static void touch(FrontPoint* f, Component* what) { f->OnTriggerEnter(*what->GetComponent<Collider>()); }
    // Makes a new crop for each cut, because a crop counts only once.
    void cut(FrontPoint* f, int look, int kind, int times = 1) {
        for (int i = 0; i < times; ++i) {
            touch(f, crop(look, kind));
        }
    }

    HeadlessRunner runner{0.02f};
    GameManager* match = nullptr;
    SimpleFollowCam* cam = nullptr;
    Stone_Collect_Manager* load = nullptr;
    Sound_Manager* audio = nullptr;
    GameObject* audioSources = nullptr;
};

TEST_F(Harvester, LoadCompletesOnTheCropPastCapacity) {
    Train t = makeTrain("Player", 2);
    t.tm->capasityOfNode = 50;
    FrontPoint* f = cutterOn(t);
    ASSERT_EQ(f->capasityOfNode, 50);
    // With a capacity of 50, crop 50 fills the counter but completes nothing. Crop 51 goes past
    // it, which adds a load and sets the counter to 0, so a load takes 51 crops and the second one
    // completes at 102.
    const struct {
        int crops;  // of kind 1, so far
        int count;
        int loads;
    } marks[] = {{50, 50, 0}, {51, 0, 1}, {101, 50, 1}, {102, 0, 2}};
    int done = 0;
    for (const auto& m : marks) {
        // The marks are running totals, so the passes cut 50, 1, 50 and 1 crops.
        cut(f, 3, 1, m.crops - done);
        done = m.crops;
        EXPECT_EQ(f->counters[1], m.count) << m.crops;
        EXPECT_EQ(match->playerCollection[1], m.loads) << m.crops;
    }
    EXPECT_EQ(f->counters[0], 0);
    // The running totals ignore loads: they count each crop and are not set back when a load
    // completes.
    EXPECT_EQ(t.tm->totalCollection, 102);
    EXPECT_EQ(match->LVL_CurrentStone, 102.0f);
    EXPECT_EQ(match->totalPlants, 500.0f - 102.0f);
    EXPECT_EQ(load->collected_Stone.size(), 102u);
}

TEST_F(Harvester, DroppedCartIsOneFullLoadOfItsKind) {
    addAudio();
    struct Case {
        const char* driver;
        int loadsForPlayer;
    };
    for (const Case& c : {Case{"Player", 1}, Case{"Opponent", 0}}) {
        SCOPED_TRACE(c.driver);
        match->playerCollection.assign(4, 0);
        Train t = makeTrain(c.driver, 1);
        FrontPoint* f = cutterOn(
            t, std::string(c.driver) == "Opponent" ? makeStack<AI_Stone_Collect>("display", 3) : nullptr);
        // A part-filled load of the same kind. It must still be 7 afterwards, since the cart is
        // credited as a whole load and not added crop by crop.
        f->counters[2] = 7;
        GameObject* cart = GameObject::Create("cart");
        cart->setTag("Node");
        cart->AddComponent<BoxCollider>()->setIsTrigger(true);
        Carts* link = cart->AddComponent<Carts>();
        link->FoodIndex = 2;
        touch(f, link);
        touch(f, link);  // the same contact again in this step
        EXPECT_TRUE(link->isDetected);
        EXPECT_TRUE(cart->destroyQueued());
        // One capacity and not two, although the cart was touched twice: the first touch marks it
        // as detected.
        EXPECT_EQ(t.tm->totalCollection, f->capasityOfNode);
        EXPECT_EQ(f->counters[2], 7);
        EXPECT_EQ(match->playerCollection[2], c.loadsForPlayer);
        // Carts do not count towards the level target, only cut crops do.
        EXPECT_EQ(match->LVL_CurrentStone, 0.0f);
        EXPECT_TRUE(audio->Cart_Collecting->isPlaying());
        // Both drivers' trains are built at the same place, so the first has to be gone before the
        // second arrives.
        Destroy(t.root);
        runner.step();
    }
}

TEST_F(Harvester, OnlyLooseCartsArePickedUp) {
    Train t = makeTrain("Player", 1);
    FrontPoint* f = cutterOn(t);
    Train other = makeTrain("Opponent", 1, {20, 0, 0});
    struct Case {
        const char* tag;
        bool loose;
        bool taken;
    };
    const Case cases[] = {{"Node", true, true},
                          {"BodyPart", true, true},
                          {"BodyPart", false, false},
                          {"Untagged", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.loose ? " loose" : " hitched"));
        // Having a parent is what makes a cart hitched; here it hangs on the other train's root.
        GameObject* cart = GameObject::Create("cart", c.loose ? nullptr : other.root->transform());
        cart->setTag(c.tag);
        cart->AddComponent<BoxCollider>()->setIsTrigger(true);
        Carts* link = cart->AddComponent<Carts>();
        // The same train serves all four cases, so each is judged by the change in its total.
        const int before = t.tm->totalCollection;
        touch(f, link);
        EXPECT_EQ(link->isDetected, c.taken);
        EXPECT_EQ(cart->destroyQueued(), c.taken);
        EXPECT_EQ(t.tm->totalCollection - before, c.taken ? f->capasityOfNode : 0);
    }
}

TEST_F(Harvester, LevelsUpWhenALoadCompletesAtTheCartCount) {
    addAudio();
    Train t = makeTrain("Player", 5);
    // The first crop brings the counter to 1 and the second goes past it, so two crops make a
    // load.
    t.tm->capasityOfNode = 1;
    GameObject* bar = GameObject::Create("level bar");
    auto* slider = bar->AddComponent<Slider>();
    GameObject* label = GameObject::Create("level up");
    auto* text = label->AddComponent<Text>();
    // Built by hand and not with cutterOn, because the bar and the label must be set before the
    // cutter's first frame, which hides the bar.
    GameObject* cutter = GameObject::Create("Cutter", t.head->transform());
    auto* f = cutter->AddComponent<FrontPoint>();
    f->root = t.tm;
    f->levelSlider = slider;
    f->levelUpText = text;
    runner.step();
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_FLOAT_EQ(cutter->transform()->localScale().x, 1.25f);

    cut(f, 1, 0, 2);  // the second crop completes a load with 5 carts
    EXPECT_EQ(text->text(), "LEVEL UP");
    EXPECT_EQ(f->LevelNo, 2);
    // The first threshold is 5 carts. Reaching level 2 adds 5 times 2, giving 15.
    EXPECT_EQ(f->capasityOfLevel, 15);
    EXPECT_FLOAT_EQ(cutter->transform()->localScale().x, 1.28f);
    // The bar now runs from the threshold just passed to the next one, so it starts at its left
    // end.
    EXPECT_EQ(slider->minValue(), 5.0f);
    EXPECT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(slider->maxValue(), 15.0f);
    EXPECT_TRUE(audio->LVL_Complete->isPlaying());
    // The two waits, 2.9 s and then 0.2 s, bracket the label's three seconds.
    runner.stepSeconds(2.9f);
    EXPECT_EQ(text->text(), "LEVEL UP");
    runner.stepSeconds(0.2f);
    EXPECT_EQ(text->text(), "");

    // A load at any other cart count only moves the bar.
    cut(f, 1, 0, 2);
    // Five carts no longer match the threshold, which is now 15.
    EXPECT_EQ(f->LevelNo, 2);
    EXPECT_EQ(slider->value(), 5.0f);

    // Each step adds five times the new level: 15 -> 30 -> 50 -> 75.
    const struct {
        int carts;
        int next;
    } steps[] = {{15, 30}, {30, 50}, {50, 75}};
    for (const auto& s : steps) {
        // The list holds one entry more than the number of carts. The added entries are empty, as
        // only the size matters here.
        t.tm->BodyParts.resize(static_cast<std::size_t>(s.carts) + 1);
        const int level = f->LevelNo;
        cut(f, 1, 0, 2);
        EXPECT_EQ(f->LevelNo, level + 1);
        EXPECT_EQ(f->capasityOfLevel, s.next);
        EXPECT_EQ(slider->maxValue(), static_cast<float>(s.next));
    }

    // A crash hides the head before the label's own timer clears it: it must not come back with the head.
    EXPECT_EQ(text->text(), "LEVEL UP");
    // Set by hand, so the check below does not depend on how long ago the last cut was.
    cam->IS_STONE_MINE = true;
    // Switching the head off also switches off the cutter below it, which must clear the label and
    // the flag at once: no step runs before the checks.
    t.head->SetActive(false);
    EXPECT_EQ(text->text(), "");
    EXPECT_FALSE(cam->IS_STONE_MINE);
}

TEST_F(Harvester, PickupsStopAtTheLevelTarget) {
    match->LVL_Target_Value[2] = 3;
    Train t = makeTrain("Player", 1);
    FrontPoint* f = cutterOn(t);
    // Six crops against a target of 3: the level count stops at 3, while the train's total and the
    // visible load go on to 6.
    cut(f, 2, 0, 6);
    EXPECT_EQ(match->LVL_CurrentStone, 3.0f);
    EXPECT_EQ(t.tm->totalCollection, 6);
    EXPECT_EQ(load->collected_Stone.size(), 6u);
}

TEST_F(Harvester, OnlyThePlayersCutterWorksForThePlayer) {
    addAudio();
    struct Case {
        const char* what;
        const char* driver;
        bool display;
        bool forPlayer;
    };
    // The last case is the telling one: an opponent without a display must not fall back on the
    // player's load, sound or camera flag.
    const Case cases[] = {
        {"player", "Player", false, true},
        {"opponent", "Opponent", true, false},
        {"opponent missing its display", "Opponent", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match->LVL_CurrentStone = 0;
        cam->IS_STONE_MINE = false;
        audio->Crop_Cutting->Stop();
        // The player's load is shared by the cases and keeps its stones, so only the growth is
        // compared.
        const std::size_t stonesBefore = load->collected_Stone.size();
        Train t = makeTrain(c.driver, 1);
        AI_Stone_Collect* display = c.display ? makeStack<AI_Stone_Collect>("display", 3) : nullptr;
        FrontPoint* f = cutterOn(t, display);
        // The choice follows the driver and not the display, so it holds for both opponents.
        EXPECT_EQ(f->opponentPath(), !c.forPlayer);
        cut(f, 4, 0);
        EXPECT_EQ(t.tm->totalCollection, 1);
        EXPECT_EQ(match->LVL_CurrentStone, c.forPlayer ? 1.0f : 0.0f);
        EXPECT_EQ(cam->IS_STONE_MINE, c.forPlayer);
        EXPECT_EQ(audio->Crop_Cutting->isPlaying(), c.forPlayer);
        EXPECT_EQ(load->collected_Stone.size() - stonesBefore, c.forPlayer ? 1u : 0u);
        if (display) {
            EXPECT_EQ(display->collected_Stone.size(), 1u);
        }
        Destroy(t.root);
        // One second outlasts both the 0.3 s sound and the half-second flag delay, so neither runs
        // on into the next case.
        runner.stepSeconds(1);
    }
}

TEST_F(Harvester, CuttingFlagDropsHalfASecondAfterTheLastCutOnceTheSoundIsOver) {
    struct Case {
        const char* what;
        bool audio;
        float clip;
    };
    const Case cases[] = {
        {"cutting sound shorter than the delay", true, 0.3f},
        {"cutting sound longer than the delay", true, 1.2f},
        {"no audio service", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.audio) {
            // Registering the name again gives the clip this case's length.
            AudioClips::Register("test_cut", c.clip);
            addAudio();
        }
        Train t = makeTrain("Player", 1);
        FrontPoint* f = cutterOn(t);
        // Cuts every 0.2 s for a second hold the flag up throughout.
        for (int i = 0; i < 5; ++i) {
            // The gap of 0.2 s is shorter than the half-second delay, so each cut has to push the
            // moment the flag drops further back.
            cut(f, 1, 0);
            runner.stepSeconds(0.2f);
            EXPECT_TRUE(cam->IS_STONE_MINE) << i;
        }
        // The last cut was 0.2 s ago.
        const float down = std::max(0.5f, c.clip) - 0.2f;
        runner.stepSeconds(down - 0.1f);
        EXPECT_TRUE(cam->IS_STONE_MINE);
        runner.stepSeconds(0.2f);
        EXPECT_FALSE(cam->IS_STONE_MINE);
        Destroy(t.root);
        // The last case needs the service gone, and the cleared pointer keeps this block from
        // destroying it twice.
        if (audio) {
            Destroy(audio->gameObject());
            Destroy(audioSources);
            audio = nullptr;
        }
        runner.step();
    }
}

TEST_F(Harvester, CropTouchedByTwoCuttersAtOnceCountsOnce) {
    // Two trains whose cutters (and one head) overlap the same crop in the same physics step.
    Train mine = makeTrain("Player", 1, {0, 0, 0});
    Train theirs = makeTrain("Opponent", 1, {0.5f, 0, 0});
    FrontPoint* a = cutterOn(mine);
    FrontPoint* b = cutterOn(theirs, makeStack<AI_Stone_Collect>("display", 3));
    for (const Train* t : {&mine, &theirs}) {
        // Kinematic bodies are not pushed apart, so the heads stay half a unit from each other.
        t->head->GetComponent<Rigidbody>()->isKinematic = true;
    }
    // Halfway between the two cutters, which sit 2 units ahead of their heads at x 0 and 0.5.
    Ref<Food_Index> piece = crop(1, 0, {0.25f, 0, 2});
    runner.step();
    runner.step();
    EXPECT_FALSE(piece);
    // Either cutter may get the crop first, so only the sum is fixed.
    EXPECT_EQ(a->root->totalCollection + b->root->totalCollection, 1);
    EXPECT_EQ(match->totalPlants, 499.0f);
}

TEST_F(Harvester, CutBurstsInTheCropsColourAndShape) {
    Train t = makeTrain("Player", 1);
    GameObject* fx = GameObject::Create("fx");
    auto* bits = fx->AddComponent<ParticleSystem>();
    // Without this the system would emit by itself and spoil the particle counts.
    bits->main.playOnAwake = false;
    bits->main.startLifetime = 1.0f;
    bits->shape.shapeType = ParticleSystemShapeType::Mesh;
    auto* dust = GameObject::Create("dust")->AddComponent<ParticleSystem>();
    auto* spray = GameObject::Create("spray")->AddComponent<ParticleSystem>();
    spray->main.playOnAwake = false;
    spray->main.loop = false;
    // Built by hand so that the effects are in place before the first frame.
    GameObject* cutter = GameObject::Create("Cutter", t.head->transform());
    auto* f = cutter->AddComponent<FrontPoint>();
    f->root = t.tm;
    f->ps = bits;
    f->ps2 = dust;
    f->ps3 = spray;
    // Looks count from 1, so look 2 takes the second entry.
    f->stoneobj = {"mesh_1", "mesh_2"};
    runner.step();

    Food_Index* piece = crop(2, 0);
    piece->color = Color::hex(0xD93A2B);
    touch(f, piece);
    EXPECT_EQ(bits->particleCount(), FrontPoint::kBurstParticles);
    for (const Particle& p : bits->particles()) {
        EXPECT_EQ(p.startColor, piece->color);
    }
    EXPECT_EQ(dust->main.startColor, piece->color);
    EXPECT_EQ(bits->shape.mesh, "mesh_2");
    EXPECT_EQ(dust->shape.mesh, "mesh_2");
    EXPECT_TRUE(spray->isPlaying());

    // A look beyond the shapes keeps the last shape; a misnamed crop is still cut, with one warning.
    LogCapture log;
    cut(f, 9, 0);
    EXPECT_EQ(bits->shape.mesh, "mesh_2");
    for (int i = 0; i < 3; ++i) {
        Food_Index* odd = crop(1, 0);
        odd->gameObject()->setName("wheat");
        touch(f, odd);
    }
    // Five bursts: the first crop, the one of look 9 and three misnamed ones. No step runs between
    // the cuts, so no particle has died yet.
    EXPECT_EQ(bits->particleCount(), 5 * FrontPoint::kBurstParticles);
    EXPECT_EQ(t.tm->totalCollection, 5);
    EXPECT_EQ(load->collected_Stone.size(), 1u);  // looks 1 to 5 only, and never for a misnamed crop
    int warnings = 0;
    // Counts the lines that name the crop. Three such crops were cut, but only the first may log.
    for (const std::string& line : log.lines) {
        warnings += line.find("wheat") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);
}

}  // namespace
