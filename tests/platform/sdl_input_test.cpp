/*
 * Checks how touches, mouse, keys, pad and wheel turn into steering axes, camera zoom and UI
 * clicks. The first tests drive TouchStick and PinchZoom directly with plain points, without a
 * window or scene. The rest build a small HUD and feed made-up SDL events to SdlInput, calling
 * publish() before they read steering back from Input; the zoom delta and the back key are read
 * after a runner step instead. Input, KeyBindings and EventSystem hold state outside the fixture,
 * so the event system is reset around each fixture test, and the rebinding and last-device tests
 * put back what they changed.
 */
#include "engine/platform/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/core/game_object.h"
#include "engine/platform/input.h"
#include "engine/platform/key_bindings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "tests/support/headless_runner.h"

namespace {

constexpr float kEps = 1e-4f;
// Lower-left corner, then size: x runs from 0 to 800 and y from 0 to 300, with y pointing up.
const Rect kArea{0, 0, 800, 300};

// Compares each component on its own, and a failure does not stop the test. GoogleTest reports the
// line inside this helper, so the text in what is the way to tell which call failed. A NaN
// component fails too, because no comparison with NaN holds.
void expectNear(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
}

TEST(TouchStick, StartsOnlyInsideItsAreaAndForOnePointer) {
    struct Case {
        const char* what;
        std::optional<Rect> area;
        Vector2 point;
        bool starts;
    };
    // The lower and left edges belong to the area but the top edge does not: y = 300 is refused in
    // an area 300 high. With no area at all, every press is refused, wherever it lands.
    for (const Case& c : {
             Case{"no area in the scene", std::nullopt, {100, 100}, false},
             Case{"inside", kArea, {100, 100}, true},
             Case{"lower-left corner is inside", kArea, {0, 0}, true},
             Case{"above the area", kArea, {100, 300}, false},
             Case{"left of the area", kArea, {-1, 100}, false},
         }) {
        // A fresh stick for each case, since one that is already held would refuse the next press
        // whatever its position.
        TouchStick stick;
        EXPECT_EQ(stick.press(3, c.point, c.area, 100), c.starts) << c.what;
        EXPECT_EQ(stick.held(), c.starts) << c.what;
    }
    TouchStick stick;
    ASSERT_TRUE(stick.press(1, {100, 100}, kArea, 100));
    // The second point lies inside the area, so only the pointer already holding the stick can be
    // the reason for the refusal. The refused press must also leave the pointer id and the origin
    // untouched.
    EXPECT_FALSE(stick.press(2, {400, 100}, kArea, 100)) << "a second finger does not take it over";
    EXPECT_EQ(stick.pointerId(), 1);
    expectNear(stick.origin(), {100, 100}, "the stick stays where it was first pressed");
}

TEST(TouchStick, DraggingTiltsUpToOneRadiusAndReleaseZeroes) {
    struct Case {
        Vector2 to;
        Vector2 axes;
        Vector2 knob;
    };
    // With the press at (100, 100) and a radius of 100, the tilt is the offset divided by the
    // radius: 50 to the right gives 0.5. An offset of (300, 400) is 500 long, so it is cut to
    // length 1 in the same direction, (0.6, 0.8), and the knob stops at 100 + 60 and 100 + 80.
    for (const Case& c : {
             Case{{150, 100}, {0.5f, 0}, {150, 100}},
             Case{{100, 20}, {0, -0.8f}, {100, 20}},
             Case{{400, 500}, {0.6f, 0.8f}, {160, 180}},  // 300 x 400 away: clamped to the rim
             Case{{100, 100}, {0, 0}, {100, 100}},
         }) {
        TouchStick stick;
        ASSERT_TRUE(stick.press(1, {100, 100}, kArea, 100));
        stick.drag(1, c.to);
        expectNear(stick.pointerAxes(), c.axes, "axes");
        // pointerAxes() is the drag alone, while axes() also adds keys and pad. With neither set,
        // the two must agree.
        expectNear(stick.axes(), c.axes, "combined axes");
        expectNear(stick.knob(), c.knob, "knob");
        EXPECT_LE(stick.axes().magnitude(), 1.0f + kEps);
    }

    TouchStick stick;
    ASSERT_TRUE(stick.press(1, {100, 100}, kArea, 100));
    // Pointer 2 never pressed the stick. Had its drag counted, the tilt would be a full 1 to the
    // right.
    stick.drag(2, {200, 100});
    expectNear(stick.axes(), {0, 0}, "another pointer's drag is ignored");
    stick.drag(1, {200, 100});
    stick.release(2);
    EXPECT_TRUE(stick.held()) << "another pointer's release is ignored";
    stick.release(1);
    EXPECT_FALSE(stick.held());
    expectNear(stick.axes(), {0, 0}, "released");
    // A release has to forget both the pointer and the old origin, so another pointer can take the
    // stick and its tilt is measured from the new spot.
    ASSERT_TRUE(stick.press(2, {500, 50}, kArea, 100)) << "free again for the next press";
    expectNear(stick.origin(), {500, 50}, "floats to the new press");
}

TEST(TouchStick, KeysAndPadCombineIntoOneStick) {
    // Component of a unit vector at 45 degrees, about 0.707. Two full inputs at right angles add
    // up to (1, 1), which is 1.414 long and is scaled back to (d, d).
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* what;
        bool left, right, up, down;
        Vector2 pad;
        Vector2 axes;
    };
    // Opposite keys sum to zero before any clamping. The pad value (0.3, -0.4) is 0.5 long and
    // comes back unchanged: only sums longer than 1 are scaled, and setPad() applies no dead zone
    // of its own.
    for (const Case& c : {
             Case{"W", false, false, true, false, {}, {0, 1}},
             Case{"A", true, false, false, false, {}, {-1, 0}},
             Case{"W+D: the diagonal, not faster", false, true, true, false, {}, {d, d}},
             Case{"W+S cancel", false, false, true, true, {}, {0, 0}},
             Case{"all four cancel", true, true, true, true, {}, {0, 0}},
             Case{"pad alone", false, false, false, false, {0.3f, -0.4f}, {0.3f, -0.4f}},
             Case{"key and pad together stay within one", false, true, false, false, {0, 1}, {d, d}},
         }) {
        TouchStick stick;
        stick.setKeys(c.left, c.right, c.up, c.down);
        stick.setPad(c.pad);
        expectNear(stick.axes(), c.axes, c.what);
    }
    TouchStick stick;
    stick.setKeys(false, true, false, false);
    ASSERT_TRUE(stick.press(1, {100, 100}, kArea, 100));
    // The drag is one full radius up, (0, 1), and the held right key adds (1, 0).
    stick.drag(1, {100, 200});
    expectNear(stick.axes(), {d, d}, "the stick and a key add up, clamped");
}

