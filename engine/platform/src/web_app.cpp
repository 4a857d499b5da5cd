/*
 * Runs the engine inside a browser page. open() sets up the WebGL 2 context, renderer, sound and
 * input; run() comes after it, hooks the engine's commit and render steps and starts the loop that
 * the browser drives. Each frame hands the elapsed time and fresh input to the engine, draws from
 * the render hook, and passes changed saves on to the page's storage. Browser events reach the
 * same state through a raw pointer, and can pause the loop or stop it for good.
 */
#include "engine/platform/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/pose_interpolation.h"
#include "engine/platform/device.h"
#include "engine/platform/device_services.h"
#include "engine/platform/save_store.h"
#include "engine/ui/canvas.h"
#include "web_audio.h"
#include "web_input.h"
#include "web_internal.h"

namespace {

constexpr double kOnlineCheckMs = 1000;

bool gLeaveAsked = false;

// The browser answers true for any network link, so true does not prove that a server can be
// reached.
bool browserOnline() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

}  // namespace

// Only raises a flag. The next frame() acts on it before anything else, even while paused, so the
// frame that asked still runs to its end.
void web_internal::requestLeave() {
    gLeaveAsked = true;
}

struct WebApp::Impl {
    WebAppSettings settings;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<FrameRenderer> renderer;
    WebAudio audio;
    WebInput input;
    // Borrowed from the caller of run() and null until then, which makes setPaused() ignore events
    // that arrive earlier.
    Engine* engine = nullptr;

    int drawableW = 0, drawableH = 0;
    double cssW = 0, cssH = 0, ratio = 1;
    bool paused = false;
    bool stopped = false;
    bool saveChanged = false;
    long frames = 0;
    // All in milliseconds: the start of the last frame, the end of the last measured one, and the
    // moments the render hook began and finished drawing.
    double last = 0, frameEnd = 0, simulated = 0, drawn = 0;
    double nextOnlineCheck = 0;
    // Not a timeout value: the first frame applies whatever the game asks for.
    static constexpr int kNotApplied = -1000;
    int appliedSleepTimeout = kNotApplied;

