#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinScale = 0.25f;
constexpr int kWindowFrames = 12;
// Over this share of the budget the scale steps down; under the lower one for a while it steps up.
constexpr float kOverBudget = 1.04f;
constexpr float kUnderBudget = 0.72f;
constexpr int kCalmWindowsToGrow = 4;
constexpr float kStep = 0.05f;

float clampScale(float s) {
    return std::clamp(std::isfinite(s) ? s : 1.0f, kMinScale, 1.0f);
}

}  // namespace

void RenderScale::setRange(float minimum, float maximum) {
    min_ = clampScale(std::min(minimum, maximum));
    max_ = clampScale(std::max(minimum, maximum));
    scale_ = std::clamp(scale_, min_, max_);
    adaptive_ = true;
    frames_ = 0;
    sumMs_ = 0;
    calmWindows_ = 0;
}

void RenderScale::setFixed(float scale) {
    scale_ = min_ = max_ = clampScale(scale);
    adaptive_ = false;
}

float RenderScale::update(float frameMs) {
    if (!adaptive_ || min_ >= max_ || !(frameMs > 0) || !std::isfinite(frameMs)) {
        return scale_;
    }
    sumMs_ += frameMs;
    if (++frames_ < kWindowFrames) {
        return scale_;
    }
    const float mean = sumMs_ / static_cast<float>(frames_);
    frames_ = 0;
    sumMs_ = 0;
    if (mean > budgetMs_ * kOverBudget) {
        // The pixel count goes with the square of the scale: a big miss takes a bigger step.
        const float wanted = scale_ * std::sqrt(budgetMs_ / mean);
        scale_ = std::max(min_, std::min(scale_ - kStep, std::round(wanted / kStep) * kStep));
        calmWindows_ = 0;
    } else if (mean < budgetMs_ * kUnderBudget) {
        if (++calmWindows_ >= kCalmWindowsToGrow) {
            scale_ = std::min(max_, scale_ + kStep);
            calmWindows_ = 0;
        }
    } else {
        calmWindows_ = 0;
    }
    return scale_;
}
