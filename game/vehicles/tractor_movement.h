#pragma once
// Every vehicle of a match is a train: a head that drives and carts that chase the part ahead. The train does
// not know who drives it: the player's stick, the autopilot or an opponent's sensors.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/data/load_capacity.h"

class Animation;
class Detector;

class TractorMovement : public Component {
public:
    Ref<GameObject> head;
    Ref<Detector> detector;
    std::vector<Ref<GameObject>> body;       // pieces that blink during the safe zone
    std::vector<Ref<GameObject>> BodyParts;  // [0] the head, then the carts front to back
    float minDistance = 0.25f;
    float speed = 1;
    int totalCollection = 0;
    int tractorId = 0;
    int tractorIndex = 0;
    int capasityOfNode = kCapasityOfNode;
    int capasityOfLevel = 5;
    float startTime = 0;
    std::vector<Ref<Animation>> childAnimations;
    Ref<GameObject> target;
    float dis = 0;
    Ref<GameObject> curBodyPart, prevBodyPart;

    void Start() override;
    void Update() override;

    // Advances the head by speed x the caller's step time and lets every cart follow.
    void Move();
    void DestroyObject();
    void SpawnAgianPlayer();
    void safeZone();
    void AddBodyPart(int no, int index);
    // Puts the carts straight behind the head at their settled gaps (the head was moved by hand).
    void LineUpBehindHead();

private:
    Coroutine playAnimation();
    void scheduleSafeZone();

    std::string speedKey_;  // the tuning key of the player's vehicle, fixed at the first frame
    bool revived_ = false;  // the safe zone blinks only after a revive
};
