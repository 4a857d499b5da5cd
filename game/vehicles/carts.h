#pragma once
// A cart of a train: faces the part ahead and becomes a "BodyPart" once it trails.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class TractorMovement;

class Carts : public Component {
public:
    Ref<TractorMovement> root;
    Ref<GameObject> previous;
    bool isNew = true;
    bool isDetected = false;
    int FoodIndex = 0;
    float dis = 0;
    float minDistance = 0;
    float speed = 0;

    void Start() override;
    void Update() override;
};
