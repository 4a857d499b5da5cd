// Scene decorations on the real engine clock: flipbooks, blinking, billboards, particle colour followers,
// bystanders, the decor car and opponents' names.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/animation.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/widgets/ai_player_name_random.h"
#include "game/widgets/character_controller.h"
#include "game/widgets/decor_random.h"
#include "game/widgets/gif_anim.h"
#include "game/widgets/image_open_close.h"
#include "game/widgets/level_bar.h"
#include "game/widgets/move_car.h"
#include "game/widgets/set_color_menuly.h"
#include "tests/support/headless_runner.h"

namespace {

// A power of two, so frame times add up without rounding: 64 frames are exactly half a second.
constexpr float kFrame = 1.0f / 128.0f;

// --- flipbooks ---------------------------------------------------------------------------------------------

struct PageChange {
    // Game time just after the frame in which the new picture was first seen.
    float time;
    std::string texture;
};

class Flipbook : public ::testing::Test {
protected:
    GIF_Anim* make(std::vector<std::string> pages) {
        ConstructionScope scope;
        GameObject* g = GameObject::Create("flipbook");
        // Each call points the fixture at the newest picture, so a test that makes a second book
        // watches that one from then on.
        picture = g->AddComponent<RawImage>();
        picture->texture = "cover";
        GIF_Anim* book = g->AddComponent<GIF_Anim>();
        book->All_Anim_img = std::move(pages);
        return book;
    }
    // Steps `seconds` and records every change of the picture.
    std::vector<PageChange> watch(float seconds) {
        std::vector<PageChange> out;
        std::string shown = picture->texture;
        const float until = Time::time() + seconds;
        // The loop runs on game time, which a time scale of 0 would hold still for good. The
        // paused test therefore steps a fixed number of frames instead.
        while (Time::time() < until) {
            runner.step();
            // Only a different name counts as a change, so a tick that leaves the picture as it
            // was adds no entry.
            if (picture->texture != shown) {
                shown = picture->texture;
                out.push_back({Time::time(), shown});
            }
        }
        return out;
    }
    HeadlessRunner runner{kFrame};
    RawImage* picture = nullptr;
};

TEST_F(Flipbook, PagesTurnEveryStepAndTheLastOneHoldsForTwo) {
    make({"f0", "f1", "f2", "f3"});
    const float start = Time::time();
    // A wait of 0.05 s is 6.4 frames and so ends on the seventh, about 0.055 s. A round of four
    // pages has five ticks, the last one empty, so the third f0 comes on tick 11 at about 0.60 s
    // and the next page falls outside the window.
    const std::vector<PageChange> changes = watch(0.62f);
    std::vector<std::string> order;
    for (const PageChange& c : changes) {
        order.push_back(c.texture);
    }
    ASSERT_EQ(order, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f0", "f1", "f2", "f3", "f0"}));
    // Each wait is 0.05 s of game time, ending at the first frame past it.
    float last = start;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const float gap = changes[i].time - last;
        // The first f0 follows the start after a single wait; a later f0 also has the empty tick
        // before it, which doubles its gap.
        const float pages = changes[i].texture == "f0" && i > 0 ? 2.0f : 1.0f;  // the empty tick before f0
        EXPECT_GE(gap, pages * GIF_Anim::kPageSeconds - 1e-4f) << i;
        EXPECT_LE(gap, pages * (GIF_Anim::kPageSeconds + kFrame) + 1e-4f) << i;
        last = changes[i].time;
    }
}

TEST_F(Flipbook, ShowingItAgainRestartsAtTheFirstPageAndReEnablingDoesNotDoubleTheSpeed) {
    GIF_Anim* book = make({"f0", "f1", "f2", "f3"});
    watch(0.16f);
    ASSERT_EQ(picture->texture, "f2");
    book->gameObject()->SetActive(false);
    runner.step(20);
    EXPECT_EQ(picture->texture, "f2") << "an inactive flipbook stands still";
    book->gameObject()->SetActive(true);
    // The page counter goes back as soon as the object is shown, before a frame has run, while the
    // picture keeps f2 until the first wait is over.
    EXPECT_EQ(book->nextPage(), 0);
    std::vector<PageChange> changes = watch(0.11f);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].texture, "f0");
    EXPECT_EQ(changes[1].texture, "f1");

    // Switching off must end the running page routine. If it survived, two routines would turn
    // pages side by side and the 0.26 s below, long enough for four waits, would show more than
    // four changes.
    book->setEnabled(false);
    book->setEnabled(true);
    changes = watch(0.26f);
    EXPECT_EQ(changes.size(), 4u) << "one page per step after the component was switched off and on";
    EXPECT_EQ(changes.front().texture, "f0");
}

