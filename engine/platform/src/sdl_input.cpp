/*
 * Turns SDL's mouse, touch, keyboard and gamepad events into pointer calls, steering keys and menu
 * presses. Events go one by one through `handle`, which passes on presses and moves at once and
 * records what is held; `updateKeys` then rebuilds the four steering directions from that record.
 * Stick positions are not taken from events: `publish` reads them once a frame and gives them to
 * the pointer kit. Points are scaled by the sizes last given to `setViewport`, so it has to be
 * called again whenever the window changes.
 */
#include "engine/platform/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/platform/key_bindings.h"
#include "input_kit.h"

namespace {

// Finger ids start at 1, so the mouse and a finger never share a pointer.
constexpr int kMousePointer = 0;

// Empty means the key makes no menu move; `handle` still records it as held, so an arrow key both
// moves the menu and steers.
std::optional<UiNav> keyNav(SDL_Scancode code, Uint16 mod) {
    switch (code) {
        case SDL_SCANCODE_UP:
            return UiNav::Up;
        case SDL_SCANCODE_DOWN:
            return UiNav::Down;
        case SDL_SCANCODE_LEFT:
            return UiNav::Left;
        case SDL_SCANCODE_RIGHT:
            return UiNav::Right;
        case SDL_SCANCODE_TAB:
            return (mod & KMOD_SHIFT) ? UiNav::Previous : UiNav::Next;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (mod & KMOD_ALT) {
                return std::nullopt;
            }
            return UiNav::Submit;
        case SDL_SCANCODE_SPACE:
            return UiNav::Submit;
        case SDL_SCANCODE_PAGEUP:
            return UiNav::PagePrevious;
        case SDL_SCANCODE_PAGEDOWN:
            return UiNav::PageNext;
        default:
            return std::nullopt;
    }
}

// B and Start are absent because `handle` sends them as the back and pause keys.
std::optional<UiNav> padNav(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return UiNav::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return UiNav::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return UiNav::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return UiNav::Right;
        case SDL_CONTROLLER_BUTTON_A:
            return UiNav::Submit;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return UiNav::PagePrevious;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return UiNav::PageNext;
        default:
            return std::nullopt;
    }
}

}  // namespace

// --- SdlInput -------------------------------------------------------------------------------------------

struct SdlInput::Impl {
    PointerKit kit;

    // They start at 1, not 0, because `mousePoint` divides by the window size and may run before
    // the first `setViewport`.
    int windowW = 1, windowH = 1, drawableW = 1, drawableH = 1;

    std::map<SDL_FingerID, int> fingerIds;  // SDL's finger ids to our small pointer ids (1 and up)

    std::set<SDL_Scancode> keysDown;
    // Open pads by instance id. Each handle here is ours to close, in `closePad` or
    // `closeGamepads`.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    // The pad's id is part of the entry, so when two pads hold the same direction, releasing one
    // leaves the other's hold in place.
    std::set<std::pair<SDL_JoystickID, int>> padButtons;  // d-pad buttons held

    // In drawable pixels with y pointing up; empty until the mouse first moves and again after it
    // leaves the window.
    std::optional<Vector2> mouse;

    // SDL gives window units with y down; the result is drawable pixels with y up. With an 800x600
    // window and a 1600x1200 drawable, (100, 50) becomes (200, 1100).
    Vector2 mousePoint(int x, int y) const {
        float sx = static_cast<float>(drawableW) / static_cast<float>(windowW);
        float sy = static_cast<float>(drawableH) / static_cast<float>(windowH);
        return {static_cast<float>(x) * sx, static_cast<float>(drawableH) - static_cast<float>(y) * sy};
    }
    // SDL gives touches as fractions of the window, so the window size is not needed: (0.25, 0.25)
    // on a 1600x1200 drawable becomes (400, 900).
    Vector2 touchPoint(float x, float y) const {
        return {x * static_cast<float>(drawableW), (1.0f - y) * static_cast<float>(drawableH)};
    }

    // With `create` off, an unknown finger gives -1. That happens to a finger still on the glass
    // after `releaseAll`: its moves and its lift are ignored until it touches down anew.
    int fingerPointer(SDL_FingerID finger, bool create) {
        auto it = fingerIds.find(finger);
        if (it != fingerIds.end()) {
            return it->second;
        }
        if (!create) {
            return -1;
        }
        // One above the highest id in use, so gaps are not filled: with 1 and 3 held, the next
        // finger gets 4. When no finger is left, numbering starts at 1 again.
        int id = 1;
        for (const auto& [_, used] : fingerIds) {
            id = std::max(id, used + 1);
        }
        fingerIds[finger] = id;
        return id;
    }

