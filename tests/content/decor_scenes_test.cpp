// The decorations as the play scene has them: bystanders, the farm car and the opponents' name bars, and a
// seeded match that plays the same with or without them.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/platform/save_store.h"
#include "engine/ui/text.h"
#include "game/content/decor_name_bars.h"
#include "game/content/decor_scenes.h"
#include "game/data/level_manager.h"
#include "game/match/game_manager.h"
#include "game/sim/match_runner.h"
#include "game/vehicles/tractor_movement.h"
#include "game/widgets/character_controller.h"
#include "game/widgets/move_car.h"

namespace {

class PlayAreaDecor : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::setRoot(CROPTRAIN_TEST_DATA "/../../assets");
        Level_Manager::Unload();
        SaveStore::useMemory();
        sim::prepareGame();
    }
    void TearDown() override { content::decorationsEnabled = true; }

    static sim::MatchConfig config(int level, std::int64_t seed) {
        sim::MatchConfig c;
        c.level = level;
        c.driver = sim::Driver::Autopilot;
        c.seed = seed;
        c.particles = true;  // a watched match: the decorations paint and animate everything they have
        return c;
    }
};

TEST_F(PlayAreaDecor, ASeededMatchPlaysTheSameWithOrWithoutThem) {
    auto run = [](const sim::MatchConfig& c) {
        SaveStore::useMemory();
        return std::regex_replace(sim::runMatch(c).json(), std::regex(",\"wall_ms\":[0-9.e+-]+"), "");
    };
    const std::string with = run(config(0, 3));
    content::decorationsEnabled = false;
    const std::string without = run(config(0, 3));
    EXPECT_EQ(with, without);
}

TEST_F(PlayAreaDecor, BystandersAndTheCarMoveAndNothingOfThemCanBeHit) {
    sim::MatchSession session(config(0, 1));
    ASSERT_TRUE(session.started());
    GameObject* decor = GameObject::Find("Decorations");
    ASSERT_NE(decor, nullptr);
    EXPECT_TRUE(decor->GetComponentsInChildren<Collider>(true).empty());

    const auto people = decor->GetComponentsInChildren<CharacterController>();
    const auto count = [&](AnimationType t) {
        return std::count_if(people.begin(), people.end(), [t](auto* c) { return c->animType == t; });
    };
    EXPECT_GE(count(AnimationType::idle), 1);
    EXPECT_GE(count(AnimationType::breathing), 1);
    EXPECT_GE(count(AnimationType::walk), 1);
    EXPECT_GE(count(AnimationType::run), 1);
    MoveCar* car = decor->GetComponentInChildren<MoveCar>();
    ASSERT_NE(car, nullptr);
    std::vector<Vector3> before;
    for (auto* c : people) {
        before.push_back(c->transform()->position());
    }
    const Vector3 carWas = car->transform()->position();
    for (int i = 0; i < 120; ++i) {
        session.step();
    }
    for (std::size_t i = 0; i < people.size(); ++i) {
        const float moved = Vector3::Distance(people[i]->transform()->position(), before[i]);
        EXPECT_EQ(moved > 1.0f, people[i]->isMovable) << people[i]->name();
    }
    EXPECT_GT(Vector3::Distance(car->transform()->position(), carWas), 10.0f) << "the car is on its way";
}

TEST_F(PlayAreaDecor, NameBarsRideAboveTheOpponentsAndKeepTheirNamesThroughARespawn) {
    sim::MatchSession session(config(0, 2));
    for (int i = 0; i < 30; ++i) {
        session.step();
    }
    auto* bars = GameObject::Find("OpponentNameBars")->GetComponent<content::OpponentNameBars>();
    GameManager* gm = GameManager::instance.get();
    ASSERT_TRUE(bars && gm);
    const auto& vehicles = gm->vehicles();
    ASSERT_GE(vehicles.size(), 3u);
    EXPECT_EQ(bars->bar(0), nullptr) << "the player has no name bar";
    for (std::size_t slot = 1; slot < vehicles.size(); ++slot) {
        GameObject* bar = bars->bar(static_cast<int>(slot));
        ASSERT_NE(bar, nullptr) << slot;
        const Vector3 head = vehicles[slot]->head->transform()->position();
        EXPECT_NEAR(Vector3::Distance(bar->transform()->position(), head + Vector3{0, bars->height, 0}), 0,
                    0.5f);
        const std::string name = bar->GetComponent<Text>()->text();
        EXPECT_NE(std::find(bars->names.begin(), bars->names.end(), name), bars->names.end()) << name;
    }

    GameObject* bar = bars->bar(1);
    const std::string name = bar->GetComponent<Text>()->text();
    TractorMovement* crashed = vehicles[1].get();
    const int id = crashed->tractorId;
    crashed->DestroyObject();
    gm->CallSpawn(1, id);
    session.step();
    session.step();
    EXPECT_FALSE(bar->activeSelf()) << "hidden while the slot has no vehicle";
    for (int i = 0; i < 150 && !bar->activeSelf(); ++i) {
        session.step();
    }
    EXPECT_TRUE(bar->activeSelf()) << "back over the replacement";
    EXPECT_EQ(bars->bar(1), bar);
    EXPECT_EQ(bar->GetComponent<Text>()->text(), name);
}

}  // namespace
