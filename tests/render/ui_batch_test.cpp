/*
 * Places a few UI elements on an 800 by 600 canvas, has UiBatcher turn them into vertices, indices
 * and commands, and checks those numbers directly instead of looking at pixels. The fixture's
 * element() adds a widget and draw() rebuilds the list, so a test changes a widget and draws again
 * to see the effect. The list is returned by reference from the fixture's single batcher, so
 * values needed from an earlier draw are copied out first. Two tests without the fixture check
 * aliases and painted icons in the shared SpriteLibrary.
 */
#include "engine/render/ui_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/art/art.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

class UiBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Canvas::SetScreenSize({800, 600});
        // The art is registered before the atlas reads the library, so that the icons are there to
        // be packed.
        content::RegisterArt();
        atlas.update(SpriteLibrary::instance());
        GameObject* g = GameObject::Create("Canvas");
        canvas = g->AddComponent<Canvas>();
        // With the reference equal to the screen size the canvas scale is 1, so canvas units are
        // window units until a test changes the screen.
        canvas->referenceResolution = {800, 600};
        g->AddComponent<RectTransform>();
    }
    // The screen size and the event system are static and outlive the fixture. A test that left a
    // 1600 by 1200 screen or a held pointer behind would change the next one.
    void TearDown() override {
        EventSystem::Reset();
        Canvas::SetScreenSize({800, 600});
    }

    // An element with its lower-left corner at `at` (canvas units, y up).
    template <typename T>
    T* element(Vector2 at, Vector2 size, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create("element", parent ? parent : canvas->transform());
        auto* rt = g->AddComponent<RectTransform>();
        // With {0, 0} first, `at` counts from the parent's lower-left corner, which for a child
        // element is the corner of its parent, not of the canvas.
        rt->Place({0, 0}, at, size);
        return g->AddComponent<T>();
    }

    // Each call starts a new list with begin() before the canvases are added. The reference points
    // into the batcher, so a later draw() changes what it shows.
    const UiDrawList& draw(Vector2 drawable = {800, 600}, UiPointer pointer = {}) {
        batcher.begin(drawable);
        batcher.addCanvases(pointer);
        return batcher.list();
    }

    // Area of every triangle, as a share of the element's rectangle.
    static float areaShare(const UiDrawList& l, float w, float h) {
        // Half the absolute cross product is a triangle's area whichever way it winds: corners
        // (0,0), (200,0), (0,100) give 10000, half of a 200 by 100 rectangle. Overlapping
        // triangles would count twice. An empty list gives 0, since 2 < 0 stops the loop at once.
        float area = 0;
        for (std::size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            const UiVertex& a = l.vertices[l.indices[i]];
            const UiVertex& b = l.vertices[l.indices[i + 1]];
            const UiVertex& c = l.vertices[l.indices[i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area / (w * h);
    }

    HeadlessRunner runner;
    Canvas* canvas = nullptr;
    FontAtlas& font = FontAtlas::shared();
    SpriteAtlas atlas;
    // Members are built in the order they are declared, so font and atlas have to stand above the
    // batcher that is made from them.
    UiBatcher batcher{font, atlas};
};

TEST_F(UiBatchTest, CanvasScaleBecomesWindowPixelsWithYDown) {
    Image* img = element<Image>({10, 20}, {100, 50});
    img->color = Color::red();
    // The expected corners come from scaling and then flipping y. At scale 1 the canvas span y 20
    // to 70 becomes 600 - 70 = 530 to 600 - 20 = 580. At scale 2 it becomes 1200 - 140 = 1060 to
    // 1200 - 40 = 1160.
    struct Case {
        Vector2 screen, drawable;
        float x0, y0, x1, y1;
    } cases[] = {
        {{800, 600}, {800, 600}, 10, 530, 110, 580},
        {{1600, 1200}, {1600, 1200}, 20, 1060, 220, 1160},  // the canvas scales with the window
        {{800, 600}, {1600, 1200}, 20, 1060, 220, 1160},    // more drawable pixels than window points
    };
    for (const Case& c : cases) {
        Canvas::SetScreenSize(c.screen);
        const UiDrawList& l = draw(c.drawable);
        ASSERT_EQ(l.vertices.size(), 4u);
        // The extremes are collected so that the check does not depend on the order of the
        // corners.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const UiVertex& v : l.vertices) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
            EXPECT_EQ(v.color, PackColor(Color::red()));
        }
        EXPECT_FLOAT_EQ(x0, c.x0);
        EXPECT_FLOAT_EQ(y0, c.y0);
        EXPECT_FLOAT_EQ(x1, c.x1);
        EXPECT_FLOAT_EQ(y1, c.y1);
    }
}

TEST_F(UiBatchTest, FilledImagesShowTheirShare) {
    Image* img = element<Image>({100, 100}, {200, 100});
    img->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f}, {Image::FillMethod::Horizontal, 1, 0.6f},
        {Image::FillMethod::Vertical, 0, 0.5f},    {Image::FillMethod::Radial360, 0, 0.25f},
        {Image::FillMethod::Radial360, 2, 0.5f},   {Image::FillMethod::Radial360, 1, 0.9f},
        {Image::FillMethod::Radial90, 0, 0.5f},    {Image::FillMethod::Radial180, 3, 0.5f},
        {Image::FillMethod::Radial360, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " " + std::to_string(c.amount));
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->setFillAmount(c.amount);
        // The rectangle covers 20000 square pixels, so an amount of 0.25 must draw about 5000 of
        // them wherever the fill starts. The tolerance is 200.
        EXPECT_NEAR(areaShare(draw(), 200, 100), c.amount, 0.01f);
    }
    // Clockwise from the top, a quarter is the upper-right quarter of the square about its centre.
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 0;
    img->setFillAmount(0.125f);
    // The rectangle's centre is (200, 150) on the canvas, which is (200, 450) in window pixels
    // with y down. An eighth of a turn from the top stays right of and above that point.
    for (const UiVertex& v : draw().vertices) {
        EXPECT_GE(v.x, 200 - 0.01f);
        EXPECT_LE(v.y, 450 + 0.01f);
    }
    img->setFillAmount(0.0f);
    EXPECT_TRUE(draw().indices.empty());
}

