#pragma once
// The touch-input kit as game code sees it: named axes read as floats, the back key, and the kit's
// smoothing function. The platform layer (stick, keys, gamepad, wheel) and tests write the axes.
//
// Two kinds of axis:
//  - held axes (the sticks) keep the last value written until the next write, and read it at once;
//  - per-frame axes (the zoom delta) add up what is written during a frame and read it during the next
//    one only: beginFrame() publishes the sum and starts a new one. So a test that writes before stepping
//    a frame sees the value in that frame, and a wheel tick is never counted twice.
// The back key works like a per-frame axis: pressed before a frame, down during that frame.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace InputAxes {
inline constexpr std::string_view Horizontal = "Horizontal";  // move stick
inline constexpr std::string_view Vertical = "Vertical";
inline constexpr std::string_view Horizontal2 = "Horizontal2";  // aim stick
inline constexpr std::string_view Vertical2 = "Vertical2";
inline constexpr std::string_view CamZoomDelta = "Cam-Zoom-Delta";  // per frame
}  // namespace InputAxes

// Moves through the menus: arrows, Tab and the d-pad move the focus; Enter, Space and the gamepad's A press;
// the shoulder buttons and Page Up / Page Down browse.
enum class UiNav : std::uint8_t { Up, Down, Left, Right, Next, Previous, Submit, PagePrevious, PageNext };

// What the player last touched, so hints can name its keys or buttons. A desktop game starts on the keyboard.
enum class InputDevice : std::uint8_t { Keyboard, Mouse, Touch, Gamepad };

class Input {
public:
    // The axis's current value; an absent or empty name reads 0.
    static float GetAxis(std::string_view name);
    // Held axis: the new value. Per-frame axis: replaces what this frame has gathered so far.
    // A value that is not finite is refused with a warning, and the axis keeps what it had.
    static void SetAxis(std::string_view name, float value);
    // Per-frame axis: adds to what this frame has gathered (one wheel tick, one pinch step).
    // On a held axis it adds to the current value.
    static void AddAxis(std::string_view name, float delta);
    // Makes `name` a per-frame axis (or a held one again). The zoom delta is per-frame from the start.
    static void SetPerFrame(std::string_view name, bool perFrame = true);
    static bool IsPerFrame(std::string_view name);

    // True during the frame after the back key (Escape, gamepad B) went down.
    static bool GetBackKeyDown();
    static void PressBackKey();
    // The same for the pause key (the gamepad's Start), which the back key does not stand for.
    static bool GetPauseKeyDown();
    static void PressPauseKey();
    // The menu moves pressed before this frame, in the order they came (a held key repeats).
    static const std::vector<UiNav>& GetNavDown();
    static void PressNav(UiNav nav);

    // Something in front of the whole game (a full-screen ad) takes every input while it is up: the game
    // reads every axis as 0, no key, pause or menu move down, whatever device it came from. The back key
    // (Escape, the system back, the pad's B) goes to `onBack` alone, in the next frame's start; the holder
    // decides what it means (close, where closing is allowed). A new capture replaces the old one.
    static void capture(std::function<void()> onBack);
    static void endCapture();
    static bool captured();
    // The device of the player's last press (not a mere mouse move); a scene change does not forget it.
    static InputDevice LastDevice();
    static void NoteDevice(InputDevice device);

    // The engine calls this once per frame, after the platform has fed in the frame's events and before
    // any component runs.
    static void beginFrame();
    // Every axis back to 0, the back key up, only the built-in per-frame axes (tests, scene changes).
    static void reset();

    // The kit's smoothing: `current` approaches `target` exponentially with time constant
    // `smoothingTime` seconds, by the fraction f = 1 - exp(-dt / smoothingTime) of the remaining
    // distance per call, f capped at `factorLimit` so that a long frame never jumps (a smoothing time of 0
    // or less moves by the limit). Within `threshold` of the target it lands on the target. dt <= 0 only
    // does the landing.
    static float SmoothTowards(float current, float target, float smoothingTime, float dt,
                               float threshold = 0.0001f, float factorLimit = 0.75f);
};
