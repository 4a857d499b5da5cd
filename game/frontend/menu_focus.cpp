#include "game/frontend/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace {

Rect screenRectOf(const Selectable* s) {
    const auto* rt = s->GetComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect{};
}

// Rows first, top to bottom, then left to right: the order a reader takes the controls in.
bool readsBefore(const Selectable* a, const Selectable* b) {
    const Vector2 pa = screenRectOf(a).center();
    const Vector2 pb = screenRectOf(b).center();
    // Centres within a quarter of the first control's height count as one row, so slightly uneven
    // controls still read left to right. For a control 80 high that is 20 units; the floor of 1
    // keeps the tolerance above zero when there is no rectangle.
    const float rowTolerance = 0.25f * std::max(screenRectOf(a).height, 1.0f);
    if (std::abs(pa.y - pb.y) > rowTolerance) {
        return pa.y > pb.y;
    }
    return pa.x < pb.x;
}

constexpr int kPointers = 11;  // the mouse and ten fingers

// How far apart two spans are on one axis: 0 when they overlap.
float gapBetween(float aMin, float aMax, float bMin, float bMax) {
    return std::max({0.0f, bMin - aMax, aMin - bMax});
}

}  // namespace

// The order of layers is their priority: a dialog that can open over a screen has to come before
// that screen in the list. Null means that no layer is shown.
const MenuFocus::Layer* MenuFocus::front() const {
    for (const Layer& layer : layers) {
        if (layer.root && layer.root->activeInHierarchy()) {
            return &layer;
        }
    }
    return nullptr;
}

// Expects a layer from front(), which has already checked that its root exists; the root is used
// here without a test.
std::vector<Selectable*> MenuFocus::candidates(const Layer& layer) const {
    std::vector<Selectable*> out;
    for (Selectable* s : layer.root->GetComponentsInChildren<Selectable>()) {
        // Shown and usable, and not the browsing buttons, which left / right press already.
        if (s->IsInteractable() && s != static_cast<Selectable*>(layer.previous.get()) &&
            s != static_cast<Selectable*>(layer.next.get())) {
            out.push_back(s);
        }
    }
    std::stable_sort(out.begin(), out.end(), readsBefore);
    return out;
}

void MenuFocus::move(const std::vector<Selectable*>& all, Vector2 direction) {
    Selectable* from = focused_.get();
    if (!from) {
        return;
    }
    const Rect fromRect = screenRectOf(from);
    const Vector2 c = fromRect.center();
    const bool vertical = direction.x == 0;
    // Within 45 degrees of the way pressed first (a close control up and to the left is not "left"); only
    // when there is none there, anything that way at all. Sideways, a control whose span covers this one's
    // is straight ahead, so a column of differently wide controls reads as a column.
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    bool bestAhead = false;
    for (Selectable* s : all) {
        if (s == from) {
            continue;
        }
        const Rect r = screenRectOf(s);
        const Vector2 d = r.center() - c;
        const float along = Vector2::Dot(d, direction);
        if (along <= 1.0f) {
            continue;
        }
        const float across = vertical ? gapBetween(fromRect.x, fromRect.xMax(), r.x, r.xMax())
                                      : gapBetween(fromRect.y, fromRect.yMax(), r.y, r.yMax());
        const float offCentre = std::abs(vertical ? d.x : d.y);
        const bool ahead = across <= along;
        // Straight ahead beats near but off to the side; between equals, the one nearer the middle.
        const float score = along + 2.5f * across + 0.01f * offCentre;
        if ((ahead && !bestAhead) || (ahead == bestAhead && score < bestScore)) {
            bestScore = score;
            best = s;
            bestAhead = ahead;
        }
    }
    if (best) {
        focused_ = Ref<Selectable>(best);
    }
}

void MenuFocus::tab(const std::vector<Selectable*>& all, int step) {
    if (all.empty()) {
        return;
    }
    auto it = std::find(all.begin(), all.end(), focused_.get());
    const int n = static_cast<int>(all.size());
    const int at = it == all.end() ? 0 : static_cast<int>(it - all.begin());
    // Adding n before the second modulo keeps the index from going negative, since % keeps the
    // sign in C++. With four controls, stepping back from index 0 gives (-1 + 4) % 4 = 3, the last
    // one.
    focused_ = Ref<Selectable>(all[static_cast<std::size_t>(((at + step) % n + n) % n)]);
}

