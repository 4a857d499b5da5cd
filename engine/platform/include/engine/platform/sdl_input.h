#pragma once
// The touch-input kit's sources: what turns a mouse, fingers, keys and gamepads into the named axes.
//
// - The move stick ("Horizontal", "Vertical") floats: a press inside the scene's stick area puts its base
//   where the press landed, and dragging away tilts it, full tilt at one radius. WASD, the arrow keys, the
//   gamepad's left stick and its d-pad drive the same axes.
// - The aim stick ("Horizontal2", "Vertical2") is the gamepad's right stick.
// - "Cam-Zoom-Delta" gathers wheel notches and pinches of two free fingers: away from the field is up.
// - Escape, the system back key and the gamepad's B are the back key.
// - The arrow keys, Tab, Enter, Space, Page Up / Down and the pad's d-pad, A and shoulders move through the
//   menus (UiNav); the arrows and the d-pad still drive the stick as well.
//
// A pointer press goes to the UI first; only a press the UI did not take can start the stick, and only
// inside the stick area while that area is there and shown. The stick and pinch models below know nothing
// of SDL; SdlInput feeds them from SDL's events.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

union SDL_Event;

// The move stick as numbers: where it was pressed, where the pointer is, the keys and the pad.
class TouchStick {
public:
    // Starts the stick at `point` (screen pixels) when nothing holds it yet and `area` holds the point.
    // No area: the stick cannot start. `radius` is the knob's travel in pixels (at least 1).
    bool press(int pointerId, Vector2 point, std::optional<Rect> area, float radius);
    // Moves the knob when `pointerId` holds the stick; other pointers are ignored.
    void drag(int pointerId, Vector2 point);
    void release(int pointerId);
    // Lets go whatever holds it (the area went away, focus was lost).
    void cancel();

    bool held() const { return held_; }
    int pointerId() const { return pointer_; }
    Vector2 origin() const { return origin_; }
    float radius() const { return radius_; }
    // Where the knob is drawn: the pointer, kept within one radius of the origin.
    Vector2 knob() const { return origin_ + pointerAxes() * radius_; }
    // The pointer's tilt, each component -1 to 1 and the length at most 1; zero when not held.
    Vector2 pointerAxes() const;

    void setKeys(bool left, bool right, bool up, bool down);
    // A gamepad stick, already past its dead zone, y up.
    void setPad(Vector2 tilt);

    // Everything together, clamped to length 1: two keys at once give the diagonal, opposite keys cancel.
    Vector2 axes() const;

    // Radial dead zone: below `deadZone` reads 0, above it the rest of the travel is stretched back to
    // 0..1 so that small tilts still steer gently. The result's length is at most 1.
    static Vector2 applyDeadZone(Vector2 raw, float deadZone);

private:
    bool held_ = false;
    int pointer_ = -1;
    Vector2 origin_;
    Vector2 current_;
    float radius_ = 1.0f;
    Vector2 keys_;
    Vector2 pad_;
};

// Two fingers pinching: spreading them zooms in (a negative delta), closing them zooms out.
class PinchZoom {
public:
    // `span`: the pixel distance that makes a change of 1 (the screen's shorter side works well).
    void setSpan(float span);
    void down(int fingerId, Vector2 point);
    // The zoom change this move makes; 0 unless exactly two fingers are down.
    float move(int fingerId, Vector2 point);
    void up(int fingerId);
    void reset();

private:
    float span_ = 720.0f;
    std::unordered_map<int, Vector2> fingers_;
};

// Feeds the kit from SDL. Screen points handed to the UI and the stick are drawable pixels from the
// lower-left corner, y up.
class SdlInput {
public:
    // The stick area is the scene object of this name.
    static constexpr std::string_view kStickAreaName = "joyStickArea";
    // The knob's travel in the stick area's canvas units (reference pixels).
    static constexpr float kStickRadius = 110.0f;
    static constexpr float kWheelStep = 0.1f;  // zoom per wheel notch
    static constexpr float kPadDeadZone = 0.2f;

    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window's size in points and its drawable in pixels, for mouse and touch coordinates.
    void setViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // True when the event was input and has been taken.
    bool handle(const SDL_Event& event);
    // Once a frame before the engine's: writes the stick axes and keeps the stick's picture in place.
    void publish();
    // Lets go of every key, finger, button and the stick (focus lost, going to the background).
    void releaseAll();
    // Closes the gamepads (before SDL shuts down).
    void closeGamepads();

    const TouchStick& stick() const;
    // Where the mouse is over the window (for hover looks); nullopt once it has left.
    std::optional<Vector2> mousePosition() const;
    void mouseLeft();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
