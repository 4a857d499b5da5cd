#pragma once
// A game controller that exists only in software, for tests: SDL's virtual joystick, attached as a
// standard controller, whose buttons are pressed by lines appended to a text file. Its presses travel
// SDL's real game-controller path, so the game cannot tell it from a pad in the hand.
//
// One command a line: "press NAME", "release NAME", "tap NAME" (pressed for a few frames), with SDL's
// button names (a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright).
// Lines that are not commands are logged and skipped.

#include <filesystem>
#include <memory>
#include <string>

class VirtualGamepad {
public:
    VirtualGamepad();
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // Needs SDL's game-controller part started (the window does that). The file need not exist yet.
    bool attach(const std::filesystem::path& commands, std::string& why);
    // Once a frame: carries out the lines added since the last call.
    void poll();
    // One command line, as if it had been added to the file.
    void run(const std::string& line);
    void detach();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
