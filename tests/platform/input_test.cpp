/*
 * Pins down how input is gathered, published and read, frame by frame. Key presses and per-frame
 * axes are collected until beginFrame, can be read during the frame it starts and are gone after
 * the next one, while held axes read at once and stay. A capture hides all this from the game and
 * receives the back key itself. The smoothing tests at the end use no such state: they check a
 * pure step function against worked values.
 */
#include "engine/platform/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

// Input keeps its state in statics, so it is reset on both sides of a test to stop axes, presses
// or a capture from leaking into the next.
class InputKit : public ::testing::Test {
protected:
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }
};

TEST_F(InputKit, HeldAxesReadWhatWasLastSetAndAbsentOnesReadZero) {
    EXPECT_EQ(Input::GetAxis(InputAxes::Horizontal), 0.0f);
    EXPECT_EQ(Input::GetAxis(""), 0.0f);
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0.0f);

    Input::SetAxis(InputAxes::Horizontal, -0.6f);
    Input::SetAxis(InputAxes::Vertical2, 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.6f) << "held axes read at once";
    Input::beginFrame();
    Input::beginFrame();
    EXPECT_EQ(Input::GetAxis(InputAxes::Horizontal), -0.6f) << "and keep their value across frames";
    EXPECT_EQ(Input::GetAxis(InputAxes::Vertical2), 1.0f);
    EXPECT_EQ(Input::GetAxis("horizontal"), 0.0f) << "names are case-sensitive";

    Input::SetAxis("", 3.0f);
    EXPECT_EQ(Input::GetAxis(""), 0.0f);
}

TEST_F(InputKit, ACaptureTakesEverythingAndHandsTheBackKeyToItsHolderAlone) {
    int backs = 0;
    Input::SetAxis(InputAxes::Horizontal, 0.5f);
    Input::PressNav(UiNav::Submit);
    Input::PressPauseKey();
    // Publishes the presses, so that the capture below has something in the current frame to take
    // away.
    Input::beginFrame();
    // Taken in the middle of a frame: what the frame still reads is gone already.
    Input::capture([&] { ++backs; });
    EXPECT_TRUE(Input::GetNavDown().empty());
    EXPECT_FALSE(Input::GetPauseKeyDown());
    EXPECT_EQ(Input::GetAxis(InputAxes::Horizontal), 0.0f);

    Input::PressBackKey();
    Input::PressNav(UiNav::Submit);
    Input::AddAxis(InputAxes::CamZoomDelta, 1.0f);
    // The holder's handler runs inside beginFrame, so the count has already risen when the call
    // returns.
    Input::beginFrame();
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetNavDown().empty());
    EXPECT_EQ(Input::GetAxis(InputAxes::CamZoomDelta), 0.0f);

    // Ended from its own back key: nothing of that frame reaches the game afterwards.
    Input::PressBackKey();
    Input::PressPauseKey();
    // This capture replaces the one still active. Only the newer handler gets the back key: the
    // count goes from 1 to 2, not to 3. The key was pressed before the handler was set, yet
    // reaches it, since delivery waits for beginFrame.
    Input::capture([&] {
        ++backs;
        Input::endCapture();
    });
    Input::beginFrame();
    EXPECT_EQ(backs, 2);
    EXPECT_FALSE(Input::captured());
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_FALSE(Input::GetPauseKeyDown());
    // A capture hides held axes without clearing them, so the 0.5 set at the start shows again.
    EXPECT_EQ(Input::GetAxis(InputAxes::Horizontal), 0.5f) << "a key still held reads again";
    Input::PressBackKey();
    Input::beginFrame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    // With the capture over, the back key goes to the game and the old handler is not called.
    EXPECT_EQ(backs, 2);
}

TEST_F(InputKit, PerFrameAxesGatherOneFrameAndReadItDuringTheNext) {
    EXPECT_TRUE(Input::IsPerFrame(InputAxes::CamZoomDelta));
    EXPECT_FALSE(Input::IsPerFrame(InputAxes::Horizontal));

    Input::AddAxis(InputAxes::CamZoomDelta, 0.25f);
    Input::AddAxis(InputAxes::CamZoomDelta, 0.5f);
    EXPECT_EQ(Input::GetAxis(InputAxes::CamZoomDelta), 0.0f) << "not before the frame it belongs to";
    Input::beginFrame();
    // The two additions are summed, 0.25 + 0.5, and these values are exact in binary, so plain
    // equality holds.
    EXPECT_EQ(Input::GetAxis(InputAxes::CamZoomDelta), 0.75f);
    Input::beginFrame();
    EXPECT_EQ(Input::GetAxis(InputAxes::CamZoomDelta), 0.0f) << "gone the frame after";

    Input::SetAxis(InputAxes::CamZoomDelta, 2.0f);
    Input::SetAxis(InputAxes::CamZoomDelta, -1.0f);
    Input::beginFrame();
    EXPECT_EQ(Input::GetAxis(InputAxes::CamZoomDelta), -1.0f) << "a set replaces what was gathered";

    Input::SetPerFrame("Pinch");
    Input::AddAxis("Pinch", 0.1f);
    Input::beginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Pinch"), 0.1f);
    // Once the mark is taken off, beginFrame no longer clears the axis, and the value set next
    // persists.
    Input::SetPerFrame("Pinch", false);
    Input::SetAxis("Pinch", 0.4f);
    Input::beginFrame();
    EXPECT_EQ(Input::GetAxis("Pinch"), 0.4f) << "held again";

    // A reset forgets per-frame marks added by name but keeps the built-in one.
    Input::reset();
    EXPECT_FALSE(Input::IsPerFrame("Pinch"));
    EXPECT_TRUE(Input::IsPerFrame(InputAxes::CamZoomDelta));
}

