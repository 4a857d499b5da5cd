/*
 * Turns text commands into button states on a virtual SDL joystick, so the rest of the program
 * meets them as controller input. attach() has to succeed first; until then poll() and run() do
 * nothing. Each poll() first counts down the taps in progress, then runs the lines added to the
 * command file since the last call. A line passed to run() takes the same path without the file.
 */
#include "engine/platform/virtual_gamepad.h"

#include <SDL.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

#include "build_info.h"

namespace {
// Long enough for the game to see the button down in at least one frame.
constexpr int kTapFrames = 4;
}  // namespace

struct VirtualGamepad::Impl {
    std::filesystem::path file;
    // Byte offset just past the last whole line that was run. poll() reopens the file each time
    // and resumes here, so no line runs twice.
    std::streamoff readTo = 0;
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
    struct Release {
        SDL_GameControllerButton button;
        int framesLeft;
    };
    std::vector<Release> releases;

    void set(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }

    // The name is SDL's own button name, such as "a"; a missing one is refused like an unknown
    // one. "press a" holds the button until "release a", and words after the second are ignored.
    void run(const std::string& line) {
        std::istringstream words(line);
        std::string verb, name;
        words >> verb >> name;
        if (verb.empty()) {
            return;
        }
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID ||
            (verb != "press" && verb != "release" && verb != "tap")) {
            Debug::LogWarning("virtual gamepad: not a command: \"" + line + "\"");
            return;
        }
        Debug::Log("virtual gamepad: " + verb + " " + name);
        set(button, verb != "release");
        if (verb == "tap") {
            // poll() counts down before it reads the file, so a tap read in one poll goes 4, 3, 2,
            // 1 and is let go in the fourth poll after it.
            releases.push_back({button, kTapFrames});
        }
    }
};

VirtualGamepad::VirtualGamepad() : impl_(std::make_unique<Impl>()) {}

VirtualGamepad::~VirtualGamepad() {
    detach();
}

bool VirtualGamepad::attach(const std::filesystem::path& commands, std::string& why) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every standard button and axis, so SDL maps it as a standard controller by itself.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    // Named after the product, so the log tells it from a real pad.
    static const std::string name = std::string(build_info::kProductName) + " virtual gamepad";
    // The descriptor holds a bare pointer, so the string is static and outlives this call.
    desc.name = name.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        why = std::string("SDL could not attach a virtual joystick: ") + SDL_GetError();
        return false;
    }
    impl_->joystick = SDL_JoystickOpen(index);
    if (!impl_->joystick) {
        why = std::string("SDL could not open the virtual joystick: ") + SDL_GetError();
        // deviceIndex is not set yet, so detach() would not remove this device later.
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    impl_->deviceIndex = index;
    impl_->file = commands;
    Debug::Log("virtual gamepad attached, reading " + commands.string());
    return true;
}

void VirtualGamepad::poll() {
    Impl& m = *impl_;
    if (!m.joystick) {
        return;
    }
    for (auto it = m.releases.begin(); it != m.releases.end();) {
        if (--it->framesLeft <= 0) {
            m.set(it->button, false);
            it = m.releases.erase(it);
        } else {
            ++it;
        }
    }
    std::ifstream in(m.file, std::ios::binary);
    if (!in) {
        return;
    }
    in.seekg(m.readTo);
    std::string line;
    // Only whole lines: a line still being written is read next time.
    while (std::getline(in, line) && !in.eof()) {
        // With "tap a\ntap" in the file the offset becomes 6, and the unfinished second command is
        // read again from its start.
        m.readTo = in.tellg();
        m.run(line);
    }
}

void VirtualGamepad::run(const std::string& line) {
    if (impl_->joystick) {
        impl_->run(line);
    }
}

// The joystick is closed before its device is removed. Both fields are reset, so the destructor
// finds nothing left to do after an explicit call.
void VirtualGamepad::detach() {
    Impl& m = *impl_;
    if (m.joystick) {
        SDL_JoystickClose(m.joystick);
        m.joystick = nullptr;
    }
    if (m.deviceIndex >= 0) {
        SDL_JoystickDetachVirtual(m.deviceIndex);
        m.deviceIndex = -1;
    }
}