    // Works the directions out afresh from everything held, so letting go of the bound key does
    // not stop a turn while the arrow key or a d-pad still holds it. Call it after each change to
    // `keysDown` or `padButtons`.
    void updateKeys() {
        auto down = [this](std::initializer_list<SDL_Scancode> codes, SDL_GameControllerButton button) {
            for (SDL_Scancode c : codes) {
                if (keysDown.count(c)) {
                    return true;
                }
            }
            return std::any_of(padButtons.begin(), padButtons.end(),
                               [button](const auto& held) { return held.second == button; });
        };
        // Looked up on each call, so a changed binding counts from the next update.
        auto bound = [](SteerKey action) { return static_cast<SDL_Scancode>(KeyBindings::key(action)); };
        kit.stick().setKeys(
            down({bound(SteerKey::Left), SDL_SCANCODE_LEFT}, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
            down({bound(SteerKey::Right), SDL_SCANCODE_RIGHT}, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
            down({bound(SteerKey::Up), SDL_SCANCODE_UP}, SDL_CONTROLLER_BUTTON_DPAD_UP),
            down({bound(SteerKey::Down), SDL_SCANCODE_DOWN}, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    }

    void openPad(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) {
            return;
        }
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) {
            Debug::LogWarning(std::string("gamepad ") + std::to_string(deviceIndex) +
                              " could not be opened: " + SDL_GetError());
            return;
        }
        // The device index is good only for opening; button and removal events name the pad by
        // this instance id.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads.count(id)) {
            // SDL counts opens of one pad, so this gives back only the extra one and the stored
            // handle stays open.
            SDL_GameControllerClose(pad);  // the same pad announced twice
            return;
        }
        pads[id] = pad;
        const char* name = SDL_GameControllerName(pad);
        Debug::Log(std::string("gamepad connected: ") + (name ? name : "unnamed"));
    }

    void closePad(SDL_JoystickID id) {
        auto it = pads.find(id);
        if (it == pads.end()) {
            return;
        }
        SDL_GameControllerClose(it->second);
        pads.erase(it);
        // An unplugged pad sends no button releases; without this a held d-pad direction would
        // keep steering.
        std::erase_if(padButtons, [id](const auto& held) { return held.first == id; });
        updateKeys();
        Debug::Log("gamepad disconnected");
    }

    // The strongest stick over every pad, so a second pad lying on the table does not cancel the first.
    Vector2 padStick(SDL_GameControllerAxis xAxis, SDL_GameControllerAxis yAxis) const {
        Vector2 best;
        for (const auto& [_, pad] : pads) {
            // SDL's axes run from -32768 to 32767 with down positive, so y is negated to point up.
            // A reading of 16384 gives about 0.5, and -32768 lands a hair beyond -1.
            Vector2 raw{static_cast<float>(SDL_GameControllerGetAxis(pad, xAxis)) / 32767.0f,
                        -static_cast<float>(SDL_GameControllerGetAxis(pad, yAxis)) / 32767.0f};
            Vector2 tilt = TouchStick::applyDeadZone(raw, kPadDeadZone);
            // Both axes come from the one winning pad and are never mixed. On a tie the pad with
            // the lower id stays.
            if (tilt.magnitude() > best.magnitude()) {
                best = tilt;
            }
        }
        return best;
    }
};

SdlInput::SdlInput() : impl_(std::make_unique<Impl>()) {}

// `SdlApp::close` has closed the pads before it shuts SDL down, so there the map is already empty
// by now.
SdlInput::~SdlInput() {
    closeGamepads();
}

void SdlInput::setViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    impl_->windowW = std::max(windowWidth, 1);
    impl_->windowH = std::max(windowHeight, 1);
    impl_->drawableW = std::max(drawableWidth, 1);
    impl_->drawableH = std::max(drawableHeight, 1);
    // The shorter side, so turning the screen leaves the span as it was: 1600x1200 and 1200x1600
    // both give 1200.
    impl_->kit.setPinchSpan(static_cast<float>(std::min(impl_->drawableW, impl_->drawableH)));
}