TEST_F(Flipbook, AnEmptyBookAndAPausedGameLeaveThePictureAlone) {
    make({});
    // About nine page waits pass here, so an empty book has had ample chance to touch the picture.
    watch(0.5f);
    EXPECT_EQ(picture->texture, "cover");

    make({"f0", "f1"});
    Time::setTimeScale(0);
    // Half a second of frames, but no game time, so not even the first page wait ends.
    runner.step(64);
    EXPECT_EQ(picture->texture, "cover");
    Time::setTimeScale(1);
}

// --- blinking ----------------------------------------------------------------------------------------------

TEST(Blink, AlphaIsATriangleWaveBetweenHalfAndOneWithAPeriodOfOneSecond) {
    struct Case {
        float time;
        float alpha;
    };
    // Alpha is 0.5 plus the phase in the first half of each second and 1.5 minus the phase in the
    // second half. For example, 12.1 s has phase 0.1 and gives 0.6, and 0.75 s gives 0.75 on the
    // way down.
    for (const Case c : {Case{0, 0.5f},
                         {0.25f, 0.75f},
                         {0.5f, 1.0f},
                         {0.75f, 0.75f},
                         {1.0f, 0.5f},
                         {1.5f, 1.0f},
                         {12.1f, 0.6f}}) {
        EXPECT_NEAR(Image_Open_Close::alphaAt(c.time), c.alpha, 1e-4f) << c.time;
    }
}

TEST(Blink, TheFlagsChooseWhatBlinksAndThePauseHoldsIt) {
    struct Case {
        bool raw, txt;
        bool pictureBlinks, labelBlinks;
    };
    // With both flags set the picture wins and the label stays as it was; with neither set nothing
    // is touched.
    for (const Case c : {Case{true, false, true, false},
                         {false, true, false, true},
                         {false, false, false, false},
                         {true, true, true, false}}) {
        // Every case gets its own runner, since the wave follows the clock and the peak is
        // expected 64 frames from the start.
        HeadlessRunner runner{kFrame};
        GameObject* g = GameObject::Create("blinker");
        auto* picture = g->AddComponent<RawImage>();
        // Blue differs from both the white and the red of a blinking element, so the checks can
        // tell a repainted colour from an untouched one.
        picture->color = Color(0, 0, 1, 1);
        auto* label = g->AddComponent<Text>();
        label->color = Color(0, 0, 1, 1);
        auto* blink = g->AddComponent<Image_Open_Close>();
        blink->RAW_IMG = c.raw;
        blink->TXT = c.txt;
        runner.step(64);  // half a second: the peak
        const Color pictureWas(0, 0, 1, 1);
        if (c.pictureBlinks) {
            EXPECT_EQ(picture->color.r, 1.0f);
            EXPECT_EQ(picture->color.b, 1.0f) << "white";
            EXPECT_NEAR(picture->color.a, 1.0f, 1e-3f);
        } else {
            EXPECT_EQ(picture->color, pictureWas);
        }
        if (c.labelBlinks) {
            EXPECT_EQ(label->color.r, 1.0f);
            EXPECT_EQ(label->color.b, 0.0f) << "red";
            EXPECT_NEAR(label->color.a, 1.0f, 1e-3f);
        } else {
            EXPECT_EQ(label->color, pictureWas);
        }
        if (c.pictureBlinks) {
            // At 0.75 s the wave is on its falling slope, where even one frame of progress would
            // change alpha. At the peak a failed pause would be harder to see.
            runner.step(32);
            const float alpha = picture->color.a;
            EXPECT_NEAR(alpha, 0.75f, 1e-3f);
            Time::setTimeScale(0);
            runner.step(40);
            EXPECT_EQ(picture->color.a, alpha) << "a paused game stops the blinking";
            Time::setTimeScale(1);
        }
    }
}