void MenuFocus::Update() {
    const Layer* layer = front();
    if (!layer) {
        focused_ = {};
        layer_ = nullptr;
        return;
    }
    const std::vector<Selectable*> all = candidates(*layer);
    // The pointer wins: whatever it holds down is the focus from now on.
    for (int id = 0; id < kPointers; ++id) {
        if (Selectable* pressed = EventSystem::pressedControl(id)) {
            if (std::find(all.begin(), all.end(), pressed) != all.end()) {
                focused_ = Ref<Selectable>(pressed);
                ringShown_ = false;
            }
        }
    }
    // A new screen in front, or the focused control went away: start again from the screen's own choice.
    const bool stillThere = std::find(all.begin(), all.end(), focused_.get()) != all.end();
    Selectable* preferred = nullptr;
    for (const Ref<Selectable>& p : layer->preferred) {
        if (p && std::find(all.begin(), all.end(), p.get()) != all.end()) {
            preferred = p.get();
            break;
        }
    }
    // The screen changed what it offers (browsing brought up BUY): its main action takes the focus.
    const bool offerChanged = all.size() != lastCount_;
    lastCount_ = all.size();
    if (layer != layer_ || !stillThere || (offerChanged && preferred)) {
        const bool newFront = layer != layer_;
        layer_ = layer;
        Selectable* was = focused_.get();
        focused_ = Ref<Selectable>(preferred ? preferred : (all.empty() ? nullptr : all.front()));
        if (newFront) {
            Debug::Log("menu focus: in front " + layer->root->name());
        }
        if (newFront || was != focused_.get()) {
            Debug::Log("menu focus: " + (focused_ ? focused_->name() : std::string("none")));
        }
    }

    for (UiNav nav : Input::GetNavDown()) {
        ringShown_ = true;
        auto* slider = dynamic_cast<Slider*>(focused_.get());
        const bool browses = layer->previous || layer->next;
        auto press = [](const Ref<Button>& b) {
            if (b) {
                b->click();
            }
        };
        switch (nav) {
            case UiNav::Left:
            case UiNav::Right: {
                const bool right = nav == UiNav::Right;
                if (slider) {
                    slider->setValue(slider->value() + (right ? sliderStep : -sliderStep));
                } else if (browses) {
                    press(right ? layer->next : layer->previous);
                } else {
                    move(all, right ? Vector2{1, 0} : Vector2{-1, 0});
                }
                break;
            }
            case UiNav::Up:
                move(all, {0, 1});
                break;
            case UiNav::Down:
                move(all, {0, -1});
                break;
            case UiNav::Next:
                tab(all, 1);
                break;
            case UiNav::Previous:
                tab(all, -1);
                break;
            case UiNav::PagePrevious:
                press(layer->previous);
                break;
            case UiNav::PageNext:
                press(layer->next);
                break;
            case UiNav::Submit:
                if (auto* button = dynamic_cast<Button*>(focused_.get())) {
                    button->click();
                }
                break;
        }
        Debug::Log("menu focus: " + (focused_ ? focused_->name() : std::string("none")));
    }
}

void MenuFocus::LateUpdate() {
    RectTransform* r = ring.get();
    if (!r) {
        return;
    }
    Selectable* s = focused_.get();
    // The focused control may have been hidden or disabled since Update, so it is checked again
    // before the ring is drawn around it.
    const bool show = ringShown_ && s && s->isActiveAndEnabled();
    if (r->gameObject()->activeSelf() != show) {
        r->gameObject()->SetActive(show);
    }
    if (!show) {
        return;
    }
    // The ring's canvas maps its units to pixels by this scale; the ring is placed in those units.
    const RectTransform* canvas = r->transform()->parent()
                                      ? r->transform()->parent()->gameObject()->GetComponent<RectTransform>()
                                      : nullptr;
    const Vector2 scale = canvas ? canvas->screenScale() : Vector2{1, 1};
    if (scale.x == 0 || scale.y == 0) {
        return;
    }
    const Rect box = screenRectOf(s);
    constexpr float kPad = 10;
    r->setAnchorMin({0, 0});
    r->setAnchorMax({0, 0});
    r->setPivot({0, 0});
    // With anchors and pivot at the lower left corner, the position is that corner's offset in
    // canvas units. At scale 2 a box at x 200 and 300 wide gives x 100 - 10 = 90 and width 150 +
    // 20 = 170, a margin of 10 on both sides.
    r->setAnchoredPosition({box.x / scale.x - kPad, box.y / scale.y - kPad});
    r->setSizeDelta({box.width / scale.x + 2 * kPad, box.height / scale.y + 2 * kPad});
}
