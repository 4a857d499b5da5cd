/*
 * Turns the presses, moves and releases of pointers into UI events, stick axes and zoom steps. A
 * press is offered to the UI first, then to the stick, and is otherwise free; the owner is
 * remembered by pointer id, so later moves reach the same taker until the pointer goes up. Zoom
 * steps are added to their axis as the moves arrive, while the stick's axes are written in
 * publish. TouchStick and PinchZoom only do the arithmetic and know nothing of the scene.
 */
#include "input_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace {

// The test for m > 0 keeps a negative maxLength from causing a division by zero.
Vector2 clampLength(Vector2 v, float maxLength) {
    float m = v.magnitude();
    return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
}

}  // namespace

// --- TouchStick -----------------------------------------------------------------------------------------

bool TouchStick::press(int pointerId, Vector2 point, std::optional<Rect> area, float radius) {
    // One pointer holds the stick at a time; a second press in the area is turned down and stays
    // with the caller.
    if (held_ || !area || !area->Contains(point)) {
        return false;
    }
    held_ = true;
    pointer_ = pointerId;
    origin_ = current_ = point;
    // At least 1, since pointerAxes divides by it.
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

// The offset from the press point as a share of the radius: 30 pixels right with a radius of 60
// gives (0.5, 0). Past the radius the direction stays and the length is 1.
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

// Pointer, keys and pad add up, and the sum is clamped again: right and up keys together give
// about (0.71, 0.71), no faster than one key.
Vector2 TouchStick::axes() const {
    return clampLength(pointerAxes() + keys_ + pad_, 1.0f);
}

Vector2 TouchStick::applyDeadZone(Vector2 raw, float deadZone) {
    float m = raw.magnitude();
    if (!std::isfinite(m) || m <= deadZone || deadZone >= 1.0f) {
        return {};
    }
    // What lies beyond the dead zone is stretched to start at 0, so there is no jump at its edge:
    // a length of 0.6 with a zone of 0.2 gives 0.4 / 0.8 = 0.5.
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
    // Zoom needs exactly two fingers. With one or three the point is still stored, so a new pair
    // starts from current positions and the zoom does not jump.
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
    // Spreading the fingers gives a negative step: from 100 to 150 apart with a span of 500
    // returns -0.1.
    return -(after - before) / span_;
}

void PinchZoom::up(int fingerId) {
    fingers_.erase(fingerId);
}

void PinchZoom::reset() {
    fingers_.clear();
}

// --- PointerKit ---------------------------------------------------------------------------------------

// The stick area when it exists and is shown.
GameObject* PointerKit::stickArea() {
    // The stored area is tried first, which spares the search by name while it stays shown.
    if (GameObject* g = area_.get(); g && g->activeInHierarchy() && !g->destroyQueued()) {
        return g;
    }
    if (GameObject* g = GameObject::Find(SdlInput::kStickAreaName); g && g->GetComponent<RectTransform>()) {
        area_ = Ref<GameObject>(g);
        return g;
    }
    return nullptr;
}

void PointerKit::pointerDown(int id, Vector2 p, bool finger) {
    // A second press of a known id is ignored, so its owner stays the same until pointerUp.
    if (pointers_.count(id)) {
        return;
    }
    if (EventSystem::PointerDown(p, id)) {
        pointers_[id] = Owner::Ui;
        return;
    }
    std::optional<Rect> rect;
    float radius = SdlInput::kStickRadius;
    if (GameObject* g = stickArea()) {
        auto* rt = g->GetComponent<RectTransform>();
        rect = rt->screenRect();
        // Brings the radius into the pixels the points use; abs, because a mirrored area has a
        // negative scale.
        radius = SdlInput::kStickRadius * std::abs(rt->screenScale().y);
    }
    if (stick_.press(id, p, rect, radius)) {
        pointers_[id] = Owner::Stick;
        return;
    }
    pointers_[id] = Owner::Free;
    if (finger) {
        // Only touches are given to the pinch. A free mouse is unknown to it, so its moves add 0.
        pinch_.down(id, p);
    }
}

void PointerKit::pointerMove(int id, Vector2 p) {
    EventSystem::PointerMove(p, id);
    auto it = pointers_.find(id);
    if (it == pointers_.end()) {
        return;
    }
    if (it->second == Owner::Stick) {
        stick_.drag(id, p);
    } else if (it->second == Owner::Free) {
        Input::AddAxis(InputAxes::CamZoomDelta, pinch_.move(id, p));
    }
}

void PointerKit::pointerUp(int id, Vector2 p) {
    // All takers are told without asking who the owner was; the stick and the pinch ignore ids
    // they do not hold.
    EventSystem::PointerUp(p, id);
    stick_.release(id);
    pinch_.up(id);
    pointers_.erase(id);
}

// The stick's picture: a base where it was pressed and a knob under the pointer, inside the area.
void PointerKit::showStick() {
    GameObject* parent = stick_.held() ? area_.get() : nullptr;
    if (!parent) {
        for (Ref<GameObject>* part : {&base_, &knob_}) {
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
        // Built anew when the part is gone or hangs under another area; otherwise the same object
        // is moved and shown again.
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
        // Undoes the area's offset and scale: a screen x of 300, in an area starting at 100 with
        // scale 2, becomes a local 100.
        Vector2 local{(screenPoint.x - screen.x) / scale.x, (screenPoint.y - screen.y) / scale.y};
        rt->Place({0, 0}, local, {diameter, diameter});
        rt->setPivot({0.5f, 0.5f});  // placed by its centre
        if (!g->activeSelf()) {
            g->SetActive(true);
        }
    };
    float travel = stick_.radius() / std::abs(scale.y);
    place(base_, "StickBase", "ring", Color(1, 1, 1, 0.55f), stick_.origin(), travel * 2.0f);
    place(knob_, "StickKnob", "circle", Color(1, 1, 1, 0.8f), stick_.knob(), travel * 0.9f);
}

void PointerKit::publish(Vector2 padMove, Vector2 padAim) {
    // A stick whose area was hidden (the match ended) or went with its scene lets go at once.
    if (stick_.held() && !stickArea()) {
        // The pointer is still down, so it keeps an entry, now as free. This comes before cancel,
        // which forgets the id. The pinch never got this pointer, so its further moves do not
        // zoom.
        pointers_[stick_.pointerId()] = Owner::Free;
        stick_.cancel();
    }
    stick_.setPad(padMove);
    Vector2 move = stick_.axes();
    Input::SetAxis(InputAxes::Horizontal, move.x);
    Input::SetAxis(InputAxes::Vertical, move.y);
    Input::SetAxis(InputAxes::Horizontal2, padAim.x);
    Input::SetAxis(InputAxes::Vertical2, padAim.y);
    showStick();
}

void PointerKit::releaseAll() {
    stick_.cancel();
    pinch_.reset();
    pointers_.clear();
    EventSystem::Reset();
}
