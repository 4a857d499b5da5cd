/*
 * Renders small scenes through a real GL ES 3 context and judges them by the pixels read back and
 * by RenderStats. One hidden window serves the whole suite, while each test initialises and shuts
 * down its own RenderSystem on that context. A test builds its scene with the helpers, calls
 * frame() to draw and read back, and samples the result with at(). Where no context can be made
 * the fixture's tests skip with the reason, and the tests outside the fixture need none.
 */
#include "engine/render/render_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/renderer.h"
#include "engine/core/time.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/art/art.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

// The GL driver keeps allocations for the life of the process (and from modules it unloads again), which the
// leak checker would report as ours: it looks away while the suite's window exists.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The two calls must stay paired: allocations this thread makes between them are left out of the
// leak report.
#define CROPTRAIN_IGNORE_LEAKS_BEGIN() __lsan_disable()
#define CROPTRAIN_IGNORE_LEAKS_END() __lsan_enable()
#else
#define CROPTRAIN_IGNORE_LEAKS_BEGIN()
#define CROPTRAIN_IGNORE_LEAKS_END()
#endif

namespace {

// Window, canvas and read-back share this size, and at() computes its offsets from it, so a frame
// of another size would be sampled in the wrong places.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// One hidden GL ES 3 window for the suite, on the offscreen driver unless the caller chose one. It goes
// again (with the video subsystem and the hint) when the suite ends, so later tests see SDL untouched.
class GlWindow {
public:
    // May stop halfway: it then records the reason and leaves what it already made for close() to
    // release.
    bool open() {
        if (!std::getenv("SDL_VIDEODRIVER")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = std::string("no SDL video: ") + SDL_GetError();
            return false;
        }
        // Noted at once, so close() shuts the subsystem down even if the window or the context
        // fails.
        videoUp_ = true;
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ =
            SDL_CreateWindow("render test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            why_ = std::string("no GL window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            why_ = std::string("no GL ES 3 context: ") + SDL_GetError();
            return false;
        }
        return true;
    }
    // Releases in reverse order of creation, the context before its window and the window before
    // the subsystem. Each step is guarded and the fields are cleared, so it works after a partial
    // open and when called twice.
    void close() {
        if (context_) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        if (videoUp_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        context_ = nullptr;
        window_ = nullptr;
        videoUp_ = false;
    }
    // The context is made last, so having one means the earlier steps succeeded too.
    bool ok() const { return context_ != nullptr; }
    const std::string& why() const { return why_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoUp_ = false;
    std::string why_;
};

// Global because the static suite hooks need it; constructing it does not touch SDL.
GlWindow gWindow;

struct Pixel {
    int r, g, b;
};

class RenderSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CROPTRAIN_IGNORE_LEAKS_BEGIN();
        // The result is not checked here, since SetUp asks ok() and skips each test with the
        // stored reason.
        gWindow.open();
    }
    static void TearDownTestSuite() {
        gWindow.close();
        CROPTRAIN_IGNORE_LEAKS_END();
    }

    void SetUp() override {
        if (!gWindow.ok()) {
            GTEST_SKIP() << "GL rendering not available here: " << gWindow.why();
        }
        content::RegisterArt();
        RenderWorld::reset();
        QualitySettings::reset();
        Canvas::SetScreenSize({kWidth, kHeight});
        ASSERT_TRUE(renderer.init());
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skipped SetUp as well, so shutdown() must also accept a
        // renderer that was never initialised.
        renderer.shutdown();
        RenderWorld::reset();
        QualitySettings::reset();
        // The canvas size is global, so it is put back for the suites that run later.
        Canvas::SetScreenSize({800, 600});
    }