TEST_F(InputKit, ValuesThatAreNotNumbersAreRefusedWithOneWarning) {
    LogCapture log;
    Input::SetAxis(InputAxes::Horizontal, 0.5f);
    Input::SetAxis(InputAxes::Horizontal, std::numeric_limits<float>::quiet_NaN());
    Input::SetAxis(InputAxes::Horizontal, std::numeric_limits<float>::infinity());
    // The first addition is accepted: 0.5 plus the largest float rounds to that float. The second
    // would overflow to infinity and is refused, leaving the value as it was. With the NaN and the
    // infinity above that makes three refusals, but one warning.
    Input::AddAxis(InputAxes::Horizontal, std::numeric_limits<float>::max());
    Input::AddAxis(InputAxes::Horizontal, std::numeric_limits<float>::max());
    log.stop();

    EXPECT_EQ(Input::GetAxis(InputAxes::Horizontal), 0.5f + std::numeric_limits<float>::max());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("input axis \"Horizontal\""), std::string::npos) << log.lines[0];
}

TEST_F(InputKit, BackKeyIsDownForTheOneFrameAfterThePress) {
    EXPECT_FALSE(Input::GetBackKeyDown());
    Input::PressBackKey();
    EXPECT_FALSE(Input::GetBackKeyDown());
    Input::beginFrame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    // Reading does not use the press up; only the next beginFrame ends it.
    EXPECT_TRUE(Input::GetBackKeyDown()) << "every reader in the frame sees it";
    Input::beginFrame();
    EXPECT_FALSE(Input::GetBackKeyDown());
}

TEST(InputSmoothing, OneStepMovesByTheExponentialFractionWithinItsLimits) {
    struct Case {
        const char* what;
        float current, target, time, dt, expected;
    };
    // The share of the remaining way covered in one step is 1 - exp(-dt / time). At 60 fps with
    // 0.1 s that is about 0.154, so 2 moves towards 5 by about 0.46.
    const float f60 = 1.0f - std::exp(-(1.0f / 60.0f) / 0.1f);
    // A step covers at most 0.75 of the way: a full second would give almost 1, but 2 only reaches
    // 4.25. Zero smoothing time takes the same cap, so 2 towards 6 gives 5. A gap of 0.00009 is
    // closed outright, while one of 0.0002 still shrinks by the exponential share.
    const std::vector<Case> cases = {
        {"a 60 fps frame", 2.0f, 5.0f, 0.1f, 1.0f / 60.0f, 2.0f + 3.0f * f60},
        {"downwards", 5.0f, 2.0f, 0.1f, 1.0f / 60.0f, 5.0f - 3.0f * f60},
        {"a long frame is capped", 2.0f, 5.0f, 0.1f, 1.0f, 2.0f + 3.0f * 0.75f},
        {"no smoothing time moves by the cap", 2.0f, 6.0f, 0.0f, 0.02f, 5.0f},
        {"within the threshold lands", 2.0f, 2.00009f, 0.1f, 0.02f, 2.00009f},
        {"just outside it moves", 2.0f, 2.0002f, 0.1f, 0.02f, 2.0f + 0.0002f * (1.0f - std::exp(-0.2f))},
        {"no time passes, no move", 2.0f, 5.0f, 0.1f, 0.0f, 2.0f},
        {"a target that is not a number is ignored", 3.0f, std::nanf(""), 0.1f, 0.02f, 3.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Input::SmoothTowards(c.current, c.target, c.time, c.dt), c.expected) << c.what;
    }
}

TEST(InputSmoothing, ConvergesAtTheSameRateWhateverTheFrameRate) {
    // Orthographic zoom from 2 to 5 with the follow camera's 0.1 s: after 0.5 s (five time constants)
    // under 1 % of the way is left, at 30 and at 120 fps alike, and it lands exactly in the end.
    for (int fps : {30, 120}) {
        float size = 2.0f;
        const float dt = 1.0f / static_cast<float>(fps);
        // Half a second is 15 frames at 30 fps and 60 at 120 fps. The remainders multiply to the
        // same exp(-5), leaving about 0.02 of the 3 units.
        for (int frame = 0; frame < fps / 2; ++frame) {
            size = Input::SmoothTowards(size, 5.0f, 0.1f, dt);
        }
        EXPECT_NEAR(size, 5.0f - 3.0f * std::exp(-5.0f), 0.001f) << fps << " fps";
        // Exact equality can be reached only because a tiny gap is closed outright. The frame
        // limit, five more seconds, keeps a failure from looping forever.
        for (int frame = 0; frame < 5 * fps && size != 5.0f; ++frame) {
            size = Input::SmoothTowards(size, 5.0f, 0.1f, dt);
        }
        EXPECT_EQ(size, 5.0f) << fps << " fps";
    }
}

}  // namespace