    // The canvas fills the page in CSS pixels; its backing store follows the device's pixel ratio within
    // the pixel budget.
    void updateCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(settings.canvas.c_str(), &w, &h);
        w = std::max(w, 1.0);
        h = std::max(h, 1.0);
        double r = std::max(emscripten_get_device_pixel_ratio(), 0.5);
        const double pixels = w * h * r * r;
        if (settings.maxPixels > 0 && pixels > settings.maxPixels) {
            // Pixels grow with the square of the ratio, hence the root. A 2000x1000 canvas at
            // ratio 2 has 8,000,000 pixels; with a budget of 2,000,000 the ratio is halved to 1.
            r *= std::sqrt(settings.maxPixels / pixels);
        }
        const int dw = std::max(1, static_cast<int>(std::lround(w * r)));
        const int dh = std::max(1, static_cast<int>(std::lround(h * r)));
        // Setting a canvas's size clears it and reallocates its store even when the numbers are
        // the same, so an unchanged size stops here.
        if (dw == drawableW && dh == drawableH && w == cssW && h == cssH) {
            return;
        }
        drawableW = dw;
        drawableH = dh;
        cssW = w;
        cssH = h;
        ratio = r;
        emscripten_set_canvas_element_size(settings.canvas.c_str(), dw, dh);
        Canvas::SetScreenSize({static_cast<float>(dw), static_cast<float>(dh)});
        input.setViewport(w, h, dw, dh);
    }

    void setPaused(bool wanted) {
        if (wanted == paused || !engine) {
            return;
        }
        paused = wanted;
        if (paused) {
            // Keys and fingers let go while the tab is away never arrive: drop them now.
            input.releaseAll();
        }
        audio.setPaused(paused);
        engine->setPaused(paused);
        Debug::Log(paused ? "game paused (the page is hidden)" : "game resumed");
        if (paused) {
            // A hidden tab may be discarded without another event, so progress is written out now.
            WebApp::saveNow();
        }
        // Time away is not a frame.
        last = emscripten_get_now();
    }

    // The first frame checks at once, since nextOnlineCheck starts at 0. The offline setting wins
    // over whatever the browser reports.
    void checkOnline(double now) {
        if (now < nextOnlineCheck) {
            return;
        }
        nextOnlineCheck = now + kOnlineCheckMs;
        Application::setOffline(settings.offline || !browserOnline());
    }

    // A game that asks the screen to stay on gets the browser's wake lock where there is one.
    void applySleepTimeout() {
        if (Screen::sleepTimeout == appliedSleepTimeout) {
            return;
        }
        appliedSleepTimeout = Screen::sleepTimeout;
        EM_ASM({ CropTrainPage.keepAwake($0 != 0); },
               appliedSleepTimeout == SleepTimeout::NeverSleep ? 1 : 0);
    }

    void draw() {
        if (!renderer) {
            return;
        }
        std::optional<Vector2> mouse = input.mousePosition();
        renderer->setPointer(mouse.value_or(Vector2{}), mouse.has_value());
        // The draw poses stand in only while the frame is rendered. Leaving between these calls
        // would let the next simulation step start from them.
        PoseInterpolation::applyDrawPoses();
        renderer->renderFrame(drawableW, drawableH);
        PoseInterpolation::restorePoses();
    }

    // Nothing clears `stopped`, so only a reload starts the game again. The flag also turns away a
    // frame callback that still arrives after the loop is cancelled.
    void stop(const std::string& message) {
        stopped = true;
        WebApp::saveNow();
        emscripten_cancel_main_loop();
        web_internal::setPageOpen(false);
        WebApp::showMessage(message);
    }

    void frame() {
        if (stopped) {
            return;
        }
        if (gLeaveAsked) {
            stop("You left Crop Train. Your progress is saved: reload the page to play again.");
            return;
        }
        if (paused) {
            return;
        }
        const double now = emscripten_get_now();
        checkOnline(now);
        updateCanvas();
        const float dt = static_cast<float>((now - last) / 1000.0);
        last = now;
        // Input is published before beforeFrame and the engine run, so both work from this frame's
        // state.
        input.publish();
        if (settings.beforeFrame) {
            settings.beforeFrame();
        }
        engine->RunFrame(dt);
        // However many commits the frame made, the page is asked to persist once.
        if (saveChanged) {
            saveChanged = false;
            EM_ASM({ CropTrainPage.persist(false); });
        }
        if (settings.frameDone) {
            const double end = emscripten_get_now();
            // With the last end at 994, now 1000, simulated 1006, drawn 1010 and end 1011, this
            // reports 17 ms between frame ends, 6 of simulation and 4 of drawing. The 6 also
            // covers the canvas update and the sound work.
            settings.frameDone({end - frameEnd, simulated - now, drawn - simulated, 0.0});
            frameEnd = end;
        }
    }

    static void frameThunk(void* self) { static_cast<Impl*>(self)->frame(); }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        static_cast<Impl*>(self)->setPaused(e->hidden != 0);
        return EM_FALSE;
    }

    // A window can lose focus while still visible, and key releases then go elsewhere. The held
    // input is dropped, but the game keeps running.
    static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self) {
        static_cast<Impl*>(self)->input.releaseAll();
        return EM_FALSE;
    }

    static EM_BOOL onContextLost(int, const void*, void* self) {
        static_cast<Impl*>(self)->stop(
            "The browser took the graphics away from the game. Your progress is saved: reload the page to "
            "play on.");
        return EM_TRUE;
    }
};

WebApp::WebApp() : impl_(std::make_unique<Impl>()) {}

WebApp::~WebApp() = default;

