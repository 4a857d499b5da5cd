/*
 * Plays whole matches with simple drivers and checks the figures they report. Each run takes a
 * level, a driver and a seed and returns one result; the tests compare its clock, opponents,
 * travel and JSON text with what the level and the driver should lead to.
 */
#include "game/sim/match_runner.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "tests/support/shipped_game.h"

namespace {

class WholeMatch : public ::testing::Test {
protected:
    void SetUp() override { prepareShippedGame(); }
    // Each match starts from a fresh store: coins won by one would otherwise show in the next one's figures.
    static sim::MatchResult run(int level, sim::Driver driver, std::int64_t seed = 1) {
        SaveStore::useMemory();
        sim::MatchConfig config;
        config.level = level;
        config.driver = driver;
        config.seed = seed;
        return sim::runMatch(config);
    }
};

TEST_F(WholeMatch, IdleMatchTimesOutAfterItsClockWithTwoOpponents) {
    sim::MatchResult r = run(0, sim::Driver::Idle);
    int lvlTime = Level_Manager::Instance()->levels[0].lvlTime;
    EXPECT_EQ(r.outcome, "timeout");
    // The count ends one past the level's time: a level of 60 seconds would give 61.
    EXPECT_EQ(r.clockTicks, lvlTime + 1);
    EXPECT_EQ(r.opponents.size(), 2u);
    EXPECT_GT(r.cropsPlanted, 1000);
    EXPECT_NEAR(r.playerTravel, 0.0f, 0.01f) << "an idle stick leaves the vehicle standing";
    EXPECT_NEAR(r.gameSeconds, lvlTime + 1.0, 0.05);
}

TEST_F(WholeMatch, LevelThreeHasThreeOpponentsAndStraightDrivingMovesTheTrain) {
    // Levels count from zero, so 2 is the third.
    sim::MatchResult r = run(2, sim::Driver::Straight);
    EXPECT_EQ(r.opponents.size(), 3u);
    EXPECT_GT(r.playerTravel, 5.0f) << "the stick held forward drives the vehicle";
    EXPECT_LT(r.cartSpread, 20.0f) << "the carts follow their head instead of staying behind";
}

TEST_F(WholeMatch, SameSeedAndDriverGiveTheSameMatch) {
    // The wall time varies between runs of the same match, so it is cut out before the texts are
    // compared.
    auto strip = [](std::string json) {
        return std::regex_replace(json, std::regex(",\"wall_ms\":[0-9.e+-]+"), "");
    };
    std::string a = strip(run(1, sim::Driver::Circle, 5).json());
    std::string b = strip(run(1, sim::Driver::Circle, 5).json());
    EXPECT_EQ(a, b);
    // Without this, the test would also pass if the seed had no effect.
    EXPECT_NE(a, strip(run(1, sim::Driver::Circle, 6).json()));
}

}  // namespace
