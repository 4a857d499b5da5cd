#pragma once
// A cart left on the field when its train is wrecked keeps its size (a pickup worth driving to) but reads as
// what it is: a heap of the crop it carried. Its bed and wheels go, the heap under it shows, tinted by the
// crop, with a few of the crop's own pieces on top. Looks only; the cart's box and tag are the match's.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class HeapOnDrop : public Component {
public:
    Ref<GameObject> model;  // the cart as it rides
    Ref<GameObject> heap;   // inactive until the drop: the mound first, then the pieces
    // What a cart that never held a crop shows (a rival's own carts).
    Color fallback = Color::hex(0xD8B75A);

    void Update() override;

private:
    bool dropped_ = false;
};