TEST(TouchStick, DeadZoneDropsSmallTiltsAndStretchesTheRest) {
    struct Case {
        Vector2 raw;
        Vector2 out;
    };
    // The zone is 0.2, and a tilt exactly on its edge still counts as none. Beyond it the length
    // is rescaled so that output starts at 0 and still reaches 1: 0.6 becomes (0.6 - 0.2) / (1 -
    // 0.2) = 0.5. The corner (1, 1) is longer than 1 and is cut to unit length, and NaN turns into
    // zero so that it cannot spread into the axes.
    for (const Case& c : {
             Case{{0.1f, 0}, {0, 0}},
             Case{{0.2f, 0}, {0, 0}},
             Case{{0.6f, 0}, {0.5f, 0}},
             Case{{0, -1}, {0, -1}},
             Case{{1, 1}, {std::sqrt(0.5f), std::sqrt(0.5f)}},  // a square pad's corner
             Case{{NAN, 0}, {0, 0}},
         }) {
        expectNear(TouchStick::applyDeadZone(c.raw, 0.2f), c.out, "dead zone");
    }
}

TEST(PinchZoom, SpreadingZoomsInAndClosingZoomsOut) {
    PinchZoom pinch;
    // Zoom is the change in finger distance divided by this span, with a negative result for
    // zooming in.
    pinch.setSpan(600);
    pinch.down(1, {300, 300});
    // The move returns nothing but must still be remembered: the later distances count from x =
    // 100, not from 300.
    EXPECT_EQ(pinch.move(1, {100, 300}), 0.0f) << "one finger is not a pinch";
    pinch.down(2, {400, 300});
    // The distance grows from 300 to 600, and 300 / 600 gives half a span. The next move brings it
    // back to 300, and the sign flips.
    EXPECT_NEAR(pinch.move(2, {700, 300}), -0.5f, kEps) << "300 px apart more: half a span in";
    EXPECT_NEAR(pinch.move(1, {400, 300}), 0.5f, kEps) << "back together: out again";
    pinch.down(3, {10, 10});
    EXPECT_EQ(pinch.move(2, {500, 300}), 0.0f) << "three fingers are not a pinch";
    pinch.up(3);
    pinch.up(1);
    // One finger is left after the two lifts, so its move yields no zoom again.
    EXPECT_EQ(pinch.move(2, {600, 300}), 0.0f);
}

