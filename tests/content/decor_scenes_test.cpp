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
#include "engine/render/texture_library.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/decor/decor_name_bars.h"
#include "game/content/decor/decor_scenes.h"
#include "game/content/scenes/scenes.h"
#include "game/data/level_manager.h"
#include "game/match/game_manager.h"
#include "game/sim/match_runner.h"
#include "game/vehicles/tractor_movement.h"
#include "game/widgets/character_controller.h"
#include "game/widgets/move_car.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

// The teardown runs even after a failed assertion and puts the global decorationsEnabled back to
// true. One test here switches it off, and without the reset the tests that follow in the same
// process would play without decorations.
class PlayAreaDecor : public ::testing::Test {
protected:
    void SetUp() override { prepareShippedGame(); }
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
    // Plays one match and returns its JSON report with the wall_ms field cut out, leading comma
    // included, because elapsed time differs from run to run. For example, {"a":1,"wall_ms":12.5}
    // becomes {"a":1}, so two reports can be compared as plain strings.
    auto run = [](const sim::MatchConfig& c) {
        SaveStore::useMemory();
        return std::regex_replace(sim::runMatch(c).json(), std::regex(",\"wall_ms\":[0-9.e+-]+"), "");
    };
    const std::string with = run(config(0, 3));
    // Switched off only after the first match has finished. Level and seed are the same in both
    // runs, so the flag is the one setting that can account for a difference.
    content::decorationsEnabled = false;
    const std::string without = run(config(0, 3));
    EXPECT_EQ(with, without);
}

TEST_F(PlayAreaDecor, BystandersAndTheCarMoveAndNothingOfThemCanBeHit) {
    sim::MatchSession session(config(0, 1));
    ASSERT_TRUE(session.started());
    GameObject* decor = GameObject::Find("Decorations");
    ASSERT_NE(decor, nullptr);
    // With no collider anywhere under this root, neither a vehicle nor an opponent's ray has
    // anything of the decorations to meet.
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
    // Positions are copied in the order of `people`, so before[i] belongs to people[i]. The same
    // list is used after the steps rather than fetched again, which keeps the two in line.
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
        // The equality works both ways: a movable character must end more than one unit from its
        // start, and one that is not movable must stay within it. The distance is a straight line
        // between start and end, not the length of the path walked.
        EXPECT_EQ(moved > 1.0f, people[i]->isMovable) << people[i]->name();
    }
    EXPECT_GT(Vector3::Distance(car->transform()->position(), carWas), 10.0f) << "the car is on its way";
}

TEST_F(PlayAreaDecor, NameBarsRideAboveTheOpponentsAndKeepTheirNamesThroughARespawn) {
    sim::MatchSession session(config(0, 2));
    // The bars object is looked up and used at once after these steps, so it has to exist by then.
    for (int i = 0; i < 30; ++i) {
        session.step();
    }
    auto* bars = GameObject::Find("OpponentNameBars")->GetComponent<content::OpponentNameBars>();
    GameManager* gm = GameManager::instance.get();
    ASSERT_TRUE(bars && gm);
    const auto& vehicles = gm->vehicles();
    // At least three vehicles means the loop below covers two opponents or more, and that
    // vehicles[1], crashed later on, is there.
    ASSERT_GE(vehicles.size(), 3u);
    EXPECT_EQ(bars->bar(0), nullptr) << "the player has no name bar";
    for (std::size_t slot = 1; slot < vehicles.size(); ++slot) {
        GameObject* bar = bars->bar(static_cast<int>(slot));
        ASSERT_NE(bar, nullptr) << slot;
        // The bar belongs straight above the vehicle's head: with the head at height 2 and
        // bars->height at 3, it would be expected at 5, give or take half a unit in any direction.
        const Vector3 head = vehicles[slot]->head->transform()->position();
        EXPECT_NEAR(Vector3::Distance(bar->transform()->position(), head + Vector3{0, bars->height, 0}), 0,
                    0.5f);
        const std::string name = bar->GetComponent<Text>()->text();
        EXPECT_NE(std::find(bars->names.begin(), bars->names.end(), name), bars->names.end()) << name;
    }

    GameObject* bar = bars->bar(1);
    const std::string name = bar->GetComponent<Text>()->text();
    TractorMovement* crashed = vehicles[1].get();
    // The id is read while the vehicle still exists, since the raw pointer must not be relied on
    // once DestroyObject has been called.
    const int id = crashed->tractorId;
    crashed->DestroyObject();
    gm->CallSpawn(1, id);
    session.step();
    session.step();
    EXPECT_FALSE(bar->activeSelf()) << "hidden while the slot has no vehicle";
    // Waits for the replacement without fixing its exact delay: the loop ends as soon as the bar
    // shows again, and gives up after 150 steps so that a bar that stays hidden fails the check
    // below instead of hanging.
    for (int i = 0; i < 150 && !bar->activeSelf(); ++i) {
        session.step();
    }
    EXPECT_TRUE(bar->activeSelf()) << "back over the replacement";
    // The slot must keep the very same bar object, not a new one that happens to carry the same
    // name.
    EXPECT_EQ(bars->bar(1), bar);
    EXPECT_EQ(bar->GetComponent<Text>()->text(), name);
}

}  // namespace