    Camera* camera(Vector3 position, Vector3 target, Color background = Color::hex(0x101820)) {
        GameObject* g = GameObject::Create("Main Camera");
        g->setTag("MainCamera");
        auto* cam = g->AddComponent<Camera>();
        cam->backgroundColor = background;
        g->transform()->setPosition(position);
        g->transform()->LookAt(target);
        return cam;
    }
    Light* sun(Vector3 euler, LightShadows shadows = LightShadows::None) {
        GameObject* g = GameObject::Create("Sun");
        g->transform()->setEulerAngles(euler);
        auto* l = g->AddComponent<Light>();
        l->shadows = shadows;
        return l;
    }
    GameObject* box(Color color, Vector3 position, Vector3 scale = Vector3::one(), const char* mesh = "box") {
        GameObject* g = GameObject::Create("box");
        g->transform()->setPosition(position);
        g->transform()->setLocalScale(scale);
        g->AddComponent<MeshFilter>()->mesh = mesh;
        g->AddComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>("paint", color));
        return g;
    }
    // Draws one frame and returns its pixels as RGBA bytes. It uses EXPECT because GoogleTest's
    // ASSERT macros only work in functions that return void.
    std::vector<std::uint8_t> frame() {
        renderer.renderFrame(kWidth, kHeight);
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer.readPixels(rgba, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return rgba;
    }
    // Row 0 is the top of the picture and a pixel takes four bytes, so (160, 90) starts at (90 *
    // 320 + 160) * 4 = 115840. Alpha is dropped and the coordinates are not checked.
    static Pixel at(const std::vector<std::uint8_t>& rgba, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    HeadlessRunner runner;
    // Declared after the runner, so it is destroyed before it.
    RenderSystem renderer;
};

TEST_F(RenderSystemTest, ATinySceneShowsItsBoxesInTheirColours) {
    camera({0, 2, -6}, {0, 0, 0});
    sun({50, -30, 0});
    box(Color::hex(0xD03020), {0, 0, 0}, {1.5f, 1.5f, 1.5f});
    box(Color::hex(0x2050D0), {-2.5f, 0, 0});
    box(Color::hex(0x30B040), {2.5f, 0, 0});
    const std::vector<std::uint8_t> rgba = frame();

    const Pixel centre = at(rgba, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 90);
    // Lighting changes the brightness of a box, so the checks compare channels with each other
    // instead of expecting the exact paint colour.
    EXPECT_GT(centre.r, centre.g * 2) << "red in the middle";
    EXPECT_GT(centre.r, centre.b * 2);
    const Pixel corner = at(rgba, 2, 2);
    EXPECT_NEAR(corner.r, 0x10, 2) << "the camera's background where nothing stands";
    EXPECT_NEAR(corner.b, 0x20, 2);
    // The side boxes show up left and right in their own colours.
    bool blue = false, green = false;
    for (int x = 0; x < kWidth; ++x) {
        const Pixel p = at(rgba, x, kHeight / 2);
        blue = blue || (x < kWidth / 2 && p.b > p.r + 40 && p.b > p.g + 20);
        green = green || (x > kWidth / 2 && p.g > p.r + 40 && p.g > p.b + 20);
    }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(green);
    EXPECT_EQ(rgba[3], 255);
    const RenderStats& s = renderer.stats();
    EXPECT_EQ(s.instances, 3);
    EXPECT_EQ(s.drawCalls, 1) << "three boxes, one instanced draw";
    // A box has 12 triangles, and three of them make 36.
    EXPECT_EQ(s.triangles, 36);
}

TEST_F(RenderSystemTest, TheLitSideIsBrighterThanTheShadedSide) {
    camera({0, 3, -6}, {0, 0, 0});
    // Light falling straight down runs parallel to the front face, which therefore gets no direct
    // sun and shows the ambient light alone.
    sun({90, 0, 0});  // straight down
    box(Color::white(), {0, 0, 0}, {3, 1, 3});
    const std::vector<std::uint8_t> rgba = frame();
    // The top face fills the upper middle, the front face the lower middle.
    const Pixel top = at(rgba, kWidth / 2, kHeight / 2 - 12);
    const Pixel front = at(rgba, kWidth / 2, kHeight / 2 + 20);
    EXPECT_GT(top.r, front.r + 60);
    EXPECT_GT(front.r, 40) << "the sky still lights what the sun does not";
}

TEST_F(RenderSystemTest, CullingDropsInstancesWhenTheCameraLooksAtACorner) {
    StaticInstances& world = RenderWorld::staticInstances();
    for (int i = 0; i < 60; ++i) {
        for (int j = 0; j < 60; ++j) {
            world.add("leafy", Color::hex(0x8DBF5A), Matrix4x4::Translate({i * 1.5f, 0, j * 1.5f}));
        }
    }
    Camera* cam = camera({45, 120, 45}, {45, 0, 46});
    sun({50, -30, 0});
    frame();
    // The view from above must hold all 60 * 60 plants, which makes it the baseline for the corner
    // view.
    const int all = renderer.stats().instances;
    EXPECT_EQ(all, 3600);
    cam->transform()->setPosition({-4, 3, -4});
    cam->transform()->LookAt({6, 0, 6});
    // Within 25 m along the diagonal the corner covers at most about 25 * 25 = 625 m2. At one
    // plant per 2.25 m2 that is some 280 plants, well below the limit of 720.
    cam->farClipPlane = 25;
    frame();
    const RenderStats& s = renderer.stats();
    EXPECT_GT(s.instances, 0);
    EXPECT_LT(s.instances, all / 5);
    EXPECT_EQ(s.instances + s.culledInstances, 3600);
    EXPECT_LT(s.visibleCells, s.totalCells / 4);
}

TEST_F(RenderSystemTest, ShadowsFollowTheQualityPreset) {
    camera({0, 8, -8}, {0, 0, 0});
    sun({35, 90, 0}, LightShadows::Soft);  // low, from the left: the pillar's shadow falls to its right
    // The slab is 0.1 thick and centred at -0.05, so its top is at y = 0, where the pillar, 3 high
    // and centred at 1.5, stands.
    box(Color::hex(0x79B04A), {0, -0.05f, 0}, {30, 0.1f, 30});
    box(Color::hex(0xB0B0B0), {0, 1.5f, 0}, {1, 3, 1});
    // The darkest grass in a strip right of the pillar's foot.
    auto grassRightOfPillar = [&](const std::vector<std::uint8_t>& rgba) {
        int darkest = 255;
        for (int y = kHeight / 2 - 4; y <= kHeight / 2 + 4; ++y) {
            for (int x = kWidth / 2 + 10; x < kWidth / 2 + 60; ++x) {
                const Pixel p = at(rgba, x, y);
                // Only clearly green pixels count as grass. The pillar is grey, with red and green
                // alike, so its own dark side cannot pass for a shadow.
                if (p.g > p.r + 10) {
                    darkest = std::min(darkest, p.g);
                }
            }
        }
        return darkest;
    };
    // Both presets draw the same scene from the same camera, so the difference in the grass comes
    // from the preset.
    QualitySettings::SetQualityLevel(2);
    const int shaded = grassRightOfPillar(frame());
    EXPECT_TRUE(renderer.stats().shadows);
    EXPECT_GT(renderer.stats().shadowTriangles, 0);
    QualitySettings::SetQualityLevel(0);
    const int plain = grassRightOfPillar(frame());
    EXPECT_FALSE(renderer.stats().shadows);
    EXPECT_EQ(renderer.stats().shadowTriangles, 0);
    EXPECT_LT(shaded + 25, plain) << "the pillar's shadow darkens the grass only with shadows on";
    // A light that casts no shadows gets none, whatever the preset.
    QualitySettings::SetQualityLevel(2);
    // The sun is the only light this test makes, so the front of the list is that one.
    Light::enabledLights().front()->shadows = LightShadows::None;
    frame();
    EXPECT_FALSE(renderer.stats().shadows);
}

TEST_F(RenderSystemTest, TheUiDrawsOnTopWithText) {
    camera({0, 2, -6}, {0, 0, 0});
    box(Color::hex(0xD03020), {0, 0, 0}, {3, 3, 3});
    GameObject* root = GameObject::Create("Canvas");
    // With the reference resolution equal to the screen, canvas units should match pixels, so the
    // sizes below can be read as pixel sizes.
    root->AddComponent<Canvas>()->referenceResolution = {kWidth, kHeight};
    root->AddComponent<RectTransform>();
    GameObject* panel = GameObject::Create("Panel", root->transform());
    panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {60, 40});
    panel->AddComponent<Image>()->color = Color::hex(0x2050D0);
    GameObject* label = GameObject::Create("Label", root->transform());
    label->AddComponent<RectTransform>()->Place({0, 1}, {0, 0}, {200, 40});
    // Anchor and pivot are both the top-left corner, so the label hangs down into the screen from
    // there; a centred pivot would push part of it outside.
    label->GetComponent<RectTransform>()->setPivot({0, 1});
    Text* text = label->AddComponent<Text>();
    text->setText("<b>Score 42</b>");
    text->fontSize = 24;
    text->color = Color::white();
    const std::vector<std::uint8_t> rgba = frame();
    const Pixel centre = at(rgba, kWidth / 2, kHeight / 2);
    // The panel is not lit, so its exact colour is expected here, unlike with the boxes in the 3D
    // scene.
    EXPECT_NEAR(centre.r, 0x20, 2);
    EXPECT_NEAR(centre.b, 0xD0, 2) << "the panel covers the red box";
    int bright = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 150; ++x) {
            // Neither the background nor the red box has a green value near 200, so the pixels
            // counted belong to the text.
            bright += at(rgba, x, y).g > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 150) << "white letters in the top-left corner";
    // Seven visible characters in "Score 42" and one panel make 8 quads; the bold tags are markup
    // and draw nothing.
    EXPECT_GE(renderer.stats().uiQuads, 8);
}

