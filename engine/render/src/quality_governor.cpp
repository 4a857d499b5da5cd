#include "engine/render/quality_governor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kWindowSeconds = 0.5;
// A miss must last this long at the lowest scale before the preset goes down.
constexpr double kOverSeconds = 1.0;
constexpr double kMinSecondsBetweenChanges = 3.0;
// Over this share of the budget a frame misses; under the lower one it has room for more.
constexpr double kOverBudget = 1.04;
constexpr double kRoomBudget = 0.55;
constexpr double kRaiseAfterSeconds = 8.0;
constexpr double kMaxRaiseWait = 120.0;
// A raise given up within this time was a mistake: the next one waits twice as long.
constexpr double kFailedRaiseSeconds = 20.0;
// A miss by more than this share of the budget at the lowest scale steps down two presets at once: the
// cheapest preset costs about half the others, so one step would not be enough and the player would sit
// through another few seconds of slow frames before the next.
constexpr double kFarOverBudget = 2.0;

std::string describe(const char* what, double meanMs, float budgetMs) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: frames %.1f ms against a budget of %.1f ms", what, meanMs,
                  static_cast<double>(budgetMs));
    return text;
}

}  // namespace

void QualityGovernor::setBudget(float ms) {
    budgetMs_ = std::isfinite(ms) && ms > 1.0f ? ms : kDefaultBudgetMs;
}

void QualityGovernor::start(int level, int ceiling) {
    ceiling_ = std::max(0, ceiling);
    level_ = std::clamp(level, 0, ceiling_);
    windowStart_ = overSince_ = calmSince_ = lastChange_ = lastRaise_ = -1;
    window_.clear();
    raiseWait_ = kRaiseAfterSeconds;
}

std::optional<QualityGovernor::Change> QualityGovernor::update(float frameMs, double now, bool scaleAtFloor,
                                                               bool scaleAtTop) {
    if (!(frameMs > 0) || !std::isfinite(frameMs)) {
        return std::nullopt;
    }
    if (windowStart_ < 0) {
        windowStart_ = now;
    }
    window_.push_back(frameMs);
    if (now - windowStart_ < kWindowSeconds) {
        return std::nullopt;
    }
    // The window's middle frame: one hitch (the first frame of a match, a driver compiling a shader) must
    // not take a preset away.
    const auto middle = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
    std::nth_element(window_.begin(), middle, window_.end());
    const double typical = *middle;
    const double windowBegan = windowStart_;
    windowStart_ = now;
    window_.clear();

    const bool over = typical > budgetMs_ * kOverBudget;
    const bool room = typical < budgetMs_ * kRoomBudget;
    overSince_ = over && scaleAtFloor ? (overSince_ < 0 ? windowBegan : overSince_) : -1;
    calmSince_ = room && scaleAtTop ? (calmSince_ < 0 ? windowBegan : calmSince_) : -1;
    const bool mayChange = lastChange_ < 0 || now - lastChange_ >= kMinSecondsBetweenChanges;
    if (!mayChange) {
        return std::nullopt;
    }
    if (overSince_ >= 0 && now - overSince_ >= kOverSeconds && level_ > 0) {
        if (lastRaise_ >= 0 && now - lastRaise_ < kFailedRaiseSeconds) {
            raiseWait_ = std::min(kMaxRaiseWait, raiseWait_ * 2);
        }
        const bool farOver = typical > budgetMs_ * kFarOverBudget;
        level_ = std::max(0, level_ - (farOver ? 2 : 1));
        lastChange_ = now;
        overSince_ = calmSince_ = -1;
        return Change{level_, describe(farOver ? "far over budget at the lowest render scale"
                                               : "over budget at the lowest render scale",
                                       typical, budgetMs_)};
    }
    if (calmSince_ >= 0 && now - calmSince_ >= raiseWait_ && level_ < ceiling_ &&
        (lastChange_ < 0 || now - lastChange_ >= raiseWait_)) {
        ++level_;
        lastChange_ = lastRaise_ = now;
        overSince_ = calmSince_ = -1;
        return Change{level_, describe("room to spare at full resolution", typical, budgetMs_)};
    }
    return std::nullopt;
}
