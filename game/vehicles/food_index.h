#pragma once
// One crop piece on the field: its kind, its colour, whether it was collected. It removes itself where a
// vehicle body or an obstacle's keep-out zone touches it.

#include "engine/core/component.h"
#include "engine/core/math.h"

class Food_Index final : public Component {
public:
    int FoodIndex = 1;
    Color color = Color::white();
    bool detected = false;

    void OnTriggerEnter(Collider& other) override;
};
