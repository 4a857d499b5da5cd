/*
 * Feeds made-up frame times to RenderScale and checks where the scale settles, then checks how a
 * preset's floor depends on the window's width. No clock or renderer is involved.
 */
#include "engine/render/render_scale.h"

#include "engine/render/quality_settings.h"

#include <gtest/gtest.h>

namespace {

// The scaler keeps its state between calls, so consecutive runs in a test continue one history.
float run(RenderScale& s, float frameMs, int frames) {
    for (int i = 0; i < frames; ++i) {
        s.update(frameMs);
    }
    return s.scale();
}

TEST(RenderScaleTest, SlowFramesLowerTheScaleDownToTheFloorAndFastOnesRaiseItBack) {
    RenderScale s;
    s.setRange(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    EXPECT_FLOAT_EQ(run(s, 30.0f, 6), 1.0f) << "a few slow frames are a hitch, not a trend";
    const float after = run(s, 30.0f, 24);
    EXPECT_LT(after, 1.0f);
    EXPECT_FLOAT_EQ(run(s, 100.0f, 600), 0.5f) << "never below the preset's floor";
    // Within the budget's band nothing moves: no see-saw between two scales.
    EXPECT_FLOAT_EQ(run(s, 15.0f, 600), 0.5f);
    EXPECT_FLOAT_EQ(run(s, 5.0f, 6000), 1.0f) << "well under the budget it climbs back to full";
}

TEST(RenderScaleTest, AFixedScaleIgnoresFrameTimesAndNonsenseIsClamped) {
    RenderScale s;
    s.setFixed(0.8f);
    EXPECT_FLOAT_EQ(run(s, 200.0f, 600), 0.8f);
    EXPECT_FALSE(s.adaptive());
    s.setFixed(7.0f);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    // Setting a range ends the fixed mode, and its floor of 0 is raised to 0.25, as the next run
    // shows.
    s.setRange(0.0f, 0.9f);
    EXPECT_FLOAT_EQ(s.scale(), 0.9f) << "a new range takes the scale into it";
    EXPECT_FLOAT_EQ(run(s, 1e9f, 600), 0.25f);
    EXPECT_FLOAT_EQ(run(s, -1.0f, 60), 0.25f) << "a clock that ran backwards is not a fast frame";
}

TEST(RenderScaleTest, AWiderWindowMayGoAsLowAsKeepsTheFloorsPixelsAcross) {
    QualityPreset low;
    low.minRenderScale = 0.5f;
    struct Case {
        int width;
        float floor;
    };
    // The floor keeps 0.5 * 1280 = 640 pixels across: 640 / 1920 is a third and 640 / 2560 a
    // quarter, while narrower windows stay at 0.5.
    for (const Case& c : {Case{800, 0.5f}, Case{1280, 0.5f}, Case{1920, 1.0f / 3.0f}, Case{2560, 0.25f}}) {
        EXPECT_NEAR(low.renderScaleFloor(c.width), c.floor, 1e-4f) << c.width << " pixels wide";
    }
}

}  // namespace
