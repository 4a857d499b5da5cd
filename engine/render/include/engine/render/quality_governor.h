#pragma once
// Auto quality: when the render scale has reached its floor and frames still miss the budget, the next
// cheaper preset (two at once for a miss by more than twice the budget); when the scale is back at full and
// frames run well under the budget for a while, the next richer one, up to a ceiling. It changes the preset
// at most once every few seconds, and a richer preset that soon had to be given up again is tried only after
// a longer wait each time, so it never flickers between two.

#include <optional>
#include <string>
#include <vector>

class QualityGovernor {
public:
    static constexpr float kDefaultBudgetMs = 1000.0f / 60.0f;

    struct Change {
        int level = 0;
        std::string reason;  // for the log: what the frames were against the budget
    };

    void setBudget(float ms);
    float budget() const { return budgetMs_; }
    // Starts governing at `level`, never above `ceiling`; forgets what earlier frames said.
    void start(int level, int ceiling);
    int level() const { return level_; }

    // One frame of real play: its work time (ms), the wall clock (seconds), and whether the render scale is
    // at the bottom or the top of its range. A change when the preset should move.
    std::optional<Change> update(float frameMs, double now, bool scaleAtFloor, bool scaleAtTop);

private:
    float budgetMs_ = kDefaultBudgetMs;
    int level_ = 0;
    int ceiling_ = 0;
    // Frames are judged in windows of about half a second, by their median.
    double windowStart_ = -1;
    std::vector<float> window_;
    double overSince_ = -1;  // when the scale at its floor began missing the budget
    double calmSince_ = -1;  // when the scale at full began running well under it
    double lastChange_ = -1;
    double lastRaise_ = -1;
    double raiseWait_ = 0;  // seconds of calm a raise needs; grows when raises fail
};
