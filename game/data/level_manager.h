#pragma once
// The level catalogue: the ten levels' match times, crop kinds, targets and crop grids, read from the
// shipped asset "Level_Manager" (levels.json under the resources root). Read-only once loaded.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/data/game_counts.h"
#include "game/data/load_capacity.h"

// One rectangular grid of crops. Columns run along +X, rows along -Z; xStart is in the field frame, 500
// to the left of the world (the placer adds 500).
struct Positions {
    float xStart = 0;
    float yStart = 0;
    float zStart = 0;
    int colLength = 0;
    int rowLength = 0;
    float xSpace = 0;
    float zSpace = 0;
};

// One crop kind of a level. `icon` is a sprite name and `plant` a crop template name (game/content).
struct Spawner {
    std::string icon;
    std::string plant;
    int target = 0;  // loads of this kind the level asks for
    std::vector<Positions> positions;
};

struct Level {
    int lvlTime = 0;                  // match length, seconds
    std::vector<Spawner> plantSpawn;  // position = crop kind index of the match
};

// Why the catalogue could not be loaded. `path` is a JSON pointer into the file, empty for file-level
// problems (unreadable, not JSON).
struct LevelCatalogueError {
    std::string file;
    std::string path;
    std::string problem;

    // "assets/levels.json: /levels/3/plantSpawn/1/target: must be an integer from 1 to 1000, got -4"
    std::string line() const;
};

class Level_Manager;
using LevelCatalogueResult = std::variant<Level_Manager, LevelCatalogueError>;

class Level_Manager {
public:
    using Level = ::Level;
    using Spawner = ::Spawner;
    using Positions = ::Positions;

    // What the rest of the game builds on, and what the loader holds the asset to.
    static constexpr int kLevelCount = game_counts::kLevels;
    static constexpr int kMaxCropKinds = 10;
    static constexpr int kMinLevelTime = 30;
    static constexpr int kMaxLevelTime = 3600;
    static constexpr int kMaxTarget = 1000;
    static constexpr std::int64_t kMaxGridPointsPerLevel = 200'000;
    // Crops stand on the field, in the grids' frame: x within this of the field's middle, z from its near
    // edge (0, where the vehicles start just in front) back to kFieldDepth, at most kMaxHeight off the
    // ground. Anything beyond is out of reach of the vehicles, the fences and the camera.
    static constexpr double kFieldHalfWidth = 150;
    static constexpr double kFieldDepth = 300;
    static constexpr double kMaxHeight = 10;
    static constexpr double kMaxSpacing = 100;
    // Pieces that fill one load: a load completes on the one past its capacity. A level must plant at least
    // its total target in loads times this, or it cannot be completed.
    static constexpr int kPiecesPerLoad = kCapasityOfNode + 1;
    // The shipped file is some 17 KB; this leaves room for any hand-made one and refuses the absurd.
    static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;
    // Grids are authored 500 to the left of the world; the placer shifts them back.
    static constexpr float kFieldShiftX = 500;

    static constexpr std::string_view kAssetName = "Level_Manager";
    static constexpr std::string_view kAssetFile = "levels.json";

    std::vector<Level> levels;

    // Cache of the loaded asset; empty until the first successful Instance().
    static std::unique_ptr<const Level_Manager> instance;

    // The catalogue, loaded on first use from the resources root; later calls return the same object.
    // A missing or broken asset logs one error line and leaves it empty (nullptr); the next call tries again.
    static const Level_Manager* Instance();
    // Forgets the cached catalogue (a new resources root, or tests); the next Instance() loads again.
    static void Unload();

    static LevelCatalogueResult Load(const std::filesystem::path& file);
    // `file` names the source in error lines.
    static LevelCatalogueResult Parse(std::string_view json, const std::string& file);
};

// Field rectangle in world coordinates (X already shifted by 500): each grid point stands in the middle
// of an xSpace × zSpace cell, and the rectangle covers every cell of every grid of the level.
struct FieldRect {
    float minX = 0;
    float maxX = 0;
    float minZ = 0;
    float maxZ = 0;
};

struct LevelStats {
    std::int64_t gridPoints = 0;
    std::int64_t cropPieces = 0;   // grid points × pieces per template of each kind
    std::int64_t totalTarget = 0;  // loads, summed over the kinds
    bool hasField = false;         // false when no grid plants anything
    FieldRect field;
};

LevelStats levelStats(const Level& level);

// Index of the level with the most crop pieces (the first of equals).
int densestLevel(const Level_Manager& catalogue);

// Pickups (crop pieces) that fill the level's total target: a load completes on its capasityOfNode + 1-th
// piece. The match's pickup target per level is set from this, so completing a level means filling its
// loads.
std::int64_t levelPickupTarget(const Level& level, int capasityOfNode);

// "level 1: time 75 s, 2 kinds, 4272 crop pieces, targets wheat 11, corn 11 (total 22), field X
// 478.2..521.8 Z -40.0..0.0" — one line per level, number 1-based.
std::string levelSummary(int levelIndex, const Level& level);
std::vector<std::string> catalogueSummary(const Level_Manager& catalogue);
