/*
 * Checks how a Slider holds its value within its range, whom it tells and how it moves its parts.
 * The fixture records each notification in a list, so the tests can compare both the value and the
 * exact history of changes. That history builds up through a test, so the order of the calls
 * matters.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        slider = GameObject::Create("soundSlider")->AddComponent<Slider>();
        slider->onValueChanged.addListener([this](float v) { heard.push_back(v); });
    }
    HeadlessRunner runner;
    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, ListenersHearEveryChangeAndOnlyChanges) {
    slider->setValue(0.5f);
    slider->setValue(0.5f);  // no change, nobody told
    slider->setValue(3.0f);  // clamped to the maximum
    slider->setValue(1.0f);  // already there
    // Moves the value but leaves no 0.25 in the list.
    slider->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);

    slider->setMaxValue(0.2f);  // the range shrinks under the value: it follows, and says so
    EXPECT_FLOAT_EQ(slider->value(), 0.2f);
    slider->setMaxValue(10.0f);
    slider->setWholeNumbers(true);  // 0.2 rounds to 0
    // With whole numbers on, 3.6 becomes 4, and in the range 0 to 10 that is the position 0.4.
    slider->setValue(3.6f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f, 0.2f, 0.0f, 4.0f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
}

TEST_F(SliderTest, NotANumberIsRefusedAndABackwardRangeStillHolds) {
    LogCapture log;
    slider->setValue(0.7f);
    slider->setValue(NAN);
    slider->setNormalizedValue(NAN);
    slider->setMaxValue(NAN);
    log.stop();
    // One log line for each of the three NAN calls, which change neither the value nor the list.
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_FLOAT_EQ(slider->value(), 0.7f);
    EXPECT_EQ(heard.size(), 1u);

    slider->setMinValue(5.0f);  // now 5 .. 1, the wrong way round
    // The two ends act as 1 to 5 whichever is called the minimum, so 0.7 is raised to 1 and the 9
    // below is lowered to 5.
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->setValue(9.0f);
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
    slider->setMinValue(1.0f);
    slider->setMaxValue(1.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f) << "an empty range has no position";
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    // The parts hang under a track and are placed by their anchors, as fractions of its size.
    GameObject* track = GameObject::Create("track", slider->transform());
    track->AddComponent<RectTransform>();
    auto* fill = GameObject::Create("fill", track->transform())->AddComponent<RectTransform>();
    auto* handle = GameObject::Create("handle", track->transform())->AddComponent<RectTransform>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->setValue(0.3f);
    // The fill stretches from the start of the track to the value, while the handle has both
    // anchors on it.
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.3f);
    EXPECT_FLOAT_EQ(handle->anchorMax().x, 0.3f);

    slider->direction = Slider::Direction::TopToBottom;
    slider->setValue(0.6f);
    // Counted from the top, 0.6 fills the track from 1 - 0.6 = 0.4 up to 1, and the handle sits at
    // the lower end.
    EXPECT_FLOAT_EQ(fill->anchorMin().y, 0.4f);
    EXPECT_FLOAT_EQ(fill->anchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(handle->anchorMin().y, 0.4f);
}

}  // namespace
