/*
 * Translates browser events into calls on a PointerKit and on Input. Keys, mouse, wheel and
 * touches arrive through static callbacks and act at once, while gamepads have to be polled, which
 * publish does through samplePads before it hands the stick values to the kit. Keyboard and D-pad
 * directions share one path: both record what is held, and updateKeys merges the records into the
 * kit's stick. Pointer positions go through Impl::point, so setViewport must have given the real
 * sizes before they mean anything.
 */
#include "web_input.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/platform/sdl_input.h"
#include "input_kit.h"

namespace {

// Touches are numbered from 1, so the mouse can never share a pointer id with a finger.
constexpr int kMousePointer = 0;
// Browsers follow a tap with mouse events of their own unless the page stops them, which it cannot
// always do; mouse presses this soon after a touch are those copies.
constexpr double kTouchMouseMs = 1000;

// The Gamepad API's standard layout.
enum PadButton : int {
    kPadA = 0,
    kPadB = 1,
    kPadLeftShoulder = 4,
    kPadRightShoulder = 5,
    kPadStart = 9,
    kPadUp = 12,
    kPadDown = 13,
    kPadLeft = 14,
    kPadRight = 15,
};

std::optional<UiNav> keyNav(std::string_view code, bool shift, bool alt) {
    if (code == "ArrowUp") {
        return UiNav::Up;
    }
    if (code == "ArrowDown") {
        return UiNav::Down;
    }
    if (code == "ArrowLeft") {
        return UiNav::Left;
    }
    if (code == "ArrowRight") {
        return UiNav::Right;
    }
    if (code == "Tab") {
        return shift ? UiNav::Previous : UiNav::Next;
    }
    if ((code == "Enter" || code == "NumpadEnter") && !alt) {
        return UiNav::Submit;
    }
    if (code == "Space") {
        return UiNav::Submit;
    }
    if (code == "PageUp") {
        return UiNav::PagePrevious;
    }
    if (code == "PageDown") {
        return UiNav::PageNext;
    }
    return std::nullopt;
}

std::optional<UiNav> padNav(int button) {
    switch (button) {
        case kPadUp:
            return UiNav::Up;
        case kPadDown:
            return UiNav::Down;
        case kPadLeft:
            return UiNav::Left;
        case kPadRight:
            return UiNav::Right;
        case kPadA:
            return UiNav::Submit;
        case kPadLeftShoulder:
            return UiNav::PagePrevious;
        case kPadRightShoulder:
            return UiNav::PageNext;
        default:
            return std::nullopt;
    }
}

// Keys the page would otherwise act on (scrolling, moving the focus out of the canvas).
bool keepFromPage(std::string_view code) {
    static constexpr std::array<std::string_view, 9> kKeys = {
        "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Space", "Tab", "PageUp", "PageDown", "Backspace"};
    return std::find(kKeys.begin(), kKeys.end(), code) != kKeys.end();
}

}  // namespace

struct WebInput::Impl {
    PointerKit kit;
    double cssW = 1, cssH = 1;
    int drawableW = 1, drawableH = 1;

    std::map<long, int> touchIds;  // the browser's touch identifiers to our small pointer ids (1 and up)
    std::set<std::string, std::less<>> keysDown;
    std::optional<Vector2> mouse;
    // Starts one full window in the past, so a mouse used right after loading, with the clock near
    // 0, is not taken for a touch's copy.
    double lastTouch = -kTouchMouseMs;

    struct Pad {
        std::array<bool, 17> held{};
        Vector2 left, right;
    };
    std::map<int, Pad> pads;

    // Scales CSS pixels to drawable pixels and turns y upwards. With an 800x600 canvas over a
    // 1600x1200 drawable, (200, 150) becomes (400, 900).
    Vector2 point(double x, double y) const {
        return {static_cast<float>(x * drawableW / cssW),
                static_cast<float>(drawableH - y * drawableH / cssH)};
    }

    // A new finger gets the highest id in use plus one: with 1 and 2 down and 1 lifted, the next
    // is 3, so two fingers never share an id. Once all have lifted, counting restarts at 1.
    // Without `create`, an unknown finger gives -1, which onTouch skips.
    int touchPointer(long identifier, bool create) {
        auto it = touchIds.find(identifier);
        if (it != touchIds.end()) {
            return it->second;
        }
        if (!create) {
            return -1;
        }
        int id = 1;
        for (const auto& [_, used] : touchIds) {
            id = std::max(id, used + 1);
        }
        touchIds[identifier] = id;
        return id;
    }

