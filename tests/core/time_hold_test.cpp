/*
 * Checks that scaled time stops while at least one reason holds it and runs again once the last
 * reason is released. Each named sequence in the parameter table feeds one run of the
 * parameterised test, which replays its steps against the static Time state and a headless runner.
 * A separate test covers how holds combine with a chosen time scale and with an engine reset.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "tests/support/headless_runner.h"

namespace {

// One step of a sequence: hold or release a reason, then check whether scaled time moves.
struct Step {
    bool hold;
    TimeHold reason;
    bool runsAfter;
};

struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Sequence; failures then show the name instead of raw bytes.
void PrintTo(const Sequence& sequence, std::ostream* out) {
    *out << sequence.name;
}

class TimeHolds : public ::testing::TestWithParam<Sequence> {
protected:
    HeadlessRunner runner;
};

TEST_P(TimeHolds, TimeRunsOnlyWhileNothingHoldsIt) {
    // Holds do not stack per reason: two Pause holds followed by one release must let time run.
    for (const Step& step : GetParam().steps) {
        step.hold ? Time::hold(step.reason) : Time::release(step.reason);
        const double before = Time::timeExact();
        runner.step(3);
        EXPECT_EQ(Time::timeExact() > before, step.runsAfter)
            << GetParam().name << ": after " << (step.hold ? "holding " : "releasing ") << int(step.reason);
        EXPECT_EQ(Time::timeScale(), step.runsAfter ? 1.0f : 0.0f);
    }
}

constexpr TimeHold kPause = TimeHold::Pause;
constexpr TimeHold kAd = TimeHold::Ad;
constexpr TimeHold kLoading = TimeHold::Loading;

// The orders a pause (or a lost focus) and a full-screen ad meet in: whoever lets go last lets time run.
INSTANTIATE_TEST_SUITE_P(
    Orders, TimeHolds,
    ::testing::Values(
        Sequence{"ad ends before the resume",
                 {{true, kAd, false}, {true, kPause, false}, {false, kAd, false}, {false, kPause, true}}},
        Sequence{"resume before the ad ends",
                 {{true, kAd, false}, {true, kPause, false}, {false, kPause, false}, {false, kAd, true}}},
        Sequence{"ad over a pause",
                 {{true, kPause, false}, {true, kAd, false}, {false, kAd, false}, {false, kPause, true}}},
        Sequence{"a second pause is one pause",
                 {{true, kPause, false}, {true, kPause, false}, {false, kPause, true}}},
        Sequence{"releasing what was never held",
                 {{false, kAd, true}, {true, kLoading, false}, {false, kLoading, true}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so the
        // spaces must go.
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

TEST(TimeHoldsScale, ARunningScaleSurvivesAHoldAndTheEngineResetClearsHolds) {
    HeadlessRunner runner;
    Time::setTimeScale(0.5f);
    Time::hold(TimeHold::Countdown);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The hold hides the 0.5 instead of overwriting it, which lets the release bring it back.
    EXPECT_EQ(Time::runningTimeScale(), 0.5f);
    Time::release(TimeHold::Countdown);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    Time::hold(TimeHold::Pause);
    // The reset drops the 0.5 as well as the hold, hence the expected scale of 1.
    runner.engine().reset();
    EXPECT_FALSE(Time::isHeld());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
