#pragma once
// Drawing between physics steps. Transforms that move in the fixed step (50 Hz) would stand still on
// every screen frame that has no step of its own; tracked ones are drawn at poses interpolated between
// their last two physics states instead. The simulation never sees those poses: they are put in place
// just for drawing and taken out again, so what happens in a match does not depend on the screen.
//
// A pose changed outside a fixed step (a teleport, a per-frame turn) is drawn as it is.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"

class PoseInterpolation {
public:
    // A transform is tracked until its object goes; tracking twice is one tracking.
    static void track(Transform* t);
    static bool tracked(const Transform* t);

    // Off: nothing is recorded and everything is drawn where it is (headless runs).
    static void setEnabled(bool on);
    static bool enabled() { return enabled_; }

    // How far the clock has run past the last fixed step, as a fraction of a step.
    static float alpha() { return alpha_; }
    // Where `t` is drawn this frame, in world space.
    static Vector3 drawPosition(Transform& t);

    // The engine's side: around each fixed step, after the steps of a frame, and around drawing.
    static void beforeFixedStep();
    static void afterFixedStep();
    static void setAlpha(float a);
    static void applyDrawPoses();
    static void restorePoses();
    static void reset();

private:
    struct Entry {
        Ref<Transform> t;
        Vector3 prevPos, currPos, savedPos;
        Quaternion prevRot, currRot, savedRot;
        bool stepped = false;  // both physics states recorded
    };
    static inline std::vector<Entry> entries_;
    static inline bool enabled_ = false;
    static inline bool applied_ = false;
    static inline float alpha_ = 0.0f;
};
