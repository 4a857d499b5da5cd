#include "engine/platform/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/input.h"
#include "engine/platform/key_bindings.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace {

Vector2 clampLength(Vector2 v, float maxLength) {
    float m = v.magnitude();
    return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
}

constexpr int kMousePointer = 0;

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

// --- TouchStick -----------------------------------------------------------------------------------------

bool TouchStick::press(int pointerId, Vector2 point, std::optional<Rect> area, float radius) {
    if (held_ || !area || !area->Contains(point)) {
        return false;
    }
    held_ = true;
    pointer_ = pointerId;
    origin_ = current_ = point;
    radius_ = std::max(radius, 1.0f);
    return true;
}

void TouchStick::drag(int pointerId, Vector2 point) {
    if (held_ && pointerId == pointer_) {
        current_ = point;
    }
}

void TouchStick::release(int pointerId) {
    if (held_ && pointerId == pointer_) {
        cancel();
    }
}

void TouchStick::cancel() {
    held_ = false;
    pointer_ = -1;
    current_ = origin_;
}

Vector2 TouchStick::pointerAxes() const {
    if (!held_) {
        return {};
    }
    return clampLength((current_ - origin_) / radius_, 1.0f);
}

void TouchStick::setKeys(bool left, bool right, bool up, bool down) {
    keys_ = {(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
}

void TouchStick::setPad(Vector2 tilt) {
    pad_ = clampLength(tilt, 1.0f);
}

Vector2 TouchStick::axes() const {
    return clampLength(pointerAxes() + keys_ + pad_, 1.0f);
}

Vector2 TouchStick::applyDeadZone(Vector2 raw, float deadZone) {
    float m = raw.magnitude();
    if (!std::isfinite(m) || m <= deadZone || deadZone >= 1.0f) {
        return {};
    }
    float stretched = std::min((m - deadZone) / (1.0f - deadZone), 1.0f);
    return raw * (stretched / m);
}

// --- PinchZoom ------------------------------------------------------------------------------------------

void PinchZoom::setSpan(float span) {
    span_ = std::max(span, 1.0f);
}

void PinchZoom::down(int fingerId, Vector2 point) {
    fingers_[fingerId] = point;
}

float PinchZoom::move(int fingerId, Vector2 point) {
    auto it = fingers_.find(fingerId);
    if (it == fingers_.end()) {
        return 0.0f;
    }
    if (fingers_.size() != 2) {
        it->second = point;
        return 0.0f;
    }
    auto other = fingers_.begin();
    if (other == it) {
        ++other;
    }
    float before = (it->second - other->second).magnitude();
    float after = (point - other->second).magnitude();
    it->second = point;
    return -(after - before) / span_;
}

void PinchZoom::up(int fingerId) {
    fingers_.erase(fingerId);
}

void PinchZoom::reset() {
    fingers_.clear();
}

// --- SdlInput -------------------------------------------------------------------------------------------

struct SdlInput::Impl {
    TouchStick stick;
    PinchZoom pinch;

    int windowW = 1, windowH = 1, drawableW = 1, drawableH = 1;

    // Who took each pointer when it went down.
    enum class Owner { Ui, Stick, Free };
    std::map<int, Owner> pointers;
    std::map<SDL_FingerID, int> fingerIds;  // SDL's finger ids to our small pointer ids (1 and up)

    std::set<SDL_Scancode> keysDown;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    std::set<std::pair<SDL_JoystickID, int>> padButtons;  // d-pad buttons held

    std::optional<Vector2> mouse;

    Ref<GameObject> area;
    Ref<GameObject> base;
    Ref<GameObject> knob;

    Vector2 mousePoint(int x, int y) const {
        float sx = static_cast<float>(drawableW) / static_cast<float>(windowW);
        float sy = static_cast<float>(drawableH) / static_cast<float>(windowH);
        return {static_cast<float>(x) * sx, static_cast<float>(drawableH) - static_cast<float>(y) * sy};
    }
    Vector2 touchPoint(float x, float y) const {
        return {x * static_cast<float>(drawableW), (1.0f - y) * static_cast<float>(drawableH)};
    }

    int fingerPointer(SDL_FingerID finger, bool create) {
        auto it = fingerIds.find(finger);
        if (it != fingerIds.end()) {
            return it->second;
        }
        if (!create) {
            return -1;
        }
        int id = 1;
        for (const auto& [_, used] : fingerIds) {
            id = std::max(id, used + 1);
        }
        fingerIds[finger] = id;
        return id;
    }

    // The stick area when it exists and is shown.
    GameObject* stickArea() {
        if (GameObject* g = area.get(); g && g->activeInHierarchy() && !g->destroyQueued()) {
            return g;
        }
        if (GameObject* g = GameObject::Find(kStickAreaName); g && g->GetComponent<RectTransform>()) {
            area = Ref<GameObject>(g);
            return g;
        }
        return nullptr;
    }

    void pointerDown(int id, Vector2 p, bool finger) {
        if (pointers.count(id)) {
            return;
        }
        if (EventSystem::PointerDown(p, id)) {
            pointers[id] = Owner::Ui;
            return;
        }
        std::optional<Rect> rect;
        float radius = kStickRadius;
        if (GameObject* g = stickArea()) {
            auto* rt = g->GetComponent<RectTransform>();
            rect = rt->screenRect();
            radius = kStickRadius * std::abs(rt->screenScale().y);
        }
        if (stick.press(id, p, rect, radius)) {
            pointers[id] = Owner::Stick;
            return;
        }
        pointers[id] = Owner::Free;
        if (finger) {
            pinch.down(id, p);
        }
    }

    void pointerMove(int id, Vector2 p) {
        EventSystem::PointerMove(p, id);
        auto it = pointers.find(id);
        if (it == pointers.end()) {
            return;
        }
        if (it->second == Owner::Stick) {
            stick.drag(id, p);
        } else if (it->second == Owner::Free) {
            Input::AddAxis(InputAxes::CamZoomDelta, pinch.move(id, p));
        }
    }

    void pointerUp(int id, Vector2 p) {
        EventSystem::PointerUp(p, id);
        stick.release(id);
        pinch.up(id);
        pointers.erase(id);
    }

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
        auto bound = [](SteerKey action) { return static_cast<SDL_Scancode>(KeyBindings::key(action)); };
        stick.setKeys(down({bound(SteerKey::Left), SDL_SCANCODE_LEFT}, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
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
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads.count(id)) {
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
        std::erase_if(padButtons, [id](const auto& held) { return held.first == id; });
        updateKeys();
        Debug::Log("gamepad disconnected");
    }

    // The strongest stick over every pad, so a second pad lying on the table does not cancel the first.
    Vector2 padStick(SDL_GameControllerAxis xAxis, SDL_GameControllerAxis yAxis) const {
        Vector2 best;
        for (const auto& [_, pad] : pads) {
            Vector2 raw{static_cast<float>(SDL_GameControllerGetAxis(pad, xAxis)) / 32767.0f,
                        -static_cast<float>(SDL_GameControllerGetAxis(pad, yAxis)) / 32767.0f};
            Vector2 tilt = TouchStick::applyDeadZone(raw, kPadDeadZone);
            if (tilt.magnitude() > best.magnitude()) {
                best = tilt;
            }
        }
        return best;
    }

    // The stick's picture: a base where it was pressed and a knob under the pointer, inside the area.
    void showStick() {
        GameObject* parent = stick.held() ? area.get() : nullptr;
        if (!parent) {
            for (Ref<GameObject>* part : {&base, &knob}) {
                if (GameObject* g = part->get(); g && g->activeSelf()) {
                    g->SetActive(false);
                }
            }
            return;
        }
        auto* parentRect = parent->GetComponent<RectTransform>();
        if (!parentRect) {
            return;
        }
        Rect screen = parentRect->screenRect();
        Vector2 scale = parentRect->screenScale();
        if (scale.x == 0.0f || scale.y == 0.0f) {
            return;
        }
        auto place = [&](Ref<GameObject>& part, const char* name, const char* sprite, Color color,
                         Vector2 screenPoint, float diameter) {
            GameObject* g = part.get();
            if (!g || g->transform()->parent() != parent->transform()) {
                if (g) {
                    Destroy(g);
                }
                g = GameObject::Create(name, parent->transform());
                g->setLayer(Layers::UI);
                g->AddComponent<RectTransform>();
                auto* image = g->AddComponent<Image>();
                image->sprite = sprite;
                image->color = color;
                image->raycastTarget = false;
                part = Ref<GameObject>(g);
            }
            auto* rt = g->GetComponent<RectTransform>();
            Vector2 local{(screenPoint.x - screen.x) / scale.x, (screenPoint.y - screen.y) / scale.y};
            rt->Place({0, 0}, local, {diameter, diameter});
            rt->setPivot({0.5f, 0.5f});  // placed by its centre
            if (!g->activeSelf()) {
                g->SetActive(true);
            }
        };
        float travel = stick.radius() / std::abs(scale.y);
        place(base, "StickBase", "ring", Color(1, 1, 1, 0.55f), stick.origin(), travel * 2.0f);
        place(knob, "StickKnob", "circle", Color(1, 1, 1, 0.8f), stick.knob(), travel * 0.9f);
    }
};

SdlInput::SdlInput() : impl_(std::make_unique<Impl>()) {}

SdlInput::~SdlInput() {
    closeGamepads();
}

void SdlInput::setViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    impl_->windowW = std::max(windowWidth, 1);
    impl_->windowH = std::max(windowHeight, 1);
    impl_->drawableW = std::max(drawableWidth, 1);
    impl_->drawableH = std::max(drawableHeight, 1);
    impl_->pinch.setSpan(static_cast<float>(std::min(impl_->drawableW, impl_->drawableH)));
}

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
                m.pointerDown(kMousePointer, m.mousePoint(e.button.x, e.button.y), false);
            } else {
                m.pointerUp(kMousePointer, m.mousePoint(e.button.x, e.button.y));
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                m.mouse = m.mousePoint(e.motion.x, e.motion.y);
                m.pointerMove(kMousePointer, *m.mouse);
            }
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            // Rolling towards you pulls the camera back.
            Input::AddAxis(InputAxes::CamZoomDelta, -notches * kWheelStep);
            return true;
        }
        case SDL_FINGERDOWN:
            Input::NoteDevice(InputDevice::Touch);
            m.pointerDown(m.fingerPointer(e.tfinger.fingerId, true), m.touchPoint(e.tfinger.x, e.tfinger.y),
                          true);
            return true;
        case SDL_FINGERMOTION:
            if (int id = m.fingerPointer(e.tfinger.fingerId, false); id >= 0) {
                m.pointerMove(id, m.touchPoint(e.tfinger.x, e.tfinger.y));
            }
            return true;
        case SDL_FINGERUP:
            if (int id = m.fingerPointer(e.tfinger.fingerId, false); id >= 0) {
                m.pointerUp(id, m.touchPoint(e.tfinger.x, e.tfinger.y));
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
                    return true;
                }
                // Menu moves repeat while the key is held; Alt+Enter belongs to the window.
                if (std::optional<UiNav> nav = keyNav(code, e.key.keysym.mod)) {
                    if (!e.key.repeat || *nav != UiNav::Submit) {
                        Input::PressNav(*nav);
                    }
                }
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
            if (std::optional<UiNav> nav = padNav(button); nav && pressed) {
                Input::PressNav(*nav);
            }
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