// The window's feed: SDL events in, axes and UI presses out. A 800 x 600 window with a 2x drawable, so
// the conversion from window points to pixels (and the y flip) shows.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The canvas is laid out for 800 x 600 units, so this screen gives a scale of 2, matching
        // the two pixels per window point set in the viewport below.
        Canvas::SetScreenSize({1600, 1200});
        EventSystem::Reset();
        GameObject* canvasObject = GameObject::Create("HUD");
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->referenceResolution = {800, 600};
        canvasObject->AddComponent<RectTransform>()->Stretch();

        area = GameObject::Create("joyStickArea", canvasObject->transform());
        area->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {800, 300});  // the lower half
        // The image must not be hit by UI raycasts, or it would take the presses itself and the
        // stick beneath would not start.
        area->AddComponent<Image>()->raycastTarget = false;

        GameObject* pause = GameObject::Create("Pause", canvasObject->transform());
        // It covers 200 x 200 pixels of the area's corner, so a press there qualifies for both the
        // button and the stick and shows which one comes first.
        pause->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100});  // lower-left, over the area
        pause->AddComponent<Image>();
        pause->AddComponent<Button>()->onClick.addListener([this] { ++clicks; });

        // Window size in points, then drawable size in pixels. The point (400, 500) becomes x =
        // 400 * 2 = 800 and y = (600 - 500) * 2 = 200.
        input.setViewport(800, 600, 1600, 1200);
    }
    void TearDown() override { EventSystem::Reset(); }

    // Expects handle() to report the event as handled. That includes events with no visible
    // effect, such as a touch's mouse copy or a key taken by a capture.
    void send(SDL_Event e) { EXPECT_TRUE(input.handle(e)); }
    static SDL_Event mouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Position is normalised to 0..1 across the window with y running down, unlike the mouse
    // helpers, which take window points.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        return e;
    }
    // Reads what the game would see, not the stick itself, so steering sent through events shows
    // up here only after input.publish().
    Vector2 move() const {
        return {Input::GetAxis(InputAxes::Horizontal), Input::GetAxis(InputAxes::Vertical)};
    }

    HeadlessRunner runner;
    SdlInput input;
    GameObject* area = nullptr;
    int clicks = 0;
};

