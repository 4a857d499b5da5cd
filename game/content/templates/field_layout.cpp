#include "game/content/templates/field_layout.h"

#include <algorithm>

namespace content {

namespace {

// The shipped catalogue's fields together; used only when the catalogue is missing.
constexpr FieldRect kFallbackField{449.5f, 550.5f, -92.0f, 0.0f};

// Markers start this far outside the field's edge, about where its fence stands, so a vehicle's turn
// sensors (well ahead of its cutter) meet one only once the cutter has taken the edge rows; and they are this
// thick; the near one stays behind the spawn points. Thick enough that a vehicle crossing one at full speed
// is turned again (every 2 s) before it comes out the far side: nothing else stops it at the fence.
constexpr float kMarkerGap = 3.5f;
constexpr float kMarkerDepth = 16.0f;
constexpr float kNearMarkerStart = 7.0f;
constexpr float kMarkerHeight = 3.0f;

std::array<PointSet, kPointSets> makeSpawnSets() {
    return {{
        // Five in a row, 8 apart.
        {{484, 0, 3.0f}, {492, 0, 3.0f}, {500, 0, 3.0f}, {508, 0, 3.0f}, {516, 0, 3.0f}},
        {{481, 0, 2.5f}, {489.5f, 0, 2.5f}, {498, 0, 2.5f}, {506.5f, 0, 2.5f}, {515, 0, 2.5f}},
        {{482, 0, 3.5f}, {491, 0, 3.5f}, {500, 0, 3.5f}, {509, 0, 3.5f}, {518, 0, 3.5f}},
        // Six, staggered.
        {{480, 0, 2.5f}, {488, 0, 5.0f}, {496, 0, 2.5f}, {504, 0, 5.0f}, {512, 0, 2.5f}, {520, 0, 5.0f}},
    }};
}

std::array<PointSet, kPointSets> makeObstacleSets() {
    return {{
        // A zig-zag down the middle.
        {{490, 0, -9}, {510, 0, -13}, {492, 0, -19}, {508, 0, -24}, {490, 0, -30}, {510, 0, -35}},
        // A ring.
        {{500, 0, -8}, {513, 0, -14}, {516, 0, -26}, {500, 0, -34}, {485, 0, -26}, {487, 0, -14}},
        // Two rows, taken alternately.
        {{484, 0, -12},
         {506, 0, -28},
         {495, 0, -12},
         {517, 0, -28},
         {506, 0, -12},
         {484, 0, -28},
         {517, 0, -12},
         {495, 0, -28}},
        // A loose scatter.
        {{498, 0, -7},
         {483, 0, -20},
         {512, 0, -18},
         {496, 0, -33},
         {518, 0, -34},
         {503, 0, -21},
         {482, 0, -35}},
    }};
}

}  // namespace

const std::array<PointSet, kPointSets>& spawnPointSets() {
    static const auto sets = makeSpawnSets();
    return sets;
}

const std::array<PointSet, kPointSets>& obstaclePointSets() {
    static const auto sets = makeObstacleSets();
    return sets;
}

FieldRect largestField(const Level_Manager* catalogue) {
    if (!catalogue) {
        return kFallbackField;
    }
    bool any = false;
    FieldRect out;
    for (const Level& level : catalogue->levels) {
        const LevelStats stats = levelStats(level);
        if (!stats.hasField) {
            continue;
        }
        if (!any) {
            out = stats.field;
            any = true;
            continue;
        }
        out.minX = std::min(out.minX, stats.field.minX);
        out.maxX = std::max(out.maxX, stats.field.maxX);
        out.minZ = std::min(out.minZ, stats.field.minZ);
        out.maxZ = std::max(out.maxZ, stats.field.maxZ);
    }
    return any ? out : kFallbackField;
}

FieldRect levelField(const Level_Manager* catalogue, int level) {
    if (catalogue && level >= 0 && static_cast<std::size_t>(level) < catalogue->levels.size()) {
        const LevelStats stats = levelStats(catalogue->levels[static_cast<std::size_t>(level)]);
        if (stats.hasField) {
            return stats.field;
        }
    }
    return largestField(catalogue);
}

std::array<MarkerVolume, 4> turnMarkers(const FieldRect& f) {
    const float y = kMarkerHeight * 0.5f;
    const float nearZ = std::max(f.maxZ, 0.0f) + kNearMarkerStart;
    // The side markers run the whole length, past both ends, so the corners are covered.
    const float zFrom = f.minZ - kMarkerGap - kMarkerDepth;
    const float zTo = nearZ + kMarkerDepth;
    const float sideLength = zTo - zFrom;
    const float sideZ = (zFrom + zTo) * 0.5f;
    const float width = f.maxX - f.minX + 2 * (kMarkerGap + kMarkerDepth);
    const float midX = (f.minX + f.maxX) * 0.5f;
    return {{
        {"GoRight",
         {f.minX - kMarkerGap - kMarkerDepth * 0.5f, y, sideZ},
         {kMarkerDepth, kMarkerHeight, sideLength}},
        {"GoLeft",
         {f.maxX + kMarkerGap + kMarkerDepth * 0.5f, y, sideZ},
         {kMarkerDepth, kMarkerHeight, sideLength}},
        {"GoUp", {midX, y, f.minZ - kMarkerGap - kMarkerDepth * 0.5f}, {width, kMarkerHeight, kMarkerDepth}},
        {"GoDown", {midX, y, nearZ + kMarkerDepth * 0.5f}, {width, kMarkerHeight, kMarkerDepth}},
    }};
}

}  // namespace content
