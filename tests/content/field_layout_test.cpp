/*
 * Checks the hand-placed geometry of a match against the fields of the shipped levels: where
 * vehicles start, where obstacles stand and where the turn markers lie. The tests share no state
 * beyond the level catalogue, which two of them fetch through one helper. Spawn points sit just
 * above z = 0, at the near edge of the crops, while the obstacles keep to one area that each
 * level's field must contain. The markers are measured against the largest field and the spawn
 * points together.
 */
#include "game/content/templates/field_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/resources.h"
#include "tests/support/shipped_game.h"

namespace {

// The assets are pointed at first, so that the catalogue is looked up among the shipped ones. The
// result may be null, and callers assert on it before use.
const Level_Manager* shippedCatalogue() {
    useShippedAssets();
    return Level_Manager::Instance();
}

// Shared edges count as inside: a field from x 450 to 550 holds a rectangle from 450 to 500.
bool inside(const FieldRect& outer, const FieldRect& inner) {
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minZ >= outer.minZ &&
           inner.maxZ <= outer.maxZ;
}

TEST(FieldLayout, SpawnSetsSuitEveryLevelAndKeepVehiclesApart) {
    const auto& sets = content::spawnPointSets();
    for (std::size_t s = 0; s < sets.size(); ++s) {
        SCOPED_TRACE("spawn set " + std::to_string(s + 1));
        // The largest match: the player and three opponents, each on a point of its own.
        ASSERT_GE(sets[s].size(), 4u);
        for (std::size_t i = 0; i < sets[s].size(); ++i) {
            const Vector3 p = sets[s][i];
            EXPECT_GE(p.x, content::kSpawnMinX);
            EXPECT_LE(p.x, content::kSpawnMaxX);
            // Just outside the crops, at their near edge.
            EXPECT_GT(p.z, 0.0f);
            EXPECT_LE(p.z, 6.0f);
            EXPECT_EQ(p.y, 0.0f);
            // Starting at i + 1 compares each pair once: four points make six comparisons, and no
            // point is measured against itself.
            for (std::size_t j = i + 1; j < sets[s].size(); ++j) {
                EXPECT_GE(Vector3::Distance(p, sets[s][j]), content::kMinSpawnSpacing) << i << " and " << j;
            }
        }
    }
}

TEST(FieldLayout, ObstacleSetsStandInTheSmallestFieldAwayFromSpawns) {
    const Level_Manager* catalogue = shippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    // Once each level is known to hold the obstacle area, a point inside that area is inside every
    // level's field, so the sets below need checking against the area alone.
    for (int level = 0; level < Level_Manager::kLevelCount; ++level) {
        EXPECT_TRUE(inside(content::levelField(catalogue, level), content::kObstacleArea))
            << "level " << level + 1 << " does not hold the obstacle area";
    }
    const auto& sets = content::obstaclePointSets();
    for (std::size_t s = 0; s < sets.size(); ++s) {
        SCOPED_TRACE("obstacle set " + std::to_string(s + 1));
        ASSERT_GE(sets[s].size(), 6u);
        for (std::size_t i = 0; i < sets[s].size(); ++i) {
            const Vector3 p = sets[s][i];
            // The point is passed as a rectangle of no size, in the order minX, maxX, minZ, maxZ.
            EXPECT_TRUE(inside(content::kObstacleArea, {p.x, p.x, p.z, p.z})) << p.x << ", " << p.z;
            for (std::size_t j = i + 1; j < sets[s].size(); ++j) {
                EXPECT_GE(Vector3::Distance(p, sets[s][j]), content::kMinObstacleSpacing)
                    << i << " and " << j;
            }
            // Each obstacle set is measured against all the spawn sets, so the spacing holds
            // whichever two are used together.
            for (const auto& spawns : content::spawnPointSets()) {
                for (const Vector3& spawn : spawns) {
                    EXPECT_GE(Vector3::Distance(p, spawn), content::kMinObstacleSpacing);
                }
            }
        }
    }
}

TEST(FieldLayout, LargestFieldHoldsEveryLevelAndMarkersLineItsEdges) {
    const Level_Manager* catalogue = shippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    const FieldRect largest = content::largestField(catalogue);
    for (int level = 0; level < Level_Manager::kLevelCount; ++level) {
        EXPECT_TRUE(inside(largest, content::levelField(catalogue, level))) << "level " << level + 1;
    }
    // Without a catalogue the scene still gets a field the size of the shipped one.
    EXPECT_TRUE(inside(content::largestField(nullptr), content::kObstacleArea));

    // Ends up as the largest z of any spawn point plus a margin of one: if the farthest stood at z
    // = 5, this would be 6. Side markers must reach at least this far, and the one behind the
    // start must begin no nearer.
    float nearestSpawn = 0;
    for (const auto& set : content::spawnPointSets()) {
        for (const Vector3& p : set) {
            nearestSpawn = std::max(nearestSpawn, p.z + 1.0f);
        }
    }
    const auto markers = content::turnMarkers(largest);
    // Entries stand in the order turnMarkers returns them, as the loop below pairs them by index.
    // An edge is the centre plus or minus half the size: a marker centred at x = 440 and 10 wide
    // ends at 445, which lies beyond a field that starts at 450.
    const struct {
        const char* tag;
        bool covers;  // the volume lies wholly beyond its edge and spans that edge's whole length
    } expected[] = {
        {"GoRight", markers[0].center.x + markers[0].size.x / 2 <= largest.minX &&
                        markers[0].center.z - markers[0].size.z / 2 <= largest.minZ &&
                        markers[0].center.z + markers[0].size.z / 2 >= nearestSpawn},
        {"GoLeft", markers[1].center.x - markers[1].size.x / 2 >= largest.maxX &&
                       markers[1].center.z - markers[1].size.z / 2 <= largest.minZ &&
                       markers[1].center.z + markers[1].size.z / 2 >= nearestSpawn},
        {"GoUp", markers[2].center.z + markers[2].size.z / 2 <= largest.minZ &&
                     markers[2].center.x - markers[2].size.x / 2 <= largest.minX &&
                     markers[2].center.x + markers[2].size.x / 2 >= largest.maxX},
        // Behind the spawn points, or every start would be a forced turn.
        {"GoDown", markers[3].center.z - markers[3].size.z / 2 >= nearestSpawn &&
                       markers[3].center.x - markers[3].size.x / 2 <= largest.minX &&
                       markers[3].center.x + markers[3].size.x / 2 >= largest.maxX},
    };
    for (std::size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i].tag, expected[i].tag);
        EXPECT_TRUE(expected[i].covers) << expected[i].tag;
        EXPECT_GT(markers[i].size.y, 1.0f) << "a marker must reach the turn sensors' height";
    }
}

}  // namespace
