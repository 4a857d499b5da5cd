/*
 * Fills the field for the stored level and tells the match controller how many crop pieces there
 * are to collect. Start picks the level, then walks its crop kinds, their grids and each grid's
 * points, placing one template copy per point as a child of this object. The pieces found in each
 * copy are named, given their kind and counted. The total is handed over after the last grid,
 * while the copies are still waiting to wake, so GameManager's instance must be set before Start
 * runs.
 */
#include "game/match/runtime_object_placement.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/save_store.h"
#include "game/match/game_manager.h"
#include "game/vehicles/food_index.h"

namespace {

// Crop pieces of one copy, in the order GetComponentsInChildren would give them, into a list that keeps its
// storage from copy to copy (a field holds tens of thousands of copies).
void collectPieces(const GameObject& object, std::vector<Food_Index*>& out) {
    // An inactive object hides its whole branch, so its children are not visited either. Pieces
    // are appended; the caller empties the list between copies.
    if (!object.activeInHierarchy()) {
        return;
    }
    for (const auto& component : object.components()) {
        // Food_Index is final, so the exact type test finds the same pieces as a cast, for less.
        if (typeid(*component) == typeid(Food_Index) && !component->destroyQueued()) {
            out.push_back(static_cast<Food_Index*>(component.get()));
        }
    }
    for (const Transform* child : object.transform()->children()) {
        collectPieces(*child->gameObject(), out);
    }
}

std::int64_t gridPoints(const Positions& grid) {
    if (grid.colLength <= 0 || grid.rowLength <= 0) {
        return 0;
    }
    // Widened before multiplying, because the product of two large int sides could overflow. A
    // side of zero or less gave 0 above, matching the planting loops, which would not run.
    return std::int64_t(grid.colLength) * grid.rowLength;
}

}  // namespace

void RuntimeObjectPlacement::Awake() {
    if (!instance) {
        instance = this;
    }
}

void RuntimeObjectPlacement::Start() {
    currLvlNo = SaveStore::GetInt("Current_Level");
    if (currLvlNo < 0 || currLvlNo >= Level_Manager::kLevelCount) {
        // The match controller plays level 0 in this case too, so the field matches the match.
        Debug::LogError("RuntimeObjectPlacement: stored Current_Level " + std::to_string(currLvlNo) +
                        " is not a level (0 to 9); planting level 0");
        currLvlNo = 0;
    }
    const Level_Manager* catalogue = Level_Manager::Instance();
    // The range check above uses a constant, while the catalogue may be absent or hold fewer
    // levels, so its real size is tested before indexing. Leaving here plants nothing and reports
    // no total.
    if (!catalogue || static_cast<std::size_t>(currLvlNo) >= catalogue->levels.size()) {
        Debug::LogError("RuntimeObjectPlacement: the level catalogue has no level " +
                        std::to_string(currLvlNo) + "; no crops planted");
        return;
    }
    curLevel = catalogue->levels[static_cast<std::size_t>(currLvlNo)];

    // Every copy wakes (and its colliders enter the physics world) together when the scope ends.
    ConstructionScope scope;
    physics::PhysicsWorld& world = Physics::world();
    // A running total for the whole world, starting from the colliders already there, because
    // reserve is given the full number expected and not an increase.
    std::size_t expectedColliders = world.colliderCount();
    ALL_Child_Obj.reserve(16);

    for (std::size_t i = 0; i < curLevel.plantSpawn.size(); ++i) {
        const Spawner& spawner = curLevel.plantSpawn[i];
        if (!Templates::Has(spawner.plant)) {
            Debug::LogError("RuntimeObjectPlacement: level " + std::to_string(currLvlNo) + ", crop kind " +
                            std::to_string(i) + ": no crop template named \"" + spawner.plant + "\"");
            // A skipped kind still uses up its index, so the later kinds keep the numbers they
            // have in the level's list.
            continue;
        }
        std::int64_t pointsLeft = 0;
        for (const Positions& grid : spawner.positions) {
            pointsLeft += gridPoints(grid);
        }
        bool reserved = false;

        for (const Positions& grid : spawner.positions) {
            xStart = grid.xStart + Level_Manager::kFieldShiftX;
            yStart = grid.yStart;
            zStart = grid.zStart;
            colLength = grid.colLength;
            rowLength = grid.rowLength;
            xSpace = grid.xSpace;
            zSpace = grid.zSpace;
            plant = spawner.plant;

            for (int c = 0; c < colLength; ++c) {
                for (int r = 0; r < rowLength; ++r) {
                    // Columns step toward +X and rows toward -Z: with xSpace 2 and zSpace 3,
                    // column 1, row 2 lies 2 right of the start and 6 below it in z.
                    const Vector3 at(xStart + xSpace * static_cast<float>(c), yStart,
                                     zStart - zSpace * static_cast<float>(r));
                    GameObject* copy = Instantiate(plant, at, Quaternion::identity(), transform());
                    // Counted before the null check, so a failed copy also leaves the estimate.
                    --pointsLeft;
                    if (!copy) {
                        continue;
                    }
                    if (!reserved) {
                        // The first copy tells how many colliders each copy of this kind brings.
                        const auto perCopy = copy->GetComponentsInChildren<Collider>(true).size();
                        // The + 1 puts back the copy just made. For a 10 by 5 grid whose first
                        // copy succeeds, pointsLeft is 49 and room is made for 50 copies; if the
                        // first failed, for 49.
                        expectedColliders += perCopy * static_cast<std::size_t>(pointsLeft + 1);
                        world.reserve(expectedColliders);
                        reserved = true;
                    }
                    ALL_Child_Obj.clear();
                    collectPieces(*copy, ALL_Child_Obj);
                    for (Food_Index* piece : ALL_Child_Obj) {
                        // The order matters: the name keeps the FoodIndex the piece came with, and
                        // the next line overwrites that field with the crop kind.
                        piece->gameObject()->setName(std::to_string(piece->FoodIndex));
                        piece->FoodIndex = static_cast<int>(i);
                        // Counts pieces, not copies, so a template with three active pieces adds
                        // three.
                        counter = counter + 1;
                    }
                }
            }
        }
    }

    if (GameManager* match = GameManager::instance.get()) {
        match->totalPlants = static_cast<float>(counter);
    } else {
        Debug::LogError("RuntimeObjectPlacement: no match controller to tell of " + std::to_string(counter) +
                        " planted crops");
    }
}