    // True while one of the keys, or the button on any pad, is held, so letting go of A while
    // ArrowLeft is still down keeps steering left. padButton indexes `held` directly and must be 0
    // to 16.
    bool anyKey(std::initializer_list<std::string_view> codes, int padButton) const {
        for (std::string_view c : codes) {
            if (keysDown.find(c) != keysDown.end()) {
                return true;
            }
        }
        return std::any_of(pads.begin(), pads.end(),
                           [padButton](const auto& p) { return p.second.held[padButton]; });
    }

    // Recomputes all four directions from what is held now, so it has to run after each change to
    // keysDown or to a pad's D-pad state.
    void updateKeys() {
        kit.stick().setKeys(anyKey({"KeyA", "ArrowLeft"}, kPadLeft),
                            anyKey({"KeyD", "ArrowRight"}, kPadRight), anyKey({"KeyW", "ArrowUp"}, kPadUp),
                            anyKey({"KeyS", "ArrowDown"}, kPadDown));
    }

    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto* m = static_cast<Impl*>(user);
        const std::string_view code = e->code;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            if (std::optional<UiNav> nav = keyNav(code, e->shiftKey, e->altKey)) {
                // Auto-repeat lets a held arrow keep moving the selection, but a held Enter or
                // Space submits only once.
                if (!e->repeat || *nav != UiNav::Submit) {
                    Input::PressNav(*nav);
                }
            }
            if (!e->repeat) {
                m->keysDown.emplace(code);
                if (code == "Escape" || code == "BrowserBack") {
                    Input::PressBackKey();
                }
            }
        } else {
            m->keysDown.erase(std::string(code));
        }
        m->updateKeys();
        // Returning true makes Emscripten prevent the browser's own action; keys outside the list,
        // such as F5, keep theirs.
        return keepFromPage(code) ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* m = static_cast<Impl*>(user);
        const Vector2 p = m->point(e->targetX, e->targetY);
        // Counted from the last touch event of any kind: a finger lifted at 5000 ms mutes the
        // mouse, its position included, until 6000 ms.
        if (emscripten_get_now() - m->lastTouch < kTouchMouseMs) {
            return EM_FALSE;
        }
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (e->button == 0) {
                    m->kit.pointerDown(kMousePointer, p, false);
                }
                break;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button == 0) {
                    m->kit.pointerUp(kMousePointer, p);
                }
                break;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                m->mouse = p;
                m->kit.pointerMove(kMousePointer, p);
                break;
            case EMSCRIPTEN_EVENT_MOUSELEAVE:
                // Only the position is forgotten; a press stays down, since its release is heard
                // on the window.
                m->mouse.reset();
                break;
            default:
                break;
        }
        return EM_TRUE;
    }

    static EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
        // Lines and pages count as notches; pixels as a hundredth of one each, as browsers scroll.
        double notches = e->deltaMode == DOM_DELTA_PIXEL ? e->deltaY / 100.0 : e->deltaY;
        // Rolling towards you (down the page) pulls the camera back.
        Input::AddAxis(InputAxes::CamZoomDelta, static_cast<float>(notches) * SdlInput::kWheelStep);
        return EM_TRUE;
    }

    // The page keeps touches on the canvas from scrolling or zooming (touch-action: none) and stops
    // their mouse copies where the browser lets it (index.html).
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* m = static_cast<Impl*>(user);
        m->lastTouch = emscripten_get_now();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) {
                continue;
            }
            const Vector2 p = m->point(t.targetX, t.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                m->kit.pointerDown(m->touchPointer(t.identifier, true), p, true);
            } else if (int id = m->touchPointer(t.identifier, false); id >= 0) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    m->kit.pointerMove(id, p);
                } else {
                    m->kit.pointerUp(id, p);
                    m->touchIds.erase(t.identifier);
                }
            }
        }
        return EM_FALSE;
    }

    static EM_BOOL onPadConnection(int type, const EmscriptenGamepadEvent* e, void* user) {
        auto* m = static_cast<Impl*>(user);
        if (type == EMSCRIPTEN_EVENT_GAMEPADCONNECTED) {
            Debug::Log(std::string("gamepad connected: ") + e->id);
        } else {
            // A pad unplugged with its D-pad held sends no release; dropping its record and
            // recomputing the keys lets the direction go.
            m->pads.erase(static_cast<int>(e->index));
            m->updateKeys();
            Debug::Log("gamepad disconnected");
        }
        return EM_TRUE;
    }

    static Vector2 padAxes(const EmscriptenGamepadEvent& s, int x, int y) {
        // Checking y covers x too, which the callers pass one lower. A pad with two axes gives a
        // zero right stick, as 2 <= 3.
        if (s.numAxes <= y) {
            return {};
        }
        // The page's y grows downwards; ours is up.
        Vector2 raw{static_cast<float>(s.axis[x]), -static_cast<float>(s.axis[y])};
        return TouchStick::applyDeadZone(raw, SdlInput::kPadDeadZone);
    }

    // The buttons' presses, then the strongest sticks over every pad.
    void samplePads(Vector2& move, Vector2& aim) {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
            return;
        }
        const int count = emscripten_get_num_gamepads();
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent s{};
            // Other mappings are skipped because the button and axis numbers used here hold only
            // for the standard layout.
            if (emscripten_get_gamepad_status(i, &s) != EMSCRIPTEN_RESULT_SUCCESS || !s.connected ||
                std::strcmp(s.mapping, "standard") != 0) {
                continue;
            }
            Pad& pad = pads[i];
            bool dpadChanged = false;
            for (int b = 0; b < static_cast<int>(pad.held.size()) && b < s.numButtons; ++b) {
                const bool now = s.digitalButton[b] != 0;
                // Only changes go further, so a button held over many frames counts as one press.
                if (now == pad.held[b]) {
                    continue;
                }
                pad.held[b] = now;
                dpadChanged = dpadChanged || (b >= kPadUp && b <= kPadRight);
                if (!now) {
                    continue;
                }
                if (b == kPadB) {
                    Input::PressBackKey();
                } else if (b == kPadStart) {
                    Input::PressPauseKey();
                }
                if (std::optional<UiNav> nav = padNav(b)) {
                    Input::PressNav(*nav);
                }
            }
            if (dpadChanged) {
                updateKeys();
            }
            pad.left = padAxes(s, 0, 1);
            pad.right = padAxes(s, 2, 3);
        }
        // The longest stick wins and nothing is summed: left sticks of length 0.3 and 0.8 give the
        // 0.8 one. On a tie the earlier pad stays.
        for (const auto& [_, pad] : pads) {
            move = pad.left.magnitude() > move.magnitude() ? pad.left : move;
            aim = pad.right.magnitude() > aim.magnitude() ? pad.right : aim;
        }
    }
};

