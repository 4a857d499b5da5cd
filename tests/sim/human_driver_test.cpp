/*
 * Checks the drivers that imitate people. The first test covers driver names and which of them
 * have a human profile. playOpening() then runs the first seconds of a real match and records the
 * head's path, so that an autopilot and a novice, or two seeds, can be compared. The matches need
 * prepareShippedGame() to have run first.
 */
#include "game/sim/human_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "game/sim/match_runner.h"
#include "game/vehicles/player_control.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

TEST(SimDrivers, NamesRoundTripAndOnlyThePeopleHaveAProfile) {
    struct Case {
        const char* name;
        sim::Driver driver;
        bool human;
    };
    const Case cases[] = {
        {"idle", sim::Driver::Idle, false},     {"straight", sim::Driver::Straight, false},
        {"circle", sim::Driver::Circle, false}, {"autopilot", sim::Driver::Autopilot, false},
        {"novice", sim::Driver::Novice, true},  {"casual", sim::Driver::Casual, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Driver parsed = sim::Driver::Idle;
        ASSERT_TRUE(sim::parseDriver(c.name, parsed));
        EXPECT_EQ(parsed, c.driver);
        EXPECT_EQ(sim::driverName(parsed), c.name);
        const sim::HumanProfile* profile = sim::humanProfile(parsed);
        ASSERT_EQ(profile != nullptr, c.human);
        if (profile) {
            EXPECT_EQ(profile->name, c.name);
        }
    }
    sim::Driver parsed = sim::Driver::Idle;
    // Names are matched exactly, capitals included, and an empty name is refused too.
    EXPECT_FALSE(sim::parseDriver("Novice", parsed));
    EXPECT_FALSE(sim::parseDriver("", parsed));
}

// The first seconds of a real level-1 match: where the player's head is at each frame, and when it first
// moved (-1 if never).
struct Opening {
    std::vector<Vector3> path;
    double firstMove = -1;
    std::string json;
};

Opening playOpening(sim::Driver driver, std::uint64_t seed, double seconds) {
    // Every run begins with an in-memory save, so an earlier match cannot leave progress that
    // changes the next one's path.
    SaveStore::useMemory();
    sim::MatchConfig config;
    config.driver = driver;
    config.seed = seed;
    sim::MatchSession session(config);
    Opening out;
    std::optional<Vector3> start;
    // The loop ends at the time limit or when the match itself stops, whichever comes first.
    // Frames before the player exists add nothing to the path.
    while (Time::timeExact() < seconds && session.step()) {
        PlayerControl* steering = PlayerControl::instance.get();
        if (!steering) {
            continue;
        }
        const Vector3 at = steering->transform()->position();
        if (!start) {
            start = at;
        } else if (out.firstMove < 0 && Vector3::Distance(at, *start) > 0.05f) {
            out.firstMove = Time::timeExact();
        }
        out.path.push_back(at);
    }
    out.json = session.result().json();
    return out;
}

TEST(HumanDriver, ReactsAfterAHumanDelayAndRepeatsItsMatchBySeed) {
    prepareShippedGame();
    const Opening machine = playOpening(sim::Driver::Autopilot, 3, 3.0);
    const Opening person = playOpening(sim::Driver::Novice, 3, 3.0);
    // Both times are checked before they are subtracted, because -1 means the head never moved and
    // would make the difference meaningless.
    ASSERT_GE(machine.firstMove, 0);
    ASSERT_GE(person.firstMove, 0) << "the novice drives off within three seconds";
    // The fastest reaction a novice's spread allows is well above a frame or two.
    EXPECT_GE(person.firstMove - machine.firstMove, 0.2);

    const Opening again = playOpening(sim::Driver::Novice, 3, 3.0);
    // The positions must be exactly equal, so any randomness in the match that does not come from
    // the seed would fail here.
    EXPECT_EQ(again.path, person.path) << "the same seed, the same slips";
    const Opening other = playOpening(sim::Driver::Novice, 4, 3.0);
    EXPECT_NE(other.path, person.path);

    EXPECT_NE(person.json.find("\"hesitations\":"), std::string::npos);
    EXPECT_NE(person.json.find("\"lapses\":"), std::string::npos);
    EXPECT_EQ(machine.json.find("\"hesitations\":"), std::string::npos) << "only the people slip";
}

TEST(HumanDriver, ReleasesTheStickWithoutAVehicle) {
    HeadlessRunner runner;
    sim::HumanDriver driver(sim::casualProfile(), 1);
    const sim::Stick stick = driver.steer();
    EXPECT_EQ(stick.x, 0.0f);
    EXPECT_EQ(stick.y, 0.0f);
}

}  // namespace
