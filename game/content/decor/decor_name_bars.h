#pragma once
// Name bars over the opponents: a plate that faces the camera above each opponent's head, with a name
// drawn from a list when the slot's first vehicle appears. The name stays with the slot when a crashed
// opponent is replaced; the bar hides while its slot has no vehicle.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/texture_library.h"

class Text;

namespace content {

class OpponentNameBars : public Component {
public:
    std::vector<std::string> names;  // the list every bar draws from
    float height = 2.8f;             // above the opponent's head

    void LateUpdate() override;

    // The bar of an opponent slot (1 and up), or null before its first vehicle appeared.
    GameObject* bar(int slot) const;

private:
    GameObject* makeBar(int slot);

    std::vector<Ref<GameObject>> bars_;  // by slot
};

// Paints a bar's plate from its label whenever the label changes; a run nobody watches never needs the
// font.
class NameTag : public Component {
public:
    Ref<Text> label;
    Ref<GameObject> plate;
    Color rim = Color::white();  // the opponent's colour
    std::string texture;         // the name the plate's picture is registered under

    void LateUpdate() override;

private:
    std::string painted_;
    Color paintedRim_;
    bool havePainted_ = false;
};

// The plate's picture: a dark rounded panel with a coloured rim and the name in light letters, `width` x
// `height` pixels. Straight alpha, rows top to bottom.
TextureImage PaintNameTag(const std::string& name, Color rim, int width = 256, int height = 64);

}  // namespace content