// --- billboards --------------------------------------------------------------------------------------------

TEST(Billboard, ItsForwardPointsAtTheMainCameraEveryFrame) {
    HeadlessRunner runner{kFrame};
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->setPosition({10, 6, -4});
    GameObject* bar = GameObject::Create("bar");
    bar->transform()->setPosition({2, 3, 1});
    bar->AddComponent<LevelBar>();
    // The second position lies on the other side of the bar and much higher, so a bar that aimed
    // only once would fail. The expected direction is camera minus bar, (8, 3, -5) before scaling
    // for the first position.
    for (Vector3 camAt : {Vector3{10, 6, -4}, Vector3{-5, 20, 30}}) {
        cam->transform()->setPosition(camAt);
        runner.step();
        const Vector3 want = (camAt - Vector3{2, 3, 1}).normalized();
        const Vector3 got = bar->transform()->forward();
        EXPECT_NEAR(Vector3::Distance(got, want), 0, 1e-4f);
        EXPECT_GT(bar->transform()->up().y, 0) << "stays upright";
    }
}

// --- particle colour follower ------------------------------------------------------------------------------

TEST(ColourFollower, TakesTheLeadersStartColourWithinATenthOfASecond) {
    HeadlessRunner runner{kFrame};
    ParticleSystem* follower = nullptr;
    ParticleSystem* leader = nullptr;
    Set_color_menuly* follow = nullptr;
    {
        ConstructionScope scope;
        follower = GameObject::Create("follower")->AddComponent<ParticleSystem>();
        follower->main.startColor = Color::white();
        GameObject* g = GameObject::Create("leader");
        leader = g->AddComponent<ParticleSystem>();
        follow = g->AddComponent<Set_color_menuly>();
        follow->Sub_PS = follower;
        // A follower-less copy must simply do nothing.
        GameObject::Create("alone")
            ->AddComponent<ParticleSystem>()
            ->gameObject()
            ->AddComponent<Set_color_menuly>();
    }
    // The leader changes colour only after this frame, so the follower has to pick up a change
    // made while the routine is already running.
    runner.step();  // first frame: the routine starts
    const Color red(1, 0, 0, 1);
    leader->main.startColor = red;
    int frames = 0;
    // The cap of 64 frames is half a second, several periods long, and keeps a follower that never
    // copies from hanging the test.
    while (follower->main.startColor != red && frames < 64) {
        runner.step();
        ++frames;
    }
    EXPECT_EQ(follower->main.startColor, red);
    EXPECT_LE(static_cast<float>(frames) * kFrame, Set_color_menuly::kPeriod + kFrame);
    // Copying in every frame would finish after one frame, about 0.008 s, and fail this lower
    // bound.
    EXPECT_GT(static_cast<float>(frames) * kFrame, Set_color_menuly::kPeriod * 0.5f) << "not every frame";
}

// --- bystanders --------------------------------------------------------------------------------------------

struct Bystander {
    CharacterController* walker = nullptr;
    Animator* animator = nullptr;
};

// Without an animator the walker has no triggers to fire, and `animator` stays null in the result.
Bystander makeBystander(AnimationType type, bool withAnimator = true) {
    ConstructionScope scope;
    GameObject* g = GameObject::Create("farmer");
    Bystander b;
    if (withAnimator) {
        b.animator = g->AddComponent<Animator>();
        for (const char* t : {"Idle", "Breathing", "Walk", "Run"}) {
            b.animator->AddTrigger(t);
        }
    }
    b.walker = g->AddComponent<CharacterController>();
    b.walker->animType = type;
    return b;
}

