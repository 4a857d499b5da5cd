#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context, the sound device, the input sources and the frame
// loop. What the window does for the player lives here too: resizing (the viewport follows the drawable's
// pixels, so HiDPI screens stay sharp), borderless fullscreen on F11 and Alt+Enter, remembered size, F12
// screenshots, and pausing the game while it is in the background.
//
// Nothing here includes the renderer: it is handed in as a FrameRenderer made once the GL context exists.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/window_prefs.h"

class Engine;

// What the window needs from the renderer.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // Draws the current scenes into the back buffer, which is `drawableWidth` x `drawableHeight` pixels.
    virtual void renderFrame(int drawableWidth, int drawableHeight) = 0;
    // Writes the frame just drawn (still in the back buffer) as a PNG. False with `why` when it cannot.
    virtual bool writeScreenshot(const std::filesystem::path& path, std::string& why) = 0;
    // F3: frame times and counts drawn over the game.
    virtual void toggleStats() = 0;
    // The mouse over the window, in the event system's pixels, for hover looks; `present` false when it
    // left the window.
    virtual void setPointer(Vector2 position, bool present) = 0;
};

// What one pass of the loop took, milliseconds of wall time.
struct FrameTiming {
    double frameMs = 0;  // from the end of the previous pass to the end of this one
    double simMs = 0;    // the scripted driver and the engine's frame
    double drawMs = 0;   // the renderer's frame
    double swapMs = 0;   // handing the picture to the window
};

struct SdlAppSettings {
    // The windowed size and the fullscreen flag to open with.
    WindowPrefs window;
    // Where the size and fullscreen flag are remembered when they change and on the way out; empty: they
    // are not (scripted runs must not change the player's window).
    std::filesystem::path prefsFile;
    // > 0: exactly this many frames of a fixed 1/60 s, ignoring focus, then the run ends. Scripted runs
    // give the same pictures every time.
    int frames = 0;
    // Every frame a fixed 1/60 s whatever the clock says, without a limit and minding the focus: a
    // scripted session plays the same frames on a quiet machine and a busy one.
    bool fixedFrameTime = false;
    // With `frames`: the last frame as a PNG.
    std::filesystem::path screenshot;
    // Where F12 puts its pictures.
    std::filesystem::path screenshotDir;
    // Called once the GL context is current. Null with an empty `why`: the window shows nothing.
    std::function<std::unique_ptr<FrameRenderer>(std::string& why)> makeRenderer;
    // Called each frame after the input is read and before the engine's frame: a scripted driver may
    // hold the stick here.
    std::function<void()> beforeFrame;
    // Called at the start of every pass of the loop, paused or not, before SDL's events are read: a script
    // may add events here.
    std::function<void()> beforeEvents;
    // Called after each frame is swapped, with what it took.
    std::function<void(const FrameTiming&)> frameDone;
};

class SdlApp {
public:
    enum class Status {
        Ok,
        NoDisplay,  // nothing to show a window on; the message says how to run anyway
        Failed,     // SDL, GL or a screenshot failed; the message says which
    };
    struct Result {
        Status status = Status::Ok;
        std::string message;  // one line for the player
    };

    SdlApp();
    ~SdlApp();  // closes what is open
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Starts SDL's video and makes sure there is a display. Cheap: nothing is shown yet, so a run with no
    // display stops before it touches the save file.
    Result startVideo();
    // Opens the window with its context, the renderer, the sound device and the gamepads.
    Result open(const SdlAppSettings& settings);
    // Runs frames until the window is closed, the process is asked to stop, or the settings' frames ran.
    // Failed when the closing screenshot could not be written.
    Result run(Engine& engine);
    // Remembers the window, then closes the renderer, the sound, the window and SDL.
    void close();

    // The next frame drawn is also written to this PNG.
    void screenshotNext(const std::filesystem::path& path);

    // Asks the loop to end after the current frame, from any thread (the game's own quit button).
    static void requestQuit();

    // The one line printed when there is no display.
    static std::string noDisplayMessage(const std::string& detail);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
