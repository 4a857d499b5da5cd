/*
 * Plants small crop fields through a real RuntimeObjectPlacement and checks where the copies land,
 * what they are called and how they are counted. The fixture registers three throwaway templates,
 * fills one level of a catalogue and steps one frame, during which the planting happens. The tests
 * then read the result back from the placer's children, its counter and the totalPlants of a
 * GameManager that is present but switched off.
 */
#include "game/match/runtime_object_placement.h"
#include "game/data/game_layers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/save_store.h"
#include "game/match/game_manager.h"
#include "game/vehicles/food_index.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

// A crop piece as the content builds one: a trigger box with its Food_Index.
GameObject* piece(const std::string& name, int look, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->setTag("Food");
    g->setLayer(GameLayers::Food);
    g->AddComponent<BoxCollider>()->setIsTrigger(true);
    Food_Index* f = g->AddComponent<Food_Index>();
    // A look of 0 leaves the component's own default in place, which the second test expects to
    // read back as the name "1".
    if (look > 0) {
        f->FoodIndex = look;
    }
    return g;
}

void registerCrops() {
    Templates::Register("place_test_plain", [] { return piece("plain", 0); });
    Templates::Register("place_test_look3", [] { return piece("look3", 3); });
    // Three pieces under a root that is no piece itself, the middle one nested one level deeper.
    Templates::Register("place_test_three", [] {
        // The root carries no Food_Index, so a copy counts as three pieces only if they are
        // searched for below it, stalk included.
        GameObject* root = GameObject::Create("bunch");
        piece("a", 4, root->transform());
        GameObject* stalk = GameObject::Create("stalk", root->transform());
        piece("b", 5, stalk->transform());
        piece("c", 0, root->transform());
        return root;
    });
}

Positions grid(float x, float z, int cols, int rows, float xSpace = 4, float zSpace = 5) {
    return Positions{x, 0, z, cols, rows, xSpace, zSpace};
}

class Placement : public ::testing::Test {
protected:
    void SetUp() override { registerCrops(); }
    // The catalogue hangs on a static pointer and would otherwise still hold this test's level
    // when the next one starts.
    void TearDown() override { Level_Manager::Unload(); }

    // Level 3 of the catalogue gets these crop kinds; the placer plants at the first frame.
    RuntimeObjectPlacement* plant(std::vector<Spawner> kinds) {
        // The shared instance is a pointer to const, so the level is filled in on a local object
        // and moved in afterwards.
        Level_Manager c;
        c.levels.resize(Level_Manager::kLevelCount);
        c.levels[3].lvlTime = 60;
        c.levels[3].plantSpawn = std::move(kinds);
        Level_Manager::instance = std::make_unique<const Level_Manager>(std::move(c));
        SaveStore::SetInt("Current_Level", 3);

        {
            ConstructionScope scope;
            // Only its totalPlants is wanted here; the match itself stays off.
            match = GameObject::Create("GameManager")->AddComponent<GameManager>();
            match->setEnabled(false);
            placer = GameObject::Create("Placer")->AddComponent<RuntimeObjectPlacement>();
        }
        runner.step();
        return placer;
    }
    // Crop pieces under the placer, in planting order.
    std::vector<Food_Index*> pieces() const {
        return placer->gameObject()->GetComponentsInChildren<Food_Index>();
    }

    HeadlessRunner runner;
    LogCapture log;
    GameManager* match = nullptr;
    RuntimeObjectPlacement* placer = nullptr;
};

// Cells are planted column by column: with 2 rows, copy 3 is column 1, row 1, so x = 500 + 10 + 1
// * 4 = 514 and z = 20 - 1 * 5 = 15. The 500 is added by the placer, not by the grid.
TEST_F(Placement, GridRunsColumnsAlongXAndRowsDownZ) {
    plant({Spawner{"icon", "place_test_plain", 1, {grid(10, 20, 3, 2)}}});
    EXPECT_EQ(RuntimeObjectPlacement::instance.get(), placer);

    const Transform* root = placer->transform();
    ASSERT_EQ(root->childCount(), 6);
    const Vector3 expected[] = {{510, 0, 20}, {510, 0, 15}, {514, 0, 20},
                                {514, 0, 15}, {518, 0, 20}, {518, 0, 15}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(root->GetChild(i)->position(), expected[i]) << "copy " << i;
        EXPECT_EQ(root->GetChild(i)->rotation(), Quaternion::identity());
    }
    EXPECT_EQ(placer->counter, 6);
    EXPECT_EQ(match->totalPlants, 6.0f);
    EXPECT_EQ(Physics::world().colliderCount(), 6u)
        << "every piece's collider is in the world after the frame";
}

// After planting, the look a template stored in FoodIndex survives as the object's name, and
// FoodIndex holds the spawner's position in the list. The sizes add up as 1 + 1 + 1 + 2 * 3 = 9,
// since a grid with no columns or no rows adds nothing.
TEST_F(Placement, PiecesAreNamedByLookAndStampedWithTheirKind) {
    plant({
        Spawner{"icon", "place_test_look3", 1, {}},  // no grids: plants nothing, still kind 0
        Spawner{"icon", "place_test_look3", 1, {grid(0, 0, 1, 1)}},
        Spawner{"icon", "place_test_look3", 1, {grid(0, -10, 1, 1)}},
        Spawner{"icon", "place_test_plain", 1, {grid(0, -20, 0, 4), grid(0, -20, 2, 0), grid(0, -20, 1, 1)}},
        Spawner{"icon", "place_test_three", 1, {grid(0, -30, 2, 1)}},
    });
    struct Want {
        const char* name;
        int kind;
    };
    // The two spawners sharing a template give the same name and different kinds; the default look is 1.
    const std::vector<Want> want = {{"3", 1}, {"3", 2}, {"1", 3}, {"4", 4}, {"5", 4},
                                    {"1", 4}, {"4", 4}, {"5", 4}, {"1", 4}};
    const std::vector<Food_Index*> got = pieces();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i]->name(), want[i].name) << "piece " << i;
        EXPECT_EQ(got[i]->FoodIndex, want[i].kind) << "piece " << i;
        EXPECT_FALSE(got[i]->detected);
    }
    EXPECT_EQ(placer->counter, 9) << "a template with three pieces counts three per copy";
    EXPECT_EQ(match->totalPlants, 9.0f);
    EXPECT_EQ(placer->ALL_Child_Obj.size(), 3u) << "the pieces of the copy placed last";
}

// The missing crop asks for 50 * 50 = 2500 copies, so a report made per copy would show up as 2500
// lines. It still uses up kind 0, which is why the two plain pieces carry kind 1.
TEST_F(Placement, UnknownTemplateIsReportedOnceAndTheRestIsPlanted) {
    plant({
        Spawner{"icon", "no_such_crop", 1, {grid(0, 0, 50, 50)}},
        Spawner{"icon", "place_test_plain", 1, {grid(0, 0, 2, 1)}},
    });
    int lines = 0;
    for (const std::string& l : log.lines) {
        lines += l.find("no_such_crop") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    ASSERT_EQ(pieces().size(), 2u);
    EXPECT_EQ(pieces()[0]->FoodIndex, 1);
    EXPECT_EQ(match->totalPlants, 2.0f);
}

}  // namespace
