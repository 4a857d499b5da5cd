/*
 * Holds one process-wide set of input values that device code writes and game code reads. Presses
 * wait in the "pressed" fields and sums in `gathering` until beginFrame moves them to the fields
 * the getters read, so readers see one steady value for the whole frame. It should therefore run
 * once a frame, after the writers and before the readers. Plain axes skip this step and change at
 * once. While a capture is on, axes, keys and navigation read as idle, and a back press goes to
 * the capture's callback instead.
 */
#include "engine/platform/input.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

struct Axis {
    float value = 0.0f;
    float gathering = 0.0f;  // per-frame axes: this frame's sum, published by beginFrame
    bool perFrame = false;
    bool warned = false;  // one warning per axis, so a faulty device cannot flood the log
};

struct InputState {
    std::map<std::string, Axis, std::less<>> axes;
    bool backPressed = false;
    bool backDown = false;
    bool pausePressed = false;
    bool pauseDown = false;
    std::vector<UiNav> navPressed;
    std::vector<UiNav> navDown;
    std::function<void()> capturedBack;  // set while something takes every input
    bool captured = false;

    InputState() { reset(); }
    // Clearing the axes also drops their per-frame marks, so the zoom axis gets its mark back
    // here; marks made through SetPerFrame are lost.
    void reset() {
        axes.clear();
        axes[std::string(InputAxes::CamZoomDelta)].perFrame = true;
        backPressed = backDown = false;
        pausePressed = pauseDown = false;
        navPressed.clear();
        navDown.clear();
        capturedBack = nullptr;
        captured = false;
    }
};

InputState& state() {
    static InputState s;
    return s;
}

// Kept outside InputState, so a reset leaves it as it is.
InputDevice gLastDevice = InputDevice::Keyboard;

// Creates the axis on first use. A std::map does not move its nodes, so the reference stays good
// until the axes are cleared.
Axis& axis(std::string_view name) {
    auto& axes = state().axes;
    auto it = axes.find(name);
    if (it == axes.end()) {
        it = axes.emplace(std::string(name), Axis{}).first;
    }
    return it->second;
}

// True when the value is NaN or infinite and must not be stored.
bool refuse(std::string_view name, Axis& a, float value) {
    if (std::isfinite(value)) {
        return false;
    }
    if (!a.warned) {
        a.warned = true;
        Debug::LogWarning("input axis \"" + std::string(name) + "\" was given " + std::to_string(value) +
                          "; it keeps its last value");
    }
    return true;
}

}  // namespace

float Input::GetAxis(std::string_view name) {
    if (state().captured) {
        return 0.0f;
    }
    const auto& axes = state().axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second.value;
}

void Input::SetAxis(std::string_view name, float value) {
    if (name.empty()) {
        return;
    }
    Axis& a = axis(name);
    if (refuse(name, a, value)) {
        return;
    }
    (a.perFrame ? a.gathering : a.value) = value;
}

void Input::AddAxis(std::string_view name, float delta) {
    if (name.empty()) {
        return;
    }
    Axis& a = axis(name);
    float& slot = a.perFrame ? a.gathering : a.value;
    // The sum is checked, not the delta, since two finite floats can overflow to infinity.
    if (refuse(name, a, slot + delta)) {
        return;
    }
    slot += delta;
}

void Input::SetPerFrame(std::string_view name, bool perFrame) {
    if (name.empty()) {
        return;
    }
    Axis& a = axis(name);
    // Values are cleared only when the kind changes, so repeating the call does not lose a sum
    // being gathered.
    if (a.perFrame != perFrame) {
        a.perFrame = perFrame;
        a.value = 0.0f;
        a.gathering = 0.0f;
    }
}

bool Input::IsPerFrame(std::string_view name) {
    const auto& axes = state().axes;
    auto it = axes.find(name);
    return it != axes.end() && it->second.perFrame;
}

bool Input::GetBackKeyDown() {
    return state().backDown && !state().captured;
}

bool Input::GetPauseKeyDown() {
    return state().pauseDown && !state().captured;
}

void Input::PressPauseKey() {
    state().pausePressed = true;
}

const std::vector<UiNav>& Input::GetNavDown() {
    static const std::vector<UiNav> none;
    return state().captured ? none : state().navDown;
}

void Input::PressNav(UiNav nav) {
    // A stuck key repeating for a long frame must not pile up without end.
    constexpr std::size_t kMaxPerFrame = 32;
    if (state().navPressed.size() < kMaxPerFrame) {
        state().navPressed.push_back(nav);
    }
}

void Input::PressBackKey() {
    state().backPressed = true;
}

InputDevice Input::LastDevice() {
    return gLastDevice;
}

void Input::NoteDevice(InputDevice device) {
    gLastDevice = device;
}

void Input::beginFrame() {
    InputState& s = state();
    for (auto& [name, a] : s.axes) {
        if (a.perFrame) {
            // Steps of 0.1 and 0.2 in one frame publish 0.3; a frame without steps publishes 0.
            a.value = a.gathering;
            a.gathering = 0.0f;
        }
    }
    s.backDown = s.backPressed;
    s.backPressed = false;
    s.pauseDown = s.pausePressed;
    s.pausePressed = false;
    // The swap hands the presses over and keeps the old list's storage for reuse; without the
    // clear, last frame's moves would come back.
    s.navDown.swap(s.navPressed);
    s.navPressed.clear();
    if (s.captured) {
        // What was pressed for the game while it was covered is gone, not kept for later.
        s.pauseDown = false;
        s.navDown.clear();
        const bool back = s.backDown;
        s.backDown = false;
        if (back && s.capturedBack) {
            // A copy, because endCapture called from inside would otherwise destroy the function
            // while it runs.
            auto onBack = s.capturedBack;  // it may end the capture
            onBack();
        }
    }
}

void Input::capture(std::function<void()> onBack) {
    state().captured = true;
    state().capturedBack = std::move(onBack);
}

void Input::endCapture() {
    InputState& s = state();
    s.captured = false;
    s.capturedBack = nullptr;
    // A key pressed in the frame the capture ended still belonged to what was in front.
    s.backPressed = s.pausePressed = false;
    s.navPressed.clear();
}

bool Input::captured() {
    return state().captured;
}

void Input::reset() {
    state().reset();
}

// Moves by the share 1 - exp(-dt / smoothingTime), so the path hardly depends on the frame rate
// while the limit does not cut in. With both times 0.1 the share is about 0.63, and 0 towards 10
// gives about 6.3. A smoothing time of 0 or less moves by the limit itself.
float Input::SmoothTowards(float current, float target, float smoothingTime, float dt, float threshold,
                           float factorLimit) {
    if (!std::isfinite(target)) {
        return current;
    }
    // Within the threshold it lands on the target, which the exponential alone would only creep up
    // to.
    if (!std::isfinite(current) || std::fabs(target - current) <= threshold) {
        return target;
    }
    // Written as a negation so that a NaN dt stops here too.
    if (!(dt > 0.0f)) {
        return current;
    }
    float limit = std::clamp(factorLimit, 0.0f, 1.0f);
    float factor = smoothingTime > 0.0f ? 1.0f - std::exp(-dt / smoothingTime) : limit;
    return current + (target - current) * std::min(factor, limit);
}