TEST_F(UiBatchTest, SpritesDrawAsExactShapesAtlasPicturesOrPlainRectangles) {
    Canvas::SetScreenSize({1600, 1200});
    Image* img = element<Image>({10, 10}, {200, 100});
    // The lambda returns a copy of the vertex, so `v` stays valid after later draws replace the
    // list.
    auto first = [&] { return draw({1600, 1200}).vertices.front(); };

    img->sprite = "rounded_panel";
    UiVertex v = first();
    EXPECT_EQ(v.mode, static_cast<float>(UiMode::RoundedRect));
    EXPECT_FLOAT_EQ(v.shape[2], 28.0f) << "the corner radius scales with the canvas";
    img->sprite = "pill";
    // At scale 2 the 200 by 100 image is 400 by 200 pixels, and half of 200 is 100.
    EXPECT_FLOAT_EQ(first().shape[2], 100.0f) << "half the shorter side";
    img->sprite = "circle";
    EXPECT_EQ(first().mode, static_cast<float>(UiMode::Ellipse));
    img->sprite = "icon_coin";
    v = first();
    EXPECT_EQ(v.mode, static_cast<float>(UiMode::Atlas));
    EXPECT_GT(v.u, 0.0f);
    EXPECT_LT(v.u, 1.0f);
    SpriteLibrary::instance().alias("test_timer_box", "rounded_panel");
    img->sprite = "test_timer_box";
    EXPECT_FLOAT_EQ(first().shape[2], 28.0f);

    // The missing name is drawn twice, by first() and by draw(), yet may log one line. The capture
    // starts only here, and any other message logged during these draws would also break the
    // count.
    LogCapture log;
    img->sprite = "test_no_such_sprite";
    v = first();
    draw({1600, 1200});
    log.stop();
    EXPECT_EQ(v.mode, static_cast<float>(UiMode::RoundedRect));
    EXPECT_EQ(v.shape[2], 0.0f);
    EXPECT_EQ(log.lines.size(), 1u) << "warned once, not every frame";
}

