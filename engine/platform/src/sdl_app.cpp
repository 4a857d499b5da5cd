#include "engine/platform/sdl_app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "build_info.h"
#include "driver_pin.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/pose_interpolation.h"
#include "engine/platform/device.h"
#include "engine/platform/sdl_input.h"
#include "engine/ui/canvas.h"
#include "sdl_audio.h"
#include "sdl_internal.h"
#include "window_icon.h"
#include "window_loss.h"

namespace {

constexpr float kFixedFrameTime = 1.0f / 60.0f;
constexpr double kMinFrameSeconds = 1.0 / 240.0;  // without a vsync that blocks, do not spin the CPU
constexpr int kPausedWaitMs = 100;

bool isEnvSet(const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
}

// Why no display was found, for the one line.
std::string missingDisplay() {
    if (isEnvSet("DISPLAY")) {
        return std::string("the display ") + SDL_getenv("DISPLAY") + " cannot be reached";
    }
    if (isEnvSet("WAYLAND_DISPLAY")) {
        return std::string("the display ") + SDL_getenv("WAYLAND_DISPLAY") + " cannot be reached";
    }
    return "DISPLAY is not set";
}

// screenshots/croptrain-20250101-120000.png, with -2, -3 ... when several land in one second.
std::filesystem::path screenshotName(const std::filesystem::path& dir) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = std::string(build_info::kExecutable) + "-" + stamp;
    std::filesystem::path path = dir / (base + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = dir / (base + "-" + std::to_string(n) + ".png");
    }
    return path;
}

}  // namespace

struct SdlApp::Impl {
    SdlAppSettings settings;
    bool videoUp = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<FrameRenderer> renderer;
    SdlAudio audio;
    SdlInput input;
    bool padsUp = false;

    WindowPrefs prefs;  // what is remembered: the last windowed size and the fullscreen flag
    int drawableW = 0, drawableH = 0;
    bool quit = false;
    bool screenshotWanted = false;
    std::filesystem::path screenshotPath;  // a scripted screenshot's own name

    // The game runs only while the window has focus, is not minimised and the app is in the foreground.
    bool focused = true;
    bool minimized = false;
    bool background = false;
    bool paused = false;

    // Not a timeout value: the first frame applies whatever the game asks for.
    static constexpr int kNotApplied = -1000;
    int appliedSleepTimeout = kNotApplied;

    bool fixedRun() const { return settings.frames > 0; }

