#pragma once
// Keyboard and gamepad for the menus: a visible focus that the arrow keys, Tab and the d-pad move between the
// controls of the topmost open screen, Enter / Space / A pressing the focused one, left / right and the
// shoulder buttons browsing where a screen browses. A press of the pointer moves the focus to what it
// pressed, so the two never disagree about which control is meant; the focus ring shows only once a key is
// used.

#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Button;
class GameObject;
class RectTransform;
class Selectable;

class MenuFocus : public Component {
public:
    // One screen the focus can be in. The first shown screen of the list is the one in front.
    struct Layer {
        Ref<GameObject> root;
        // Where the focus starts in this screen, first shown and usable one wins.
        std::vector<Ref<Selectable>> preferred;
        // Left / right and the shoulders press these instead of moving the focus (browsing screens).
        Ref<Button> previous;
        Ref<Button> next;
    };
    std::vector<Layer> layers;
    Ref<RectTransform> ring;
    // How far one left / right press moves a focused slider.
    float sliderStep = 0.1f;

    void Update() override;
    void LateUpdate() override;

    Selectable* focused() const { return focused_.get(); }
    bool ringShown() const { return ringShown_; }

private:
    const Layer* front() const;
    std::vector<Selectable*> candidates(const Layer& layer) const;
    void move(const std::vector<Selectable*>& all, Vector2 direction);
    void tab(const std::vector<Selectable*>& all, int step);

    Ref<Selectable> focused_;
    const Layer* layer_ = nullptr;
    bool ringShown_ = false;
    std::size_t lastCount_ = 0;
};
