#pragma once
// The start of a match: 3, 2, 1, GO! over a still field, with the goal said once and the controls of the
// input in hand. Game time is held for the count (nothing moves, the clock does not run) and the match
// starts at GO exactly as it would have started without it.

#include "engine/core/component.h"

class GameObject;
class Text;

class MatchCountdown : public Component {
public:
    // Windowed play turns it on; headless matches (the simulator, tests) start at GO, so their seeded
    // outputs do not depend on it.
    static inline bool enabled = false;
    static constexpr float kStepSeconds = 0.8f;  // each of 3, 2, 1
    static constexpr float kGoSeconds = 0.7f;    // GO! stays up while the match runs

    Ref<GameObject> panel;
    Ref<Text> number;
    Ref<Text> goal;
    Ref<Text> controls;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool counting() const { return counting_; }
    // "Cut 1,479 crops before the clock runs out"
    static std::string goalText(long long crops);

private:
    void show(int step);
    void finish();
    float elapsed_ = 0;
    int shownStep_ = -1;
    bool counting_ = false;
    bool goalSet_ = false;
};
