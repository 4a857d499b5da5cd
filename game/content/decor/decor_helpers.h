#pragma once
// Scene events and small stage hands of the decorations: they call the decorations' own operations the
// way a scene editor's timelines and buttons would.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class GameObject;
class MoveCar;

namespace content {

// Sends a decor car up and down its road: a trip of two Move calls with a stop after each, then it turns
// round into the other lane and comes back.
class CarTrips : public Component {
public:
    Ref<MoveCar> car;
    float firstDelay = 0.5f;
    float stop = 2.5f;     // parked between legs, seconds
    float laneGap = 3.0f;  // to the other lane, units
    int legsEachWay = 2;

    void Start() override;

private:
    void leg();
    int legs_ = 0;
};

// Shows the steering hint until the player first moves the stick, or for `showFor` seconds at most.
class SteerHint : public Component {
public:
    float showFor = 8.0f;
    void Start() override;
    void Update() override;

private:
    float shownAt_ = 0;
};

// Whether anyone watches this run: the simulator turns effects off in runs nobody sees, and the
// decorations then skip painting their pictures, which nobody would see either.
bool DecorIsWatched();

}  // namespace content
