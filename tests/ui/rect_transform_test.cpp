/*
 * Checks the layout arithmetic from anchors, pivot, position and size to pixels on the screen. The
 * tests build small trees under one canvas, set their values and compare the resulting rects with
 * numbers worked out by hand or by a second formula. The later ones turn to the canvas itself: the
 * factor between its units and pixels, and the screen size that factor comes from. The fixture
 * begins with screen and reference size equal, so units are pixels until a test changes one of
 * them.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

// The tolerance is absolute, a thousandth of a unit, to absorb float rounding; `what` names the
// failing check, since several share this helper.
void expectVec(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

void expectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class RectLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is set through a static call and tests below change it, so it is set
        // anew for each one.
        Canvas::SetScreenSize({800, 600});
        root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        canvas->referenceResolution = {800, 600};
    }
    RectTransform* element(const char* name, Transform* parent) {
        return GameObject::Create(name, parent)->AddComponent<RectTransform>();
    }
    HeadlessRunner runner;
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};

// Rows are filled by position, so the order of these fields must match the columns of the table.
struct OffsetCase {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

TEST_F(RectLayout, OffsetsMoveOneCornerAndMatchTheScreenRect) {
    const OffsetCase cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}},  // stretched, inset
        {{0, 1}, {0, 1}, {0, 1}, {15, -30}, {120, 40}},      // top-left box
        {{0.2f, 0.1f}, {0.6f, 0.9f}, {0.25f, 0.75f}, {-5, 7}, {30, -10}},
    };
    for (const auto& c : cases) {
        RectTransform* rt = element("box", root->transform());
        rt->setAnchorMin(c.anchorMin);
        rt->setAnchorMax(c.anchorMax);
        rt->setPivot(c.pivot);
        rt->setAnchoredPosition(c.anchoredPosition);
        // The size is added to the span between the anchors. In the last row they span 0.4 x 800 =
        // 320 by 0.8 x 600 = 480, and (30, -10) makes the box 350 by 470.
        rt->setSizeDelta(c.sizeDelta);

        // The corners sit at the anchors plus the offsets, in the 800 x 600 parent.
        const Vector2 parent{800, 600};
        // First row: the anchors meet at (400, 300), and the offsets are (-40, -5) and (60, 45),
        // so the box runs from (360, 295) to (460, 345).
        const Vector2 lo{parent.x * c.anchorMin.x + rt->offsetMin().x,
                         parent.y * c.anchorMin.y + rt->offsetMin().y};
        const Vector2 hi{parent.x * c.anchorMax.x + rt->offsetMax().x,
                         parent.y * c.anchorMax.y + rt->offsetMax().y};
        expectRect(rt->screenRect(), Rect::MinMax(lo, hi));

        // Moving the lower-left corner leaves the upper-right where it was, and the other way round.
        const Vector2 keptMax = rt->offsetMax();
        // In the first row offsetMin goes from (-40, -5) to (-28, -13), so the box becomes 88 by
        // 58. Position and size both have to change for the other corner to stay.
        rt->setOffsetMin(rt->offsetMin() + Vector2{12, -8});
        expectVec(rt->offsetMax(), keptMax, "offsetMax after setting offsetMin");
        const Vector2 keptMin = rt->offsetMin();
        rt->setOffsetMax({33, 44});
        expectVec(rt->offsetMin(), keptMin, "offsetMin after setting offsetMax");
        expectVec(rt->offsetMax(), {33, 44}, "offsetMax as set");
        // rect() is measured from the pivot: a centred pivot puts the corner at minus half the
        // size, a top-left one at x 0 and y minus the height.
        expectRect(rt->rect(), Rect(-c.pivot.x * rt->rect().width, -c.pivot.y * rt->rect().height,
                                    rt->rect().width, rt->rect().height));
    }
}

TEST_F(RectLayout, LeftEdgeSlidesWithoutMovingTheRightOne) {
    // The standings boxes slide by their left offset; the box keeps its right edge and its height.
    RectTransform* box = element("box", root->transform());
    // Anchor and pivot are both the parent's top-left corner, so the box covers x 20 to 220 and y
    // 500 to 560.
    box->Place({0, 1}, {20, -40}, {200, 60});
    const Rect before = box->screenRect();
    Vector2 o = box->offsetMin();
    o.x += 50;
    // The left edge goes to 70 with the right one still at 220, so the width drops from 200 to
    // 150.
    box->setOffsetMin(o);
    const Rect after = box->screenRect();
    EXPECT_NEAR(after.xMin(), before.xMin() + 50, 1e-3f);
    EXPECT_NEAR(after.xMax(), before.xMax(), 1e-3f);
    EXPECT_NEAR(after.yMin(), before.yMin(), 1e-3f);
    EXPECT_NEAR(after.height, before.height, 1e-3f);
}

TEST_F(RectLayout, ScreenRectFollowsParentsCanvasScaleAndLocalScale) {
    Canvas::SetScreenSize({1600, 1200});  // twice the reference: every canvas unit is two pixels
    RectTransform* panel = element("panel", root->transform());
    // The arguments are the two corner offsets: in canvas units the panel runs from (10, 20) to
    // (770, 560).
    panel->Stretch({10, 20}, {-30, -40});
    GameObject* plain =
        GameObject::Create("group", panel->transform());  // no rect: passes its parent through
    RectTransform* badge = element("badge", plain->transform());
    badge->Place({1, 1}, {-5, -5}, {50, 20});

    expectRect(panel->screenRect(), Rect(20, 40, (800 - 40) * 2, (600 - 60) * 2));
    // Top-right of the panel (770, 560 in canvas units), pivot there, 5 units in.
    expectRect(badge->screenRect(), Rect((770 - 5 - 50) * 2, (560 - 5 - 20) * 2, 100, 40));
    expectVec(badge->screenScale(), {2, 2}, "canvas scale");

    // A pulse of the local scale grows the badge about its pivot, the top-right corner.
    badge->transform()->setLocalScale({1.5f, 1.5f, 1});
    // The badge grows from 50 x 20 to 75 x 30 units while its corner stays at (765, 555); the
    // canvas then doubles it all.
    expectRect(badge->screenRect(), Rect((765 - 75) * 2, (555 - 30) * 2, 150, 60));
}

TEST_F(RectLayout, WithoutCanvasTheScreenIsTheParent) {
    Canvas::SetScreenSize({640, 480});
    // Created without a parent, so there is no canvas above it and its units are taken as pixels.
    RectTransform* rt = GameObject::Create("loose")->AddComponent<RectTransform>();
    rt->Stretch();
    expectRect(rt->screenRect(), Rect(0, 0, 640, 480));
}

struct ScaleCase {
    Vector2 screen;
    Canvas::ScreenMatchMode mode;
    float match;
    float factor;
};

TEST_F(RectLayout, CanvasScaleFitsLandscapeAndPortrait) {
    canvas->referenceResolution = {1920, 1080};
    // For the portrait rows the width ratio is 1080 / 1920 = 0.5625 and the height ratio 1920 /
    // 1080 = 1.77778. Their logarithms cancel at a match of 0.5, giving 1. Expand takes the
    // smaller ratio, so the whole reference fits, and Shrink the larger.
    const ScaleCase cases[] = {
        {{1920, 1080}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1.0f},
        {{960, 540}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 0.5f},
        {{1280, 1080}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},      // height decides
        {{1080, 1920}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 0.5625f},   // portrait, by width
        {{1080, 1920}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.77778f},  // portrait, by height
        {{1080, 1920}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},      // log-blend of the two
        {{1080, 1920}, Canvas::ScreenMatchMode::Expand, 0.0f, 0.5625f},
        {{1080, 1920}, Canvas::ScreenMatchMode::Shrink, 0.0f, 1.77778f},
        {{0, 0}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1.0f},  // minimised window
    };
    for (const auto& c : cases) {
        Canvas::SetScreenSize(c.screen);
        canvas->screenMatchMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ComputeScaleFactor(), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    // In portrait by width the layout keeps its width and gains height.
    Canvas::SetScreenSize({1080, 1920});
    canvas->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
    canvas->matchWidthOrHeight = 0.0f;
    // The canvas size is the screen divided by the factor: 1080 / 0.5625 = 1920 and 1920 / 0.5625
    // = 3413.333.
    expectVec(canvas->canvasSize(), {1920, 3413.333f}, "portrait canvas size");

    // In this mode the factor is the one set by hand, and the portrait screen no longer counts.
    canvas->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 2.0f;
    EXPECT_FLOAT_EQ(canvas->ComputeScaleFactor(), 2.0f);
    canvas->scaleFactor = 0.0f;
    EXPECT_FLOAT_EQ(canvas->ComputeScaleFactor(), 1.0f) << "a zero factor would divide by zero";
}

TEST_F(RectLayout, BadScreenSizesAreRefused) {
    LogCapture log;
    Canvas::SetScreenSize({1024, 768});
    Canvas::SetScreenSize({-1, 768});
    Canvas::SetScreenSize({NAN, 768});
    log.stop();
    expectVec(Canvas::screenSize(), {1024, 768}, "kept size");
    // One line for each refused size; the good one before them logs nothing.
    EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