// True means the event's type belongs to input, even if this one was ignored; false is left for
// types without a case here.
bool SdlInput::handle(const SDL_Event& e) {
    Impl& m = *impl_;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as touch events as well; their copies as mouse events are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                return true;
            }
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                Input::NoteDevice(InputDevice::Mouse);
                m.kit.pointerDown(kMousePointer, m.mousePoint(e.button.x, e.button.y), false);
            } else {
                m.kit.pointerUp(kMousePointer, m.mousePoint(e.button.x, e.button.y));
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                m.mouse = m.mousePoint(e.motion.x, e.motion.y);
                m.kit.pointerMove(kMousePointer, *m.mouse);
            }
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            float notches = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign, so -1 counts as +1 here and the zoom
            // direction stays the same.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            // Rolling towards you pulls the camera back.
            Input::AddAxis(InputAxes::CamZoomDelta, -notches * kWheelStep);
            return true;
        }
        case SDL_FINGERDOWN:
            Input::NoteDevice(InputDevice::Touch);
            m.kit.pointerDown(m.fingerPointer(e.tfinger.fingerId, true),
                              m.touchPoint(e.tfinger.x, e.tfinger.y), true);
            return true;
        case SDL_FINGERMOTION:
            if (int id = m.fingerPointer(e.tfinger.fingerId, false); id >= 0) {
                m.kit.pointerMove(id, m.touchPoint(e.tfinger.x, e.tfinger.y));
            }
            return true;
        case SDL_FINGERUP:
            if (int id = m.fingerPointer(e.tfinger.fingerId, false); id >= 0) {
                // The kit hears of the lift first; then the finger is forgotten, as SDL may use
                // its id again for another touch.
                m.kit.pointerUp(id, m.touchPoint(e.tfinger.x, e.tfinger.y));
                m.fingerIds.erase(e.tfinger.fingerId);
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Scancode code = e.key.keysym.scancode;
            if (e.type == SDL_KEYDOWN) {
                Input::NoteDevice(InputDevice::Keyboard);
                // A key being bound in the settings is that and nothing else.
                if (!e.key.repeat && KeyBindings::offerKey(code)) {
                    // The key never enters `keysDown`, so the press that binds it does not also
                    // steer; its later release finds nothing to erase.
                    return true;
                }
                // Menu moves repeat while the key is held; Alt+Enter belongs to the window.
                if (std::optional<UiNav> nav = keyNav(code, e.key.keysym.mod)) {
                    // Holding Enter or Space submits once, while held arrows keep stepping.
                    if (!e.key.repeat || *nav != UiNav::Submit) {
                        Input::PressNav(*nav);
                    }
                }
                // This comes after the menu moves, which want the repeats. It also means a key
                // held through `releaseAll` stays up until it is pressed again.
                if (e.key.repeat) {
                    return true;
                }
                m.keysDown.insert(code);
                if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) {
                    Input::PressBackKey();
                }
            } else {
                m.keysDown.erase(code);
            }
            m.updateKeys();
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index in this event but an instance id in the removal event
            // below.
            m.openPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            m.closePad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (pressed) {
                Input::NoteDevice(InputDevice::Gamepad);
            }
            if (button == SDL_CONTROLLER_BUTTON_B && pressed) {
                Input::PressBackKey();
            }
            if (button == SDL_CONTROLLER_BUTTON_START && pressed) {
                Input::PressPauseKey();
            }
            // A d-pad press does two jobs: one menu move here, then steering below for as long as
            // it is held.
            if (std::optional<UiNav> nav = padNav(button); nav && pressed) {
                Input::PressNav(*nav);
            }
            // The range test relies on SDL numbering the four d-pad buttons in a row: up, down,
            // left, right.
            if (button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
                auto key = std::make_pair(e.cbutton.which, static_cast<int>(button));
                if (pressed) {
                    m.padButtons.insert(key);
                } else {
                    m.padButtons.erase(key);
                }
                m.updateKeys();
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            return true;  // read once a frame in publish()
        default:
            return false;
    }
}

// Call once a frame before the engine's frame, as `SdlApp::run` does.
void SdlInput::publish() {
    Impl& m = *impl_;
    const Vector2 padTilt = m.padStick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
    // Only a left stick that still has tilt after the dead zone marks the gamepad as in use; the
    // right stick alone does not.
    if (padTilt.magnitude() > 0) {
        Input::NoteDevice(InputDevice::Gamepad);
    }
    m.kit.publish(padTilt, m.padStick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY));
}

void SdlInput::releaseAll() {
    Impl& m = *impl_;
    m.kit.releaseAll();
    m.fingerIds.clear();
    m.keysDown.clear();
    m.padButtons.clear();
    // Runs after the sets are emptied, so the kit is told that all four directions are up. Pads
    // stay open and the mouse position is kept.
    m.updateKeys();
}

void SdlInput::closeGamepads() {
    for (auto& [_, pad] : impl_->pads) {
        SDL_GameControllerClose(pad);
    }
    // Emptying the map makes a second call find nothing, so no handle is closed twice.
    impl_->pads.clear();
    impl_->padButtons.clear();
}

const TouchStick& SdlInput::stick() const {
    return impl_->kit.stick();
}

std::optional<Vector2> SdlInput::mousePosition() const {
    return impl_->mouse;
}

// Forgets only where the pointer hovers; a button still held is not released. The next motion
// event fills the position in again.
void SdlInput::mouseLeft() {
    impl_->mouse.reset();
}