TEST_F(RenderSystemTest, ScreenshotsArePngFiles) {
    camera({0, 2, -6}, {0, 0, 0});
    box(Color::hex(0xD03020), {0, 0, 0});
    renderer.renderFrame(kWidth, kHeight);
    // The process id keeps test runs that share a temporary folder apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("croptrain_render_" + std::to_string(getpid()));
    const auto path = dir / "shots" / "frame.png";
    ASSERT_TRUE(renderer.writePng(path)) << "missing folders are made";
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just past the size: an 8-byte signature, the length and type of the first
    // chunk, then width at offset 16 and height at 20.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    // The signature's first byte is not a letter, so the name is read from bytes 1 to 3.
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    // PNG stores numbers with the highest byte first: 320 is 00 00 01 40, which gives 1 << 8 |
    // 0x40.
    const auto be32 = [&](int o) {
        return head[o] << 24 | head[o + 1] << 16 | head[o + 2] << 8 | head[o + 3];
    };
    EXPECT_EQ(be32(16), kWidth);
    EXPECT_EQ(be32(20), kHeight);

    LogCapture log;
    // The temporary stream closes at the end of this statement, so the file exists before writePng
    // tries to use its path as a folder.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(renderer.writePng(dir / "file" / "frame.png")) << "a file stands where the folder should be";
    log.stop();
    EXPECT_FALSE(log.lines.empty());
    std::filesystem::remove_all(dir);
}

