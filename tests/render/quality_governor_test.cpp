#include "engine/render/quality_governor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct GovernedRun {
    QualityGovernor governor;
    double now = 0;
    std::vector<std::pair<double, int>> changes;  // when, to which level

    // `seconds` of frames of `ms` each, one frame per 1/60 s of wall time.
    void frames(double seconds, float ms, bool atFloor, bool atTop) {
        for (double end = now + seconds; now < end; now += kFrame) {
            if (auto c = governor.update(ms, now, atFloor, atTop)) {
                EXPECT_FALSE(c->reason.empty());
                changes.emplace_back(now, c->level);
            }
        }
    }
};

TEST(QualityGovernorTest, MissesAtTheLowestScaleStepDownAndNoFurtherThanLow) {
    // A miss steps one preset at a time; a miss by more than twice the budget goes two at once, so a slow
    // machine reaches its preset in one change instead of sitting through another few seconds.
    struct Case {
        float ms;
        std::vector<int> levels;
    };
    for (const Case& c : {Case{25.0f, {1, 0}}, Case{40.0f, {0}}}) {
        SCOPED_TRACE(c.ms);
        GovernedRun r;
        r.governor.start(2, 2);
        r.frames(10, c.ms, false, false);  // the render scale still has room: its turn first
        EXPECT_TRUE(r.changes.empty());
        r.frames(30, c.ms, true, false);
        ASSERT_EQ(r.changes.size(), c.levels.size());
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_EQ(r.changes[i].second, c.levels[i]);
        }
        if (r.changes.size() > 1) {
            EXPECT_GE(r.changes[1].first - r.changes[0].first, 3.0);  // at most one change every few seconds
        }
        EXPECT_EQ(r.governor.level(), 0);
    }
}

TEST(QualityGovernorTest, AHitchAmongGoodFramesTakesNoPresetAway) {
    // The first frame of a match, or a driver compiling a shader, is one slow frame among good ones.
    GovernedRun r;
    r.governor.start(2, 2);
    for (int i = 0; i < 20; ++i) {
        r.frames(0.1, 15.0f, true, false);
        if (auto c = r.governor.update(400.0f, r.now, true, false)) {
            r.changes.emplace_back(r.now, c->level);
        }
        r.now += kFrame;
    }
    EXPECT_TRUE(r.changes.empty());
}

TEST(QualityGovernorTest, RoomToSpareClimbsBackToTheCeilingAndFramesNearTheBudgetChangeNothing) {
    GovernedRun r;
    r.governor.start(0, 1);
    r.frames(60, 12.0f, false, true);  // near the budget: neither a miss nor room
    EXPECT_TRUE(r.changes.empty());
    r.frames(60, 5.0f, false, true);
    ASSERT_EQ(r.changes.size(), 1u);  // up to the ceiling the memory allows, not above
    EXPECT_EQ(r.governor.level(), 1);
}

TEST(QualityGovernorTest, ARicherPresetThatCannotHoldIsTriedAgainOnlyAfterLongerWaits) {
    // A machine where the richer preset misses and the cheaper one has room: without hysteresis it would
    // switch back and forth every few seconds.
    GovernedRun r;
    r.governor.start(1, 1);
    const double minutes = 10 * 60;
    while (r.now < minutes) {
        const bool rich = r.governor.level() == 1;
        r.frames(0.5, rich ? 30.0f : 6.0f, rich, !rich);
    }
    ASSERT_GE(r.changes.size(), 3u);
    EXPECT_LE(r.changes.size(), 16u);
    double lastGap = 0;
    for (std::size_t i = 1; i < r.changes.size(); i += 2) {
        const double gap = r.changes[i].first - r.changes[i - 1].first;  // time spent at the cheaper one
        EXPECT_GE(gap, lastGap);
        lastGap = gap;
    }
    EXPECT_GE(lastGap, 60.0);
}

TEST(QualityGovernorTest, TheBudgetIsTheRefreshPeriodAndNonsenseIsIgnored) {
    GovernedRun r;
    r.governor.setBudget(1000.0f / 30.0f);
    r.governor.start(2, 2);
    r.frames(20, 25.0f, true, false);  // misses 60 Hz, holds 30 Hz
    EXPECT_TRUE(r.changes.empty());
    r.governor.setBudget(-3.0f);
    EXPECT_FLOAT_EQ(r.governor.budget(), QualityGovernor::kDefaultBudgetMs);
    r.frames(5, 0.0f, true, false);
    EXPECT_TRUE(r.changes.empty());
}

}  // namespace