TEST_F(WindowInput, PressesGoToTheUiFirstThenStartTheStickInsideItsArea) {
    // SDL's y runs down from the top: y = 580 points is 20 points above the bottom edge, on the button.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 20, 580));
    input.publish();
    EXPECT_FALSE(input.stick().held()) << "the button took the press";
    send(mouseButton(SDL_MOUSEBUTTONUP, 20, 580));
    EXPECT_EQ(clicks, 1);

    send(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 100));  // the upper half: outside the area
    EXPECT_FALSE(input.stick().held());
    send(mouseButton(SDL_MOUSEBUTTONUP, 400, 100));

    send(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 500));
    ASSERT_TRUE(input.stick().held());
    expectNear(input.stick().origin(), {800, 200}, "drawable pixels from the lower-left");
    // The radius is 110 canvas units at a canvas scale of 2: 220 pixels, 110 points. Drag 55 points up.
    send(mouseMotion(400, 445));
    // The pointer is now 600 - 445 = 155 points up, or 310 pixels. That is 110 pixels above the
    // origin at 200, half of the 220 pixel radius, and 310 is also where the knob's centre is
    // expected below.
    input.publish();
    expectNear(move(), {0, 0.5f}, "half a radius up");
    // The fixture creates no object of this name, so finding it shows that the input code adds the
    // stick's picture to the scene.
    GameObject* knob = GameObject::Find("StickKnob");
    ASSERT_NE(knob, nullptr) << "the stick is drawn where it was pressed";
    EXPECT_NEAR(knob->GetComponent<RectTransform>()->screenRect().center().y, 310.0f, 0.5f);

    // The match ends: the area is hidden, the stick lets go even while the button is still down.
    area->SetActive(false);
    // The stick is still held when the area is hidden; the release is expected once this publish()
    // has run.
    input.publish();
    EXPECT_FALSE(input.stick().held());
    expectNear(move(), {0, 0}, "hidden area");
    send(mouseButton(SDL_MOUSEBUTTONUP, 400, 445));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 500));
    EXPECT_FALSE(input.stick().held()) << "no stick while the area is hidden";
    send(mouseButton(SDL_MOUSEBUTTONUP, 400, 500));
}

