#pragma once
// Input for tests, stamped with the pass of the window's loop it happens at, so that a session plays the
// same way on a quiet machine and a busy one. Each line is "PASS VERB ARGS", run in the order written;
// PASS is a pass of the loop from the start, or "+N": N passes after the line before ran. The events a line
// makes travel SDL's own queue, so the game cannot tell them from a person's:
//
//   30 key Return          a key tapped (down, then up a few passes later); SDL's key names
//   31 keydown Left        held until "keyup Left"
//   40 click 0.5 0.92      the left button pressed and let go at a point given as fractions of the window
//   50 pad tap a           a line for the virtual gamepad ("press", "release", "tap" and a button name)
//   60 focus lost          the window loses (or "gained": gets back) the keyboard focus
//   70 screenshot PATH     the next frame drawn is written there
//   +0 wait match end:     nothing more until the log says so (heard from when the line before ran)
//   80 quit                the window is closed
//
// Blank lines and lines starting with "#" are skipped. Every line is logged as it runs ("input script:
// pass 30: key Return"), and "input script: done" after the last, so a test can wait on the log. A pass
// is one round of the loop: a frame, or while paused one wait for events.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class VirtualGamepad;

class InputScript {
public:
    InputScript();
    ~InputScript();
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    // Reads and checks the whole script; false with the line and the problem in `why`.
    bool load(const std::filesystem::path& file, std::string& why);
    bool usesPad() const;
    // Where "pad" lines go (attached by the caller), and what "screenshot" asks for.
    void setPad(VirtualGamepad* pad);
    void setScreenshot(std::function<void(const std::filesystem::path&)> take);

    // At the start of every pass of the loop, before SDL's events are read.
    void pass();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
