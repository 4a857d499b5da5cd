/*
 * Routes each pointer from press to release through a shared list with one entry per pointer held
 * down. PointerDown raycasts, climbs from the hit graphic to a control and records it; PointerMove
 * sends drags to that recorded control, wherever the pointer is now. PointerUp removes the entry,
 * and raycasts again to decide whether the release counts as a click. Moves and releases without a
 * recorded press are ignored.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

struct PointerState {
    int id = 0;
    // Null when the press met no control, or once the control has been destroyed; the entry itself
    // stays until release or Reset.
    Ref<Selectable> pressed;
    Vector2 pressPosition;
};

std::vector<PointerState>& pointers() {
    static std::vector<PointerState> list;
    return list;
}

// The result points into the vector, so adding or erasing entries can invalidate it.
PointerState* find(int id) {
    for (auto& p : pointers()) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// The first enabled control at or above the hit graphic; a disabled one lets the event pass on up.
Selectable* handlerFor(Graphic* hit) {
    if (!hit) {
        return nullptr;
    }
    for (Transform* t = hit->transform(); t; t = t->parent()) {
        for (Selectable* s : t->gameObject()->GetComponents<Selectable>()) {
            if (s->isActiveAndEnabled()) {
                return s;
            }
        }
    }
    return nullptr;
}

}  // namespace

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    std::vector<Graphic*> graphics = Graphic::GraphicsInDrawOrder();
    // Drawing order runs back to front, so walking it in reverse meets the topmost graphic first.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) {
            continue;
        }
        const RectTransform* rt = g->rectTransform();
        if (rt && rt->screenRect().Contains(screenPoint)) {
            return g;
        }
    }
    return nullptr;
}

bool EventSystem::PointerDown(Vector2 screenPoint, int pointerId) {
    Graphic* hit = Raycast(screenPoint);
    Selectable* target = handlerFor(hit);
    PointerState* state = find(pointerId);
    if (!state) {
        pointers().push_back({pointerId, nullptr, screenPoint});
        state = &pointers().back();
    }
    // Must come before the new target is stored, or the old control would stay marked as pressed.
    if (Selectable* old = state->pressed.get()) {
        old->pressed_ = false;  // a down without its up (a lost release): start afresh
    }
    state->pressed = target;
    state->pressPosition = screenPoint;
    if (target) {
        // A control that is enabled but not interactable still captures the press and gets the
        // events, without being marked as pressed; it is up to the control to refuse them.
        target->pressed_ = target->IsInteractable();
        // Kept last because the handler can run listeners, and one that calls back into this
        // system may change the list and leave state dangling.
        target->OnPointerDown({pointerId, screenPoint, screenPoint});
    }
    return hit != nullptr;
}

void EventSystem::PointerMove(Vector2 screenPoint, int pointerId) {
    PointerState* state = find(pointerId);
    if (!state) {
        return;
    }
    if (Selectable* target = state->pressed.get()) {
        target->OnDrag({pointerId, screenPoint, state->pressPosition});
    }
}

void EventSystem::PointerUp(Vector2 screenPoint, int pointerId) {
    PointerState* state = find(pointerId);
    if (!state) {
        return;
    }
    // The Ref and the event are copied out first because erasing the entry invalidates state.
    // Erasing before the callbacks also means they already find this pointer released.
    Ref<Selectable> pressed = state->pressed;
    const PointerEventData event{pointerId, screenPoint, state->pressPosition};
    std::erase_if(pointers(), [pointerId](const PointerState& p) { return p.id == pointerId; });
    Selectable* target = pressed.get();
    if (!target) {
        return;
    }
    target->pressed_ = false;
    // This call may destroy the control, so the Ref is tested again before the click.
    target->OnPointerUp(event);
    // Released over the control it went down on: a click. The control decides whether it may act.
    if (pressed && handlerFor(Raycast(screenPoint)) == pressed.get()) {
        pressed->OnPointerClick(event);
    }
}

Selectable* EventSystem::pressedControl(int pointerId) {
    PointerState* state = find(pointerId);
    return state ? state->pressed.get() : nullptr;
}

void EventSystem::Reset() {
    for (auto& p : pointers()) {
        if (Selectable* s = p.pressed.get()) {
            s->pressed_ = false;
        }
    }
    pointers().clear();
}
