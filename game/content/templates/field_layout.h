#pragma once
// Where things stand on the play scene's map: the field every level's crops share, the spawn and obstacle
// point sets, the turn markers along the edges. Every level's field is centred on x = 500 with its near
// edge on z = 0 and grows toward -z; the largest one bounds the markers and the fences, the smallest one
// bounds the obstacles, and the spawn points sit just outside the near edge, where every field starts.

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/data/level_manager.h"

namespace content {

inline constexpr int kPointSets = 4;
// Vehicles start at least this far apart, heads well clear of each other's sensors and carts.
inline constexpr float kMinSpawnSpacing = 8.0f;
// Obstacles keep clear of the spawn points and of each other.
inline constexpr float kMinObstacleSpacing = 7.0f;
// The spawn points suit every level: each field spans at least this much of x at its near edge.
inline constexpr float kSpawnMinX = 479.0f;
inline constexpr float kSpawnMaxX = 521.0f;
// The smallest field, trimmed by a margin: obstacles placed here stand in crops on every level.
inline constexpr FieldRect kObstacleArea{480.0f, 520.0f, -36.0f, -5.0f};

using PointSet = std::vector<Vector3>;

// Spawn sets 1 to 4 (the match controller's spawnPos1 … spawnPos4), each in the order the match uses it.
const std::array<PointSet, kPointSets>& spawnPointSets();
// Obstacle sets 1 to 4. The match places obstacles on a run of consecutive points, so neighbours in a set
// stand well apart.
const std::array<PointSet, kPointSets>& obstaclePointSets();

// The union of every level's field, from the catalogue; a built-in envelope of the shipped levels when the
// catalogue could not be loaded.
FieldRect largestField(const Level_Manager* catalogue);
// The level's own field, or the largest one when the level plants nothing or the catalogue is missing.
FieldRect levelField(const Level_Manager* catalogue, int level);

// One turn-marker volume: its tag, centre and size (a box on the ground).
struct MarkerVolume {
    std::string_view tag;
    Vector3 center;
    Vector3 size;
};
// The four markers around `field`, each tagged with the heading that leads back in: "GoRight" on the
// -x edge, "GoLeft" on the +x edge, "GoUp" on the far (-z) edge, "GoDown" on the near edge, behind the
// spawn points.
std::array<MarkerVolume, 4> turnMarkers(const FieldRect& field);

}  // namespace content