TEST_F(UiBatchTest, ButtonsTintTheirOwnGraphicByState) {
    Image* img = element<Image>({100, 100}, {200, 80});
    // Mid-grey leaves room to go both lighter and darker, so neither tint is hidden by clamping.
    img->color = Color(0.5f, 0.5f, 0.5f);
    auto* button = img->gameObject()->AddComponent<Button>();
    Text* label = element<Text>({0, 0}, {200, 80}, img->transform());
    label->setText("Play");
    label->color = Color(0.5f, 0.5f, 0.5f);
    // The image is drawn before its child label, so the first vertex belongs to the button's
    // graphic and the last one to the text.
    auto imageColor = [&](UiPointer p) { return UnpackColor(draw({800, 600}, p).vertices.front().color); };
    const Vector2 inside{200, 140}, outside{700, 500};

    EXPECT_NEAR(imageColor({outside, true}).r, 0.5f, 0.01f);
    EXPECT_GT(imageColor({inside, true}).r, 0.52f) << "lighter under the pointer";
    EventSystem::PointerDown(inside);
    EXPECT_LT(imageColor({inside, true}).r, 0.45f) << "darker while held";
    // The press is released before the button is disabled, so the colour checked next comes from
    // the disabled state alone.
    EventSystem::PointerUp(inside);
    button->setInteractable(false);
    const Color off = imageColor({inside, true});
    EXPECT_LT(off.r, 0.45f);
    EXPECT_LT(off.a, 0.7f) << "faded when it cannot be used";
    // The label is not the button's graphic: it keeps its colour.
    const UiDrawList& l = draw({800, 600}, {inside, true});
    EXPECT_EQ(l.vertices.back().color, PackColor(Color(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(l.vertices.back().mode, static_cast<float>(UiMode::Text));
}

TEST_F(UiBatchTest, RawImagesGetACommandOfTheirOwn) {
    element<Image>({0, 0}, {50, 50});
    auto* raw = element<RawImage>({60, 0}, {50, 50});
    raw->texture = "checker";
    raw->uvRect = {0, 0, 2, 1};
    element<Image>({120, 0}, {50, 50});
    const UiDrawList& l = draw();
    // The raw image lies between two ordinary ones in draw order, so they cannot share one
    // command: image, raw image, image makes three.
    ASSERT_EQ(l.commands.size(), 3u);
    EXPECT_EQ(l.commands[0].texture, "");
    EXPECT_EQ(l.commands[1].texture, "checker");
    EXPECT_EQ(l.commands[1].indexCount, 6u);
    float maxU = 0;
    for (std::uint32_t i = 0; i < 6; ++i) {
        maxU = std::max(maxU, l.vertices[l.indices[l.commands[1].firstIndex + i]].u);
    }
    EXPECT_FLOAT_EQ(maxU, 2.0f) << "the uv rectangle repeats the texture twice across";
}

TEST(SpriteLibrary, AliasesResolveAndLoopsAreRefused) {
    SpriteLibrary& lib = SpriteLibrary::instance();
    ASSERT_TRUE(lib.alias("test_a", "test_b"));
    ASSERT_TRUE(lib.alias("test_b", "icon_star"));
    const Sprite* s = lib.find("test_a");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "icon_star");
    EXPECT_EQ(s->kind, Sprite::Kind::Bitmap);
    // test_a already leads through test_b to icon_star, so this alias would close a circle that a
    // lookup could never leave.
    EXPECT_FALSE(lib.alias("icon_star", "test_a"));
    EXPECT_EQ(lib.find("test_nothing"), nullptr);
}

TEST(SpriteLibrary, IconsArePaintedWithClearCornersAndInkInside) {
    content::RegisterArt();
    for (const std::string& name : SpriteLibrary::instance().names()) {
        const Sprite* s = SpriteLibrary::instance().find(name);
        if (!s || s->kind != Sprite::Kind::Bitmap || name.rfind("icon_", 0) != 0) {
            continue;
        }
        SCOPED_TRACE(name);
        const SpriteBitmap& b = *s->bitmap;
        ASSERT_EQ(b.width, 128);
        EXPECT_EQ(b.rgba[3], 0) << "corner transparent";
        int opaque = 0;
        // Starting at 3 and stepping by 4 visits just the alpha bytes. More than 128 * 128 / 12 =
        // 1365 pixels must have an alpha above 200.
        for (std::size_t i = 3; i < b.rgba.size(); i += 4) {
            opaque += b.rgba[i] > 200 ? 1 : 0;
        }
        EXPECT_GT(opaque, 128 * 128 / 12) << "a real picture, not a speck";
    }
}

}  // namespace