void SdlInput::publish() {
    Impl& m = *impl_;
    // A stick whose area was hidden (the match ended) or went with its scene lets go at once.
    if (m.stick.held() && !m.stickArea()) {
        m.pointers[m.stick.pointerId()] = Impl::Owner::Free;
        m.stick.cancel();
    }
    const Vector2 padTilt = m.padStick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
    if (padTilt.magnitude() > 0) {
        Input::NoteDevice(InputDevice::Gamepad);
    }
    m.stick.setPad(padTilt);
    Vector2 move = m.stick.axes();
    Input::SetAxis(InputAxes::Horizontal, move.x);
    Input::SetAxis(InputAxes::Vertical, move.y);
    Vector2 aim = m.padStick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
    Input::SetAxis(InputAxes::Horizontal2, aim.x);
    Input::SetAxis(InputAxes::Vertical2, aim.y);
    m.showStick();
}

void SdlInput::releaseAll() {
    Impl& m = *impl_;
    m.stick.cancel();
    m.pinch.reset();
    m.pointers.clear();
    m.fingerIds.clear();
    m.keysDown.clear();
    m.padButtons.clear();
    m.updateKeys();
    EventSystem::Reset();
}

void SdlInput::closeGamepads() {
    for (auto& [_, pad] : impl_->pads) {
        SDL_GameControllerClose(pad);
    }
    impl_->pads.clear();
    impl_->padButtons.clear();
}

const TouchStick& SdlInput::stick() const {
    return impl_->stick;
}

std::optional<Vector2> SdlInput::mousePosition() const {
    return impl_->mouse;
}

void SdlInput::mouseLeft() {
    impl_->mouse.reset();
}
