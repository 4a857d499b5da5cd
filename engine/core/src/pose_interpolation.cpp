/*
 * Smooths drawing between fixed steps by recording each tracked transform's local pose before and
 * after a step and blending the two by alpha. beforeFixedStep and afterFixedStep bracket a step,
 * applyDrawPoses and restorePoses bracket drawing, and applied_ keeps a second apply from saving
 * blended poses as the real ones.
 */
#include "engine/core/pose_interpolation.h"

#include <algorithm>

#include "engine/core/transform.h"

void PoseInterpolation::track(Transform* t) {
    if (!t || tracked(t)) {
        return;
    }
    Entry e;
    e.t = t;
    // The saved pose is filled in too, so an entry added while draw poses are applied is restored
    // to a real pose.
    e.prevPos = e.currPos = e.savedPos = t->localPosition();
    e.prevRot = e.currRot = e.savedRot = t->localRotation();
    entries_.push_back(e);
}

bool PoseInterpolation::tracked(const Transform* t) {
    return std::any_of(entries_.begin(), entries_.end(), [t](const Entry& e) { return e.t.get() == t; });
}

void PoseInterpolation::setEnabled(bool on) {
    enabled_ = on;
}

Vector3 PoseInterpolation::drawPosition(Transform& t) {
    if (!enabled_ || applied_) {
        return t.position();
    }
    // Every tracked pose is applied, not just this one, because a world position can depend on
    // parents that are tracked as well.
    applyDrawPoses();
    const Vector3 p = t.position();
    restorePoses();
    return p;
}

void PoseInterpolation::beforeFixedStep() {
    if (!enabled_) {
        return;
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.t; });
    for (Entry& e : entries_) {
        e.prevPos = e.t->localPosition();
        e.prevRot = e.t->localRotation();
    }
}

void PoseInterpolation::afterFixedStep() {
    if (!enabled_) {
        return;
    }
    for (Entry& e : entries_) {
        if (Transform* t = e.t.get()) {
            e.currPos = t->localPosition();
            e.currRot = t->localRotation();
            e.stepped = true;
        }
    }
}

void PoseInterpolation::setAlpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

void PoseInterpolation::applyDrawPoses() {
    if (!enabled_ || applied_) {
        return;
    }
    applied_ = true;
    for (Entry& e : entries_) {
        Transform* t = e.t.get();
        if (!t) {
            continue;
        }
        e.savedPos = t->localPosition();
        e.savedRot = t->localRotation();
        // Without a finished step there is no pair of poses to blend.
        if (!e.stepped) {
            continue;
        }
        // Only what the last step left untouched since is interpolated.
        if (e.savedPos == e.currPos) {
            // With alpha 0.25, a move from x = 0 to x = 4 is drawn at x = 1.
            t->setLocalPosition(Vector3::LerpUnclamped(e.prevPos, e.currPos, alpha_));
        }
        if (e.savedRot == e.currRot) {
            t->setLocalRotation(Quaternion::Slerp(e.prevRot, e.currRot, alpha_));
        }
    }
}

void PoseInterpolation::restorePoses() {
    if (!applied_) {
        return;
    }
    applied_ = false;
    for (Entry& e : entries_) {
        if (Transform* t = e.t.get()) {
            t->SetLocalPositionAndRotation(e.savedPos, e.savedRot);
        }
    }
}

void PoseInterpolation::reset() {
    entries_.clear();
    applied_ = false;
    alpha_ = 0.0f;
}