    void updateViewport() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        Canvas::SetScreenSize({static_cast<float>(drawableW), static_cast<float>(drawableH)});
        input.setViewport(w, h, drawableW, drawableH);
        Uint32 flags = SDL_GetWindowFlags(window);
        if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) &&
            WindowPrefs::validSize({w, h})) {
            prefs.size = {w, h};
        }
    }

    void rememberPrefs() {
        if (settings.prefsFile.empty()) {
            return;
        }
        std::string why;
        if (!window_prefs::save(settings.prefsFile, prefs, why)) {
            Debug::LogWarning("window preferences not saved: " + why);
        }
    }

    void toggleFullscreen() {
        bool on = !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Debug::LogWarning(std::string("fullscreen could not be ") + (on ? "entered: " : "left: ") +
                              SDL_GetError());
            return;
        }
        prefs.fullscreen = on;
        Debug::Log(on ? "fullscreen" : "windowed");
        updateViewport();
        rememberPrefs();
    }

    void setPaused(Engine& engine, bool wanted) {
        if (fixedRun() || wanted == paused) {
            return;
        }
        paused = wanted;
        if (paused) {
            // Keys and fingers let go while we are away never arrive: drop them now.
            input.releaseAll();
        }
        audio.setPaused(paused);
        engine.setPaused(paused);
        Debug::Log(paused ? "game paused (in the background)" : "game resumed");
    }

    void refreshPause(Engine& engine) { setPaused(engine, !focused || minimized || background); }

    // The window's own keys; everything else is game input.
    bool handleShortcut(const SDL_KeyboardEvent& key) {
        if (key.type != SDL_KEYDOWN) {
            return false;
        }
        SDL_Scancode code = key.keysym.scancode;
        bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
        if (code == SDL_SCANCODE_F11 || (enter && (key.keysym.mod & KMOD_ALT))) {
            if (!key.repeat) {
                toggleFullscreen();
            }
            return true;
        }
        if (code == SDL_SCANCODE_F12) {
            screenshotWanted = screenshotWanted || !key.repeat;
            return true;
        }
        if (code == SDL_SCANCODE_F3) {
            if (!key.repeat && renderer) {
                renderer->toggleStats();
            }
            return true;
        }
        return false;
    }

    void handle(Engine& engine, const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                quit = true;
                return;
            case SDL_APP_WILLENTERBACKGROUND:
                background = true;
                refreshPause(engine);
                return;
            case SDL_APP_DIDENTERFOREGROUND:
                background = false;
                refreshPause(engine);
                return;
            case SDL_SYSWMEVENT:
                window_loss::handle(e);
                return;
            case SDL_APP_LOWMEMORY:
                Debug::LogWarning("the system is low on memory");
                return;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                        updateViewport();
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        input.mouseLeft();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimized = false;
                        updateViewport();
                        break;
                    default:
                        break;
                }
                refreshPause(engine);
                return;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (handleShortcut(e.key)) {
                    return;
                }
                break;
            default:
                break;
        }
        if (!paused) {
            input.handle(e);
        } else if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
            input.handle(e);  // hot-plug is tracked while paused too
        }
    }

    void applySleepTimeout() {
        if (Screen::sleepTimeout == appliedSleepTimeout) {
            return;
        }
        appliedSleepTimeout = Screen::sleepTimeout;
        if (appliedSleepTimeout == SleepTimeout::NeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }

    // GL is the renderer's: it sets its own viewport and clears what it draws.
    void draw() {
        if (renderer) {
            std::optional<Vector2> mouse = input.mousePosition();
            renderer->setPointer(mouse.value_or(Vector2{}), mouse.has_value());
            PoseInterpolation::applyDrawPoses();
            renderer->renderFrame(drawableW, drawableH);
            PoseInterpolation::restorePoses();
        }
    }

    bool writeScreenshot(const std::filesystem::path& path, std::string& why) {
        if (!renderer) {
            why = "there is no renderer to take a screenshot with";
            return false;
        }
        std::error_code ec;
        if (path.has_parent_path()) {
            std::filesystem::create_directories(path.parent_path(), ec);
        }
        return renderer->writeScreenshot(path, why);
    }
};

SdlApp::SdlApp() : impl_(std::make_unique<Impl>()) {}

SdlApp::~SdlApp() {
    close();
}

std::string SdlApp::noDisplayMessage(const std::string& detail) {
    std::string exe = build_info::kExecutable;
    return exe + ": no display to open the game window on (" + detail +
           "); run it under a virtual display (" + "xvfb-run -a " + exe +
           " play) or draw without one (SDL_VIDEODRIVER=offscreen " + exe + " play)";
}