TEST(Bystanders, EachKindFiresItsTriggerAndTakesItsPace) {
    struct Case {
        AnimationType type;
        const char* trigger;
        bool moves;
        float speed, delay;
    };
    // Idle and breathing keep a speed of 2 and a delay of 0, while walk and run bring their own
    // pace and turn delay. A value outside the named kinds, here 9, behaves as walk.
    for (const Case c : {Case{AnimationType::idle, "Idle", false, 2, 0},
                         {AnimationType::breathing, "Breathing", false, 2, 0},
                         {AnimationType::walk, "Walk", true, 2, 46},
                         {AnimationType::run, "Run", true, 7, 13},
                         {static_cast<AnimationType>(9), "Walk", true, 2, 46}}) {
        HeadlessRunner runner{kFrame};
        Bystander b = makeBystander(c.type);
        // The first frame starts the walker and the other 128 make exactly one second, so z should
        // equal the speed to within one frame's travel.
        runner.step(129);  // a second after the first frame
        EXPECT_EQ(b.animator->lastTrigger(), c.trigger);
        EXPECT_EQ(b.walker->isMovable, c.moves);
        EXPECT_EQ(b.walker->speed, c.speed);
        EXPECT_EQ(b.walker->delay, c.delay);
        EXPECT_NEAR(b.walker->transform()->position().z, c.moves ? c.speed : 0, c.speed * kFrame + 1e-3f);
    }
}

TEST(Bystanders, ARunnerTurnsBackEveryThirteenSecondsUprightAndCoversNinetyOneUnits) {
    HeadlessRunner runner{kFrame};
    Bystander b = makeBystander(AnimationType::run);
    b.walker->transform()->setRotation(Quaternion::Euler(10, 30, 5));  // tilted; a turn stands it up
    runner.step();                                                     // Start
    const Vector3 start = b.walker->transform()->position();
    const Vector3 ahead = b.walker->transform()->forward();
    // Just short of the turn at 13 s: 12.9 s at 7 units a second is 90.3 units along the starting
    // direction.
    runner.stepSeconds(12.9f);
    EXPECT_NEAR(Vector3::Distance(b.walker->transform()->position(), start + ahead * 90.3f), 0, 0.2f);
    // Crosses the 13 s mark. The turn adds 180 to the heading, 30 to 210, and clears the pitch of
    // 10 and the roll of 5.
    runner.stepSeconds(0.2f);
    const Vector3 e = b.walker->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(e.y, 210), 0, 1e-3f);
    runner.stepSeconds(12.9f);
    // Back near the start (on a level path: the first leg went uphill along its tilt).
    const Vector3 p = b.walker->transform()->position();
    EXPECT_NEAR(Vector3::Distance({p.x, 0, p.z}, {start.x, 0, start.z}), 0, 16.0f);
    // The first turn did not use up the timer, so the runner keeps going back and forth.
    EXPECT_TRUE(b.walker->IsInvoking("TurnCharacter"));
}

TEST(Bystanders, AStandingKindMovesOnlyWhenTheEditorSaysSoAndAZeroDelayNeverTurns) {
    HeadlessRunner runner{kFrame};
    Bystander still = makeBystander(AnimationType::breathing);
    Bystander pacing = makeBystander(AnimationType::breathing);
    // Editor values on a standing kind survive the start: at speed 3 it covers 11.7 units in 3.9
    // s, and its own delay of 4 turns it around shortly afterwards.
    pacing.walker->isMovable = true;
    pacing.walker->speed = 3;
    pacing.walker->delay = 4;
    Bystander stubborn = makeBystander(AnimationType::idle, false);
    stubborn.walker->isMovable = true;  // delay left at 0: walks on without spinning in place
    runner.step();
    runner.stepSeconds(3.9f);
    EXPECT_EQ(still.walker->transform()->position(), Vector3::zero());
    EXPECT_NEAR(pacing.walker->transform()->position().z, 11.7f, 0.1f);
    // Brings the total to 4.1 s, past the delay of 4. The one without a delay has meanwhile walked
    // straight on at the default speed of 2, which gives 8.2 units.
    runner.stepSeconds(0.2f);
    EXPECT_LT(pacing.walker->transform()->forward().z, -0.99f) << "turned at the editor's delay";
    EXPECT_NEAR(stubborn.walker->transform()->position().z, 8.2f, 0.1f);
    EXPECT_FALSE(stubborn.walker->IsInvoking("TurnCharacter"));
}