TEST_F(WindowInput, FingersWorkLikeTheMouseAndTheirMouseCopiesAreDropped) {
    // Half of 1600 is 800, and (1 - 0.9) * 1200 is 120.
    send(finger(SDL_FINGERDOWN, 77, 0.5f, 0.9f));
    ASSERT_TRUE(input.stick().held());
    expectNear(input.stick().origin(), {800, 120}, "normalised touch to pixels, y flipped");

    SDL_Event copy = mouseButton(SDL_MOUSEBUTTONDOWN, 20, 580);
    // SDL marks mouse events made from touches with this id. The button-up that follows is left
    // unmarked, so if the marked press had got through, the pair would count as a click on the
    // button.
    copy.button.which = SDL_TOUCH_MOUSEID;
    send(copy);
    send(mouseButton(SDL_MOUSEBUTTONUP, 20, 580));
    EXPECT_EQ(clicks, 0) << "a touch's mouse copy is not a second press";

    // 220 pixels is exactly one radius here, so the offset is given as a fraction of the 1600
    // pixel width.
    send(finger(SDL_FINGERMOTION, 77, 0.5f + 220.0f / 1600.0f, 0.9f));
    input.publish();
    expectNear(move(), {1, 0}, "one radius right");
    send(finger(SDL_FINGERUP, 77, 0.6f, 0.9f));
    input.publish();
    expectNear(move(), {0, 0}, "lifted");

    send(finger(SDL_FINGERDOWN, 5, 0.05f, 0.95f));  // on the button
    send(finger(SDL_FINGERUP, 5, 0.05f, 0.95f));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInput, KeysWheelAndBackFeedTheKit) {
    send(key(SDL_KEYDOWN, SDL_SCANCODE_W));
    // The arrow steers alongside the letter keys without being bound. It stays down through the
    // rest of this test, which is why x is still 1 once W is released.
    send(key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    input.publish();
    const float d = std::sqrt(0.5f);
    expectNear(move(), {d, d}, "W and the right arrow");
    send(key(SDL_KEYUP, SDL_SCANCODE_W));
    input.publish();
    expectNear(move(), {1, 0}, "W let go");

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -2.0f;  // two notches towards the player
    send(wheel);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    runner.step();
    // The sign is turned round: a wheel value of -2 gives a positive delta of two steps.
    EXPECT_NEAR(Input::GetAxis(InputAxes::CamZoomDelta), 2 * SdlInput::kWheelStep, kEps);
    EXPECT_TRUE(Input::GetBackKeyDown());
    runner.step();
    EXPECT_EQ(Input::GetAxis(InputAxes::CamZoomDelta), 0.0f) << "counted in one frame only";
    EXPECT_FALSE(Input::GetBackKeyDown());

    // Focus lost with a key held: the key-up never comes, so the window lets go of everything.
    input.releaseAll();
    input.publish();
    expectNear(move(), {0, 0}, "released on focus loss");
}

// The steering keys as the player bound them: a capture takes the next key and nothing else does, a key
// taken from another action swaps with it, and Escape or a key that cannot steer leaves the binding alone.
TEST_F(WindowInput, ReboundSteeringKeysSteerAndTheCapturedKeyGoesNowhereElse) {
    KeyBindings::beginCapture(SteerKey::Up);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_I));
    send(key(SDL_KEYUP, SDL_SCANCODE_I));
    input.publish();
    expectNear(move(), {0, 0}, "the captured key does not steer while it is being bound");
    EXPECT_FALSE(KeyBindings::capturing());
    EXPECT_EQ(KeyBindings::key(SteerKey::Up), SDL_SCANCODE_I);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_I));
    input.publish();
    expectNear(move(), {0, 1}, "I steers up now");
    send(key(SDL_KEYUP, SDL_SCANCODE_I));
    send(key(SDL_KEYDOWN, SDL_SCANCODE_W));
    input.publish();
    expectNear(move(), {0, 0}, "W no longer does");
    send(key(SDL_KEYUP, SDL_SCANCODE_W));

    KeyBindings::beginCapture(SteerKey::Left);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    runner.step();
    EXPECT_FALSE(Input::GetBackKeyDown()) << "Escape cancels the capture, it is not a back press";
    EXPECT_EQ(KeyBindings::key(SteerKey::Left), SDL_SCANCODE_A);

    struct Case {
        int key;
        bool bound;
    };
    // Left is A and Right is D at this point. Return, the left arrow and F11 are refused and leave
    // A in place, yet offerKey() still returns true because the capture uses up the key. D is
    // accepted although Right has it, so Right receives A in exchange.
    for (const Case c : {Case{SDL_SCANCODE_RETURN, false}, Case{SDL_SCANCODE_LEFT, false},
                         Case{SDL_SCANCODE_F11, false}, Case{SDL_SCANCODE_D, true}}) {
        // Each key gets a capture of its own, so no case depends on whether the one before ended
        // its capture.
        KeyBindings::beginCapture(SteerKey::Left);
        EXPECT_TRUE(KeyBindings::offerKey(c.key));
        EXPECT_EQ(KeyBindings::key(SteerKey::Left) == c.key, c.bound) << KeyBindings::keyName(c.key);
    }
    EXPECT_EQ(KeyBindings::key(SteerKey::Right), SDL_SCANCODE_A) << "D swapped with A";
    // The letters come in the order up, left, down, right, which is why the defaults read WASD.
    EXPECT_EQ(KeyBindings::steerKeysName(), "IDSA");
    // Bindings are not part of the fixture and would otherwise stay changed after this test.
    KeyBindings::resetToDefaults();
    EXPECT_EQ(KeyBindings::steerKeysName(), "WASD");
    EXPECT_FALSE(KeyBindings::offerKey(SDL_SCANCODE_W)) << "no capture, the key is the game's";
}

TEST_F(WindowInput, TheLastDeviceUsedIsTheOneThatPressed) {
    // Tab is not a steering key, and the mouse and finger presses below land above the area and
    // away from the button. A press counts as use of the device even when nothing responds to it.
    send(key(SDL_KEYDOWN, SDL_SCANCODE_TAB));
    EXPECT_EQ(Input::LastDevice(), InputDevice::Keyboard);
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 100));
    EXPECT_EQ(Input::LastDevice(), InputDevice::Mouse);
    send(mouseButton(SDL_MOUSEBUTTONUP, 400, 100));
    send(finger(SDL_FINGERDOWN, 3, 0.5f, 0.2f));
    EXPECT_EQ(Input::LastDevice(), InputDevice::Touch);
    send(finger(SDL_FINGERUP, 3, 0.5f, 0.2f));
    // Tab has been down since the start, so this late release comes after the touch and must not
    // hand the role back to the keyboard.
    send(key(SDL_KEYUP, SDL_SCANCODE_TAB));
    EXPECT_EQ(Input::LastDevice(), InputDevice::Touch) << "letting go is not using";
    // The last device is kept in Input, not in the fixture, so it is set back from touch by hand.
    Input::NoteDevice(InputDevice::Keyboard);
}

}  // namespace
