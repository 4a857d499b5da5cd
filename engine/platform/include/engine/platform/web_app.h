#pragma once
// The game in a browser tab: a WebGL 2 context (OpenGL ES 3.0) on the page's canvas, the browser's
// animation frames running the engine's frame, the page's keys, mouse, fingers and gamepads, the sound
// through OpenAL, and the save kept in the browser's storage. The renderer is the desktop's, handed in as
// the same FrameRenderer.
//
// The page owns the loop: `run` returns at once and frames follow on the browser's schedule. A tab in the
// background gets no frames; the game pauses when it is hidden and saves on the way (on `visibilitychange`
// and `pagehide`, which is all a closing tab promises).

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/sdl_app.h"

class Engine;

struct WebAppSettings {
    // The page's canvas, as a CSS selector.
    std::string canvas = "#canvas";
    // The backing store's pixel budget: the canvas follows the device's pixel ratio up to this many pixels
    // (a phone at 3x would otherwise ask for 3 million), and the renderer's own scale takes it from there.
    int maxPixels = 1920 * 1080;
    // Called once the WebGL 2 context is current. Null with an empty `why`: the page shows nothing.
    std::function<std::unique_ptr<FrameRenderer>(std::string& why)> makeRenderer;
    // The network reads as unreachable whatever the browser says; otherwise it follows navigator.onLine.
    bool offline = false;
    // Called each frame after the input is read and before the engine's frame: a scripted driver may
    // hold the stick here.
    std::function<void()> beforeFrame;
    // Called after each frame with what it took.
    std::function<void(const FrameTiming&)> frameDone;
};

class WebApp {
public:
    // Where the save lives: the page mounts the browser's storage on this folder before the game starts.
    static constexpr const char* kSaveFolder = "/persistent";

    struct Result {
        bool ok = true;
        std::string message;  // one line for the player
    };

    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Makes the context, the renderer, the sound and the input handlers.
    Result open(const WebAppSettings& settings);
    // Hands the frames to the browser. The app (and the engine) must outlive the page: keep it static.
    void run(Engine& engine);

    bool paused() const;
    long frames() const;
    // The canvas's backing store and CSS size, for turning the UI's pixels into the page's.
    int drawableWidth() const;
    int drawableHeight() const;
    double pixelRatio() const;

    // Puts a message over the page in place of the game (the player's one line).
    static void showMessage(const std::string& message);
    // Saves what is pending and hands it to the browser's storage now.
    static void saveNow();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