SdlApp::Result SdlApp::startVideo() {
    SDL_SetHint(SDL_HINT_APP_NAME, build_info::kProductName);
    // The window's class (X11) and app id (Wayland) name the desktop entry, so docks show its icon and name.
    setenv("SDL_VIDEO_X11_WMCLASS", build_info::kPackageId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", build_info::kPackageId, 0);
    // Android's back button reaches the game as the back key instead of closing it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const bool driverChosen = isEnvSet("SDL_VIDEODRIVER");
    // With no display named anywhere, every probe fails; keep their complaints off the player's terminal.
    const bool expectFailures = !driverChosen && !isEnvSet("DISPLAY") && !isEnvSet("WAYLAND_DISPLAY");
    window_loss::install();
    int started = 0;
    {
        sdl_internal::QuietStderr quiet(expectFailures);
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (started != 0) {
        return {Status::NoDisplay, noDisplayMessage(missingDisplay() + ": " + SDL_GetError())};
    }
    impl_->videoUp = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    // With nothing to show on, SDL quietly falls back to drawing off screen: a window nobody would see.
    if (name == "offscreen" && !driverChosen) {
        close();
        return {Status::NoDisplay, noDisplayMessage(missingDisplay())};
    }
    if (name == "dummy") {
        close();
        return {Status::NoDisplay, noDisplayMessage("the dummy video driver cannot make GL windows")};
    }
    Debug::Log("video: " + name);
    return {};
}

SdlApp::Result SdlApp::open(const SdlAppSettings& settings) {
    Impl& m = *impl_;
    if (!m.videoUp) {
        if (Result r = startVideo(); r.status != Status::Ok) {
            return r;
        }
    }
    m.settings = settings;
    m.prefs = settings.window;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // A remembered size larger than this screen (another monitor, another machine) is cut to fit.
    WindowSize size = m.prefs.size;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= WindowPrefs::kMinSide &&
        usable.h >= WindowPrefs::kMinSide) {
        size.width = std::min(size.width, usable.w);
        size.height = std::min(size.height, usable.h);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m.prefs.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    m.window = SDL_CreateWindow(build_info::kProductName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                size.width, size.height, flags);
    if (!m.window) {
        return {Status::Failed, std::string("the game window could not be opened: ") + SDL_GetError()};
    }
    SDL_SetWindowMinimumSize(m.window, WindowPrefs::kMinSide, WindowPrefs::kMinSide);
    window_icon::apply(m.window);
    window_loss::watch(m.window);
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        return {Status::Failed, std::string("no OpenGL ES 3.0 context: ") + SDL_GetError()};
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    platform::PinGraphicsDriver();
    // Adaptive vsync where there is one, plain vsync otherwise; the loop caps itself if neither works.
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        Debug::Log("no vsync; frames are capped instead");
    }
    m.updateViewport();

    if (settings.makeRenderer) {
        std::string why;
        m.renderer = settings.makeRenderer(why);
        if (!m.renderer && !why.empty()) {
            return {Status::Failed, "the renderer could not start: " + why};
        }
    }
    if (!m.renderer) {
        Debug::LogWarning("no renderer: the window shows nothing");
    }
    // What moves in the physics step is drawn between its steps from here on.
    PoseInterpolation::setEnabled(m.renderer != nullptr);

    std::string why;
    if (!m.audio.open(why)) {
        Debug::LogWarning(why);
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m.padsUp = true;  // pads already plugged in arrive as device-added events
    } else {
        Debug::LogWarning(std::string("gamepads are not available: ") + SDL_GetError());
    }
    return {};
}

// One pass of the loop:
//  1. SDL's events: window changes, pause and resume, the window's own keys, then input for the kit;
//  2. while paused, only a redraw now and then (nothing moves, nothing is timed);
//  3. the frame time: measured (the engine clamps it) or fixed in scripted runs;
//  4. the stick axes, then the engine's frame, whose last step is the window's `present` below.
SdlApp::Result SdlApp::run(Engine& engine) {
    Impl& m = *impl_;
    if (!m.window) {
        return {Status::Failed, "the game window is not open"};
    }
    m.quit = false;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 frameEnd = last;
    int frame = 0;
    bool lastFrame = false;
    Uint64 simulated = 0, drawn = 0, swapStart = 0;
    std::string screenshotFailure;

    // The frame's render step: the sound snapshot for the audio thread, the screen's sleep setting, the
    // picture, screenshots from the back buffer (before the swap, after which it is undefined), the swap.
    auto present = [&] {
        AudioMixer::Publish();
        m.applySleepTimeout();
        simulated = SDL_GetPerformanceCounter();
        m.draw();
        drawn = SDL_GetPerformanceCounter();
        ++frame;
        lastFrame = m.fixedRun() && frame >= m.settings.frames;
        if (lastFrame && !m.settings.screenshot.empty()) {
            std::string why;
            if (!m.writeScreenshot(m.settings.screenshot, why)) {
                screenshotFailure = "screenshot " + m.settings.screenshot.string() + " not written: " + why;
                return;
            }
            Debug::Log("screenshot saved: " + m.settings.screenshot.string());
        }
        if (!m.screenshotPath.empty()) {
            std::string why;
            if (m.writeScreenshot(m.screenshotPath, why)) {
                Debug::Log("screenshot saved: " + m.screenshotPath.string());
            } else {
                Debug::LogWarning("screenshot not saved: " + why);
            }
            m.screenshotPath.clear();
        }
        if (m.screenshotWanted) {
            m.screenshotWanted = false;
            std::filesystem::path path = screenshotName(m.settings.screenshotDir);
            std::string why;
            if (m.writeScreenshot(path, why)) {
                Debug::Log("screenshot saved: " + path.string());
            } else {
                Debug::LogWarning("screenshot not saved: " + why);
            }
        }
        swapStart = SDL_GetPerformanceCounter();
        SDL_GL_SwapWindow(m.window);
    };
    // The hook captures this call's locals: it must not outlive it.
    struct Unhook {
        Engine& engine;
        ~Unhook() { engine.hooks.render = nullptr; }
    } unhook{engine};
    engine.hooks.render = present;

    SDL_Event e;
    while (!m.quit) {
        if (m.settings.beforeEvents) {
            m.settings.beforeEvents();
        }
        while (SDL_PollEvent(&e)) {
            m.handle(engine, e);
        }
        if (window_loss::lost()) {
            Debug::LogWarning(window_loss::kMessage);
            break;
        }
        if (m.quit) {
            break;
        }
        if (m.paused) {
            // Nothing moves while we are away; wake for events and keep the picture up if it shows.
            if (SDL_WaitEventTimeout(&e, kPausedWaitMs)) {
                m.handle(engine, e);
            }
            if (!m.minimized && !m.quit) {
                m.draw();
                SDL_GL_SwapWindow(m.window);
            }
            last = SDL_GetPerformanceCounter();
            frameEnd = last;
            continue;
        }

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        if (m.fixedRun() || m.settings.fixedFrameTime) {
            dt = kFixedFrameTime;
        }

        // Input first, so this frame's steering sees this frame's stick.
        m.input.publish();
        if (m.settings.beforeFrame) {
            m.settings.beforeFrame();
        }
        engine.RunFrame(dt);
        if (!screenshotFailure.empty()) {
            return {Status::Failed, screenshotFailure};
        }
        if (m.settings.frameDone) {
            const Uint64 end = SDL_GetPerformanceCounter();
            auto ms = [ticksPerSecond](Uint64 from, Uint64 to) {
                return static_cast<double>(to - from) * 1000.0 / ticksPerSecond;
            };
            m.settings.frameDone(
                {ms(frameEnd, end), ms(now, simulated), ms(simulated, drawn), ms(swapStart, end)});
            frameEnd = end;
        }
        if (lastFrame) {
            break;
        }
        if (!m.fixedRun()) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
            if (spent < kMinFrameSeconds) {
                SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - spent) * 1000.0));
            }
        }
    }
    return {};
}

void SdlApp::screenshotNext(const std::filesystem::path& path) {
    impl_->screenshotPath = path;
}

void SdlApp::close() {
    Impl& m = *impl_;
    if (m.window) {
        m.rememberPrefs();
    }
    // The renderer's GL objects go while their context is still current.
    m.renderer.reset();
    m.audio.close();
    m.input.closeGamepads();
    if (m.padsUp) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        m.padsUp = false;
    }
    if (m.context) {
        SDL_GL_DeleteContext(m.context);
        m.context = nullptr;
    }
    if (m.window) {
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
    }
    if (m.videoUp) {
        SDL_Quit();
        m.videoUp = false;
    }
}

void SdlApp::requestQuit() {
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}