// Fails only when there is no WebGL 2 context or the renderer gives a reason for not starting.
// Without sound, or with a null renderer and no reason, the game runs on with a warning.
WebApp::Result WebApp::open(const WebAppSettings& settings) {
    Impl& m = *impl_;
    m.settings = settings;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    m.context = emscripten_webgl_create_context(settings.canvas.c_str(), &attributes);
    if (m.context <= 0) {
        return {false, "This browser cannot draw the game: it has no WebGL 2."};
    }
    // The renderer's GL calls need a current context, so this comes before makeRenderer.
    emscripten_webgl_make_context_current(m.context);
    m.updateCanvas();
    if (settings.makeRenderer) {
        std::string why;
        m.renderer = settings.makeRenderer(why);
        if (!m.renderer && !why.empty()) {
            return {false, "The game's graphics could not start: " + why};
        }
    }
    if (!m.renderer) {
        Debug::LogWarning("no renderer: the page shows nothing");
    }
    PoseInterpolation::setEnabled(m.renderer != nullptr);
    if (std::string why; !m.audio.open(why)) {
        Debug::LogWarning(why + "; the game plays silently");
    }
    m.input.install(settings.canvas);
    emscripten_set_visibilitychange_callback(&m, EM_FALSE, &Impl::onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &m, EM_FALSE, &Impl::onBlur);
    emscripten_set_webglcontextlost_callback(settings.canvas.c_str(), &m, EM_FALSE, &Impl::onContextLost);
    web_internal::setPageOpen(true);
    Debug::Log("page: " + std::to_string(m.drawableW) + "x" + std::to_string(m.drawableH) + " pixels at " +
               std::to_string(m.ratio) + " per CSS pixel");
    return {};
}

void WebApp::run(Engine& engine) {
    Impl& m = *impl_;
    m.engine = &engine;
    // The browser's storage hears of every commit that wrote something, at the end of its frame.
    engine.hooks.commit = [inner = engine.hooks.commit, &m] {
        // Asked before the inner commit, after which the writes may no longer be pending.
        const bool writing = SaveStore::hasPendingWrites();
        if (inner) {
            inner();
        }
        m.saveChanged = m.saveChanged || writing;
    };
    // The frame's render step: the sound snapshot and its queue, then the picture; the browser shows it
    // when the frame callback returns.
    engine.hooks.render = [&m] {
        AudioMixer::Publish();
        m.audio.pump();
        m.applySleepTimeout();
        m.simulated = emscripten_get_now();
        m.draw();
        m.drawn = emscripten_get_now();
        ++m.frames;
    };
    // Left at 0, the first step would span all the time since the page loaded: 3 seconds for a
    // load of 3000 ms.
    m.last = m.frameEnd = emscripten_get_now();
    saveNow();
    // A rate of 0 lets the browser's animation frames set the pace. EM_FALSE makes the call
    // return, so the visibility check below still runs.
    emscripten_set_main_loop_arg(&Impl::frameThunk, &m, 0, EM_FALSE);
    // Loaded in a tab that is already hidden: wait for it to show.
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden) {
        m.setPaused(true);
    }
}

bool WebApp::paused() const {
    return impl_->paused;
}

long WebApp::frames() const {
    return impl_->frames;
}

int WebApp::drawableWidth() const {
    return impl_->drawableW;
}

int WebApp::drawableHeight() const {
    return impl_->drawableH;
}

double WebApp::pixelRatio() const {
    return impl_->ratio;
}

void WebApp::showMessage(const std::string& message) {
    EM_ASM({ CropTrainPage.showMessage(UTF8ToString($0)); }, message.c_str());
}

// The commit comes first so that the page persists what it has just written. It uses no instance
// state, which lets the page's exported hook call it without a WebApp.
void WebApp::saveNow() {
    SaveStore::commit();
    EM_ASM({ CropTrainPage.persist(true); });
}

// The page calls this on `pagehide`, the last moment a closing tab is sure to run.
extern "C" EMSCRIPTEN_KEEPALIVE void croptrain_page_hide() {
    WebApp::saveNow();
}
