/*
 * Checks which bodies remove a crop on contact and that the match's plant total drops by one for
 * each crop so removed. The fixture holds a switched-off match controller with ten plants. A test
 * sets trigger crops down, lets a step pass, then moves tagged kinematic bodies onto them or calls
 * the trigger handler itself. The outcome is read from the crop reference, its `detected` mark and
 * `totalPlants`.
 */
#include "game/vehicles/food_index.h"
#include "game/data/game_layers.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/match/game_manager.h"
#include "tests/support/headless_runner.h"

namespace {

class CropRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        ConstructionScope scope;
        // Only its totalPlants is wanted here; the match itself stays off.
        match = GameObject::Create("GameManager")->AddComponent<GameManager>();
        match->setEnabled(false);
        match->totalPlants = 10;
    }

    Food_Index* crop(Vector3 at) {
        GameObject* g = GameObject::Create("1");
        g->setTag("Food");
        g->setLayer(GameLayers::Food);
        g->transform()->setPosition(at);
        g->AddComponent<BoxCollider>()->setIsTrigger(true);
        return g->AddComponent<Food_Index>();
    }
    // A moving body with the given tag, placed onto the crop at the next physics step.
    Rigidbody* mover(const char* tag) {
        GameObject* g = GameObject::Create(tag);
        g->setTag(tag);
        // Starts 50 units off, so contact begins only once MovePosition has been carried out.
        g->transform()->setPosition({0, 0, 50});
        g->AddComponent<BoxCollider>();
        auto* rb = g->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        return rb;
    }

    HeadlessRunner runner{0.02f};
    GameManager* match = nullptr;
};

TEST_F(CropRemoval, HeadsAndObstacleZonesRemoveCropsOthersDoNot) {
    struct Case {
        const char* tag;
        bool removed;
    };
    const Case cases[] = {
        {"Head", true}, {"ObstacleRange", true}, {"FrontPoint", false}, {"Untagged", false}};
    float x = 0;
    float plants = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The reference turns false when the crop is destroyed, which is how removal is seen
        // below.
        Ref<Food_Index> f = crop({x, 0, 0});
        runner.step();
        mover(c.tag)->MovePosition({x, 0, 0});
        runner.step();
        EXPECT_EQ(!f, c.removed);
        // The expected total runs 9, 8, 8, 8 over the four cases.
        plants -= c.removed ? 1 : 0;
        EXPECT_EQ(match->totalPlants, plants);
        // Earlier movers stay where they were sent, so the next crop needs a spot clear of them.
        x += 10;
    }
}

TEST_F(CropRemoval, ACropIsRemovedAndCountedOnceAndNeverWhenAlreadyTaken) {
    // Two bodies reach this crop in one step, yet the total may only go from 10 to 9.
    Ref<Food_Index> once = crop({0, 0, 0});
    Ref<Food_Index> taken = crop({10, 0, 0});
    taken->detected = true;  // a cutter has it; the cutter destroys it
    runner.step();
    mover("Head")->MovePosition({0, 0, 0});
    mover("ObstacleRange")->MovePosition({0, 0, 0});
    mover("Head")->MovePosition({10, 0, 0});
    runner.step();
    EXPECT_FALSE(once);
    EXPECT_TRUE(taken);
    EXPECT_EQ(match->totalPlants, 9.0f);
}

TEST_F(CropRemoval, FlattenedCropIsMarkedSoNoCutterCountsIt) {
    Food_Index* f = crop({0, 0, 0});
    runner.step();
    Collider* head = mover("Head")->GetComponent<Collider>();
    // Called directly, so the mark can be read while the destruction is still queued.
    f->OnTriggerEnter(*head);
    EXPECT_TRUE(f->detected);
    EXPECT_TRUE(f->gameObject()->destroyQueued());
    runner.step();
    EXPECT_EQ(match->totalPlants, 9.0f);
}

TEST_F(CropRemoval, WorksWithoutAMatchController) {
    // The crop must still go when there is no plant total to lower.
    Destroy(match->gameObject());
    runner.step();
    Ref<Food_Index> f = crop({0, 0, 0});
    runner.step();
    mover("Head")->MovePosition({0, 0, 0});
    runner.step();
    EXPECT_FALSE(f);
}

}  // namespace