WebInput::WebInput() : impl_(std::make_unique<Impl>()) {}

WebInput::~WebInput() = default;

// The listeners keep the raw Impl pointer, so the Impl must live for as long as events can arrive.
// Keys are taken on the window, so the canvas itself needs no focus.
void WebInput::install(const std::string& canvas) {
    Impl* m = impl_.get();
    const char* target = canvas.c_str();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_TRUE, &Impl::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_TRUE, &Impl::onKey);
    emscripten_set_mousedown_callback(target, m, EM_TRUE, &Impl::onMouse);
    // Released outside the canvas still lets go.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_TRUE, &Impl::onMouse);
    emscripten_set_mousemove_callback(target, m, EM_TRUE, &Impl::onMouse);
    emscripten_set_mouseleave_callback(target, m, EM_TRUE, &Impl::onMouse);
    emscripten_set_wheel_callback(target, m, EM_TRUE, &Impl::onWheel);
    emscripten_set_touchstart_callback(target, m, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchmove_callback(target, m, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchend_callback(target, m, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchcancel_callback(target, m, EM_TRUE, &Impl::onTouch);
    emscripten_set_gamepadconnected_callback(m, EM_TRUE, &Impl::onPadConnection);
    emscripten_set_gamepaddisconnected_callback(m, EM_TRUE, &Impl::onPadConnection);
}

void WebInput::setViewport(double cssWidth, double cssHeight, int drawableWidth, int drawableHeight) {
    Impl& m = *impl_;
    m.cssW = std::max(cssWidth, 1.0);
    m.cssH = std::max(cssHeight, 1.0);
    m.drawableW = std::max(drawableWidth, 1);
    m.drawableH = std::max(drawableHeight, 1);
    m.kit.setPinchSpan(static_cast<float>(std::min(m.drawableW, m.drawableH)));
}

void WebInput::publish() {
    Vector2 move, aim;
    // Sampling comes first so that a D-pad change reaches the kit before it publishes this frame's
    // values.
    impl_->samplePads(move, aim);
    impl_->kit.publish(move, aim);
}

void WebInput::releaseAll() {
    Impl& m = *impl_;
    m.kit.releaseAll();
    // A finger still resting on the glass is unknown from now on: its moves and its lift are
    // ignored until it touches down anew.
    m.touchIds.clear();
    m.keysDown.clear();
    for (auto& [_, pad] : m.pads) {
        pad.held.fill(false);
    }
    m.updateKeys();
}

// Empty until the mouse first moves over the canvas and again after it leaves; a press alone does
// not set it.
std::optional<Vector2> WebInput::mousePosition() const {
    return impl_->mouse;
}