namespace {

// Pixels are stored row by row, four bytes each, with alpha last. In an image 100 wide, pixel (2,
// 1) has its alpha at (100 + 2) * 4 + 3 = 411. The result runs from 0 to 1; x and y must lie
// within the image, as nothing here checks them.
float alphaAt(const TextureImage& image, int x, int y) {
    return static_cast<float>(image.rgba[static_cast<std::size_t>((y * image.width + x) * 4 + 3)]) / 255.0f;
}

// Pixels of the light ink in column `x`, top to bottom.
int inkInColumn(const TextureImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        // Only red and green decide what counts as ink. The colour the test passes in, 0x2F6DB5,
        // has red 47 and green 109, well under both limits, so it is not taken for lettering.
        const std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
        n += p[0] > 200 && p[1] > 190 ? 1 : 0;
    }
    return n;
}

TEST(NamePlate, TheNameIsLetteredInsideARoundedPlateAndALongOneShrinksToFit) {
    struct Case {
        const char* name;
        bool inked;
    };
    // The first element spells out Case because the list's type is deduced from it; the bare
    // braces after it then convert to that type. The names cover a short one, one too long for
    // full-size letters, and an empty one.
    for (const Case c : {Case{"Hank", true}, {"Bartholomew Wigglesworth the Third", true}, {"", false}}) {
        const TextureImage tag = content::PaintNameTag(c.name, Color::hex(0x2F6DB5));
        ASSERT_EQ(tag.rgba.size(), static_cast<std::size_t>(tag.width * tag.height * 4));
        EXPECT_EQ(alphaAt(tag, 0, 0), 0.0f) << "rounded corners are clear";
        EXPECT_GT(alphaAt(tag, tag.width / 2, 4), 0.8f) << "the plate itself is solid";
        int inked = 0;
        // Only the middle half of the plate is searched: for a width of 200, columns 50 to 149.
        // More than 20 light pixels there count as lettering, so the empty name has to stay at or
        // under that.
        for (int x = tag.width / 4; x < tag.width * 3 / 4; ++x) {
            inked += inkInColumn(tag, x);
        }
        EXPECT_EQ(inked > 20, c.inked) << c.name;
        // Nothing of the name spills over the rim at the plate's round ends.
        for (int x : {2, tag.width - 3}) {
            EXPECT_EQ(inkInColumn(tag, x), 0) << c.name << " at " << x;
        }
    }
}

}  // namespace

namespace {

// The menu with its decorations, headless; they find the menu's own objects by name, so a renamed one
// shows here.
TEST(MenuDecor, TheMenusCoinSpinsItsButtonsCallAndFarmersStandInItsFarm) {
    // The macro must be a string literal, as it is joined to the path at compile time. The asset
    // root and the scene registrations both come before the scene is loaded.
    Resources::setRoot(CROPTRAIN_TEST_DATA "/../../assets");
    content::RegisterScenes();
    HeadlessRunner runner;
    runner.loadScene("Splash");
    runner.step(2);

    GameObject* coin = runner.findAny("CoinSpin");
    ASSERT_NE(coin, nullptr) << "the balance has no spinning coin";
    EXPECT_EQ(coin->transform()->parent()->gameObject()->name(), "CoinIcon");
    EXPECT_FALSE(coin->transform()->parent()->gameObject()->GetComponent<Image>()->enabled())
        << "the still coin makes way for the spinning one";
    // Held as a copy, so the later comparison is with the earlier page and not with the
    // component's current one.
    const std::string page = coin->GetComponent<RawImage>()->texture;
    runner.step(8);
    EXPECT_NE(coin->GetComponent<RawImage>()->texture, page) << "turns its pages";
    EXPECT_NE(runner.findAny("LoadingCoin"), nullptr);

    GameObject* ring = runner.findAny("FreeCoinsRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->transform()->parent()->gameObject()->name(), "FreeCoinsButton");
    EXPECT_FALSE(ring->GetComponent<RawImage>()->raycastTarget) << "presses reach the button";
    GameObject* call = runner.findAny("TapToPlay");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->GetComponent<Text>()->color.r, 1.0f);

    // The menu's decorations hang under a root of the same name as in a match, and follow the same
    // rule of having no colliders.
    GameObject* decor = runner.findAny("Decorations");
    ASSERT_NE(decor, nullptr);
    EXPECT_GE(decor->GetComponentsInChildren<CharacterController>().size(), 3u);
    EXPECT_NE(decor->GetComponentInChildren<MoveCar>(), nullptr);
    EXPECT_TRUE(decor->GetComponentsInChildren<Collider>(true).empty());
}

}  // namespace