// --- the decor car -----------------------------------------------------------------------------------------

TEST(DecorCar, StandsStillUntilMovedThenDrivesFiftyUnitsInFiveSeconds) {
    HeadlessRunner runner{kFrame};
    GameObject* g = GameObject::Create("car");
    g->transform()->setRotation(Quaternion::Euler(0, 90, 0));  // forward is +x
    auto* car = g->AddComponent<MoveCar>();
    // Being in the scene is not enough to start the car; only the call to Move below does.
    runner.stepSeconds(2);
    EXPECT_EQ(g->transform()->position(), Vector3::zero());
    car->Move();
    EXPECT_TRUE(car->isMove);
    runner.stepSeconds(2.5f);
    EXPECT_NEAR(g->transform()->position().x, 25, 0.2f);
    Time::setTimeScale(0);
    // Both the driving and the stop timer must follow game time. If the timer ran on through these
    // 3 s, the car would stop well short of 50.
    runner.stepSeconds(3);
    EXPECT_NEAR(g->transform()->position().x, 25, 0.2f) << "paused: neither driving nor counting";
    Time::setTimeScale(1);
    // With the earlier 2.5 s this makes 5.1 s of game time, just past the stop, and at 10 units a
    // second the trip is 50 units long.
    runner.stepSeconds(2.6f);
    EXPECT_FALSE(car->isMove);
    EXPECT_NEAR(g->transform()->position().x, 50, 0.2f);
    runner.stepSeconds(2);
    EXPECT_NEAR(g->transform()->position().x, 50, 0.2f);
}

TEST(DecorCar, ASecondMoveDuringATripDoesNotExtendIt) {
    HeadlessRunner runner{kFrame};
    auto* car = GameObject::Create("car")->AddComponent<MoveCar>();
    car->Move();
    runner.stepSeconds(3);
    // Called 3 s into the trip. If it restarted the timer, the car would still be driving at 5.1
    // s, when the check below expects it to stand.
    car->Move();
    runner.stepSeconds(2.1f);
    EXPECT_FALSE(car->isMove) << "the first stop came due";
    EXPECT_NEAR(car->transform()->position().z, 50, 0.2f);
    // Runs past 8 s, when a stop counted from the second call would come due, to show that the
    // call leaves no later movement behind.
    runner.stepSeconds(4);
    EXPECT_NEAR(car->transform()->position().z, 50, 0.2f);
}

// --- opponents' names --------------------------------------------------------------------------------------

TEST(OpponentNames, ALabelTakesANameFromTheListAndTheMatchGeneratorIsLeftAlone) {
    HeadlessRunner runner{kFrame};
    Random::InitState(5);
    // Decorations draw from a generator of their own. The saved state shows at the end that
    // picking names has not moved the match's random sequence, which would change its outcome for
    // the same seed.
    const Random::State before = Random::state();
    // A fixed seed makes the 80 picks the same in every run, so the check that each entry turns up
    // cannot fail by chance.
    DecorRandom::InitState(11);
    std::set<std::string> seen;
    const std::vector<std::string> names{"Hank", "Dolly", "Rusty", ""};
    for (int i = 0; i < 80; ++i) {
        GameObject* g = GameObject::Create("name");
        auto* label = g->AddComponent<Text>();
        // A mark that is not in the list: a label that was never given a name would add it to the
        // set and break the comparison.
        label->setText("?");
        // The list is filled in after the component is added, so the name must be picked later, in
        // the frame stepped below.
        g->AddComponent<AI_Player_Name_Random>()->AI_Name_List = names;
        runner.step();
        seen.insert(label->text());
        Destroy(g);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Hank", "Dolly", "Rusty", ""}))
        << "every entry, the empty one too";
    EXPECT_EQ(Random::state(), before);

    GameObject* g = GameObject::Create("unnamed");
    auto* label = g->AddComponent<Text>();
    label->setText("Rival");
    g->AddComponent<AI_Player_Name_Random>();
    runner.step();
    EXPECT_EQ(label->text(), "Rival") << "an empty list leaves the label";
}

}  // namespace