TEST_F(RenderSystemTest, TheStatsOverlayDrawsWhenOn) {
    camera({0, 2, -6}, {0, 0, 0});
    // The scene holds nothing but a camera, so whatever differs between the two frames comes from
    // the overlay.
    const std::vector<std::uint8_t> off = frame();
    renderer.toggleStatsOverlay();
    EXPECT_TRUE(renderer.statsOverlay());
    const std::vector<std::uint8_t> on = frame();
    int changed = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            changed += at(on, x, y).r != at(off, x, y).r ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 500);
    EXPECT_EQ(renderer.stats().uiQuads, 0) << "the overlay is not counted as the game's UI";
}

TEST(RenderSystemContext, InitWithoutAContextFailsWithALine) {
    // GoogleTest finishes one suite before it starts the next, so the fixture's window and context
    // are gone here. The assertion guards that condition, without which init() could succeed.
    ASSERT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    RenderSystem r;
    LogCapture log;
    EXPECT_FALSE(r.init());
    log.stop();
    EXPECT_FALSE(r.initialized());
    EXPECT_FALSE(log.lines.empty());
    r.renderFrame(100, 100);  // harmless
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(r.readPixels(rgba, w, h));
}

TEST(WritePngFile, RefusesPixelsThatDoNotMatchTheSize) {
    LogCapture log;
    // A 4 by 4 RGBA picture needs 4 * 4 * 4 = 64 bytes and gets 10, so the call must fail with one
    // log line.
    EXPECT_FALSE(WritePngFile(std::filesystem::temp_directory_path() / "croptrain_bad.png",
                              std::vector<std::uint8_t>(10), 4, 4));
    log.stop();
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace

namespace {

TEST_F(RenderSystemTest, AStoppedClockKeepsThe3dPictureUntilTheCameraMoves) {
    Camera* cam = camera({0, 2, -6}, {0, 0, 0});
    sun({50, -30, 0});
    GameObject* red = box(Color::hex(0xD03020), {0, 0, 0}, {1.5f, 1.5f, 1.5f});
    Time::setTimeScale(0);
    const std::vector<std::uint8_t> first = frame();
    // Even with the clock stopped the first frame has to be drawn, as there is no earlier picture
    // to keep.
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    // Nothing moves while the clock stands; the picture is kept, not drawn again.
    red->transform()->setPosition({2.5f, 0, 0});
    // The box has just been moved, so an identical picture shows that the old one was reused and
    // not merely redrawn the same.
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    // A moved camera sees the scene as it is now.
    cam->transform()->setPosition({0, 2, -7});
    const std::vector<std::uint8_t> moved = frame();
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    EXPECT_NE(moved, first);
    Time::setTimeScale(1);
    frame();
    // Neither the camera nor the scene has changed since the last frame, so the draw can only come
    // from the clock running again.
    EXPECT_EQ(renderer.stats().drawCalls, 1) << "a running clock draws every frame";
}

}  // namespace
