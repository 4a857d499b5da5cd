/*
 * Tests the level catalogue from loading to the figures derived from it. The instance tests point
 * the resource root at a temporary folder to cover loading on first use, caching and a retry after
 * failure. The shipped asset is checked level by level against balance limits. The rejection test
 * feeds broken variants of that asset, and a few texts of its own, to the parser and compares the
 * reported path and problem, so it needs the asset to be valid to begin with. The last two tests
 * cover empty grids and work through the statistics of a small level built by hand.
 */
#include "game/data/level_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "game/data/crop_kinds.h"
#include "tests/support/log_capture.h"

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The shipped asset, found from the test data folder (tests/data) of the same checkout.
const std::filesystem::path kRealAsset =
    std::filesystem::path(CROPTRAIN_TEST_DATA).parent_path().parent_path() / "assets" / "levels.json";

// Binary mode keeps the bytes as stored, so text edits and reported line and column positions
// match the file. An unreadable file gives an empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The static is filled on first use and shared by later callers. If loading fails, the failure is
// recorded once and an empty catalogue is returned, so callers must check the level count before
// indexing.
const Level_Manager& realCatalogue() {
    static const Level_Manager catalogue = [] {
        LevelCatalogueResult result = Level_Manager::Load(kRealAsset);
        if (auto* error = std::get_if<LevelCatalogueError>(&result)) {
            ADD_FAILURE() << error->line();
            return Level_Manager{};
        }
        return std::get<Level_Manager>(result);
    }();
    return catalogue;
}

// Replaces the first occurrence of `from`; the edit must apply, or the case tests nothing.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "edit does not apply: " << from;
    // An ASSERT cannot be used in a function that returns a value, so this guard keeps `replace`
    // from being called with npos, which would throw.
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The cached catalogue and the resource root are static and outlive a test. The cache is therefore
// dropped before and after each test, and the old root is put back. The test name in the folder
// path keeps the fixture's tests from sharing files.
class LevelCatalogueInstance : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = Resources::root();
        dir_ = std::filesystem::temp_directory_path() /
               ("croptrain_levels_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        Level_Manager::Unload();
    }
    void TearDown() override {
        Level_Manager::Unload();
        Resources::setRoot(savedRoot_);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path savedRoot_;
    std::filesystem::path dir_;
    LogCapture logged_;
};

}  // namespace

TEST_F(LevelCatalogueInstance, FirstUseLoadsLaterUsesReturnTheCache) {
    std::filesystem::copy_file(kRealAsset, dir_ / "levels.json");
    Resources::setRoot(dir_);

    const Level_Manager* first = Level_Manager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->levels.size(), 10u);

    // Were it loaded again, the broken file would leave it empty and log.
    std::ofstream(dir_ / "levels.json", std::ios::trunc) << "{";
    // The temporary stream closed at the end of its statement, so the broken text is already on
    // disk when this call is made.
    EXPECT_EQ(Level_Manager::Instance(), first);
    EXPECT_EQ(Level_Manager::instance.get(), first);
    EXPECT_TRUE(logged_.lines.empty());
}

TEST_F(LevelCatalogueInstance, MissingAssetStaysEmptyAndLogsThenLoadsOnceItIsThere) {
    Resources::setRoot(dir_);
    EXPECT_EQ(Level_Manager::Instance(), nullptr);
    EXPECT_EQ(Level_Manager::instance, nullptr);
    ASSERT_EQ(logged_.lines.size(), 1u);
    EXPECT_THAT(logged_.lines[0], StartsWith("error: " + (dir_ / "levels.json").string() + ": "));
    EXPECT_THAT(logged_.lines[0], HasSubstr("no such file"));

    std::filesystem::copy_file(kRealAsset, dir_ / "levels.json");
    // A failed load is not remembered: the pointer stayed null, so this call tries the disk again
    // and now succeeds.
    EXPECT_NE(Level_Manager::Instance(), nullptr);
}

TEST(LevelCatalogue, ShippedAssetIsPlayable) {
    const Level_Manager& catalogue = realCatalogue();
    ASSERT_EQ(catalogue.levels.size(), 10u);

    std::int64_t densest = 0;
    LevelStats previous;
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const Level& level = catalogue.levels[i];
        const LevelStats stats = levelStats(level);
        densest = std::max(densest, stats.cropPieces);

        // Tighter than the parser, which accepts 1 to 10 kinds per level.
        EXPECT_GE(level.plantSpawn.size(), 2u);
        EXPECT_LE(level.plantSpawn.size(), 6u);
        for (const Spawner& s : level.plantSpawn) {
            const CropKindDef* kind = cropKindByTemplate(s.plant);
            ASSERT_NE(kind, nullptr) << s.plant;
            // Both lookups must return the same definition object, so plant and icon cannot name
            // different crops.
            EXPECT_EQ(cropKindByIcon(s.icon), kind) << s.icon;
            // Each kind's loads must be fillable from its own crops, with room to miss some.
            std::int64_t pieces = 0;
            for (const Positions& p : s.positions) {
                // Widened first so that the whole product is computed in 64 bits.
                pieces += std::int64_t(p.colLength) * p.rowLength * kind->piecesPerTemplate;
            }
            // A load takes 51 pieces and half the crop may be missed: a target of 3 needs 153
            // pieces, so at least 306 must be planted.
            EXPECT_LE(s.target * 51, pieces / 2) << kind->name;
        }

        // More than 49 pickups opens the sell screen; the target must need well over that but stay a
        // fraction of the field, since opponents cut the same crops.
        const std::int64_t pickups = levelPickupTarget(level, 50);
        // At 51 pieces a load, nine loads give 459 and fail, while ten give 510 and pass. Those
        // 510 pickups then need at least 1460 planted pieces, as 1460 * 35 / 100 is 511.
        EXPECT_GT(pickups, 49 * 10);
        EXPECT_LT(pickups, stats.cropPieces * 35 / 100);

        // Every field grows north and sideways from one south edge, so start points just south of it
        // near X 500 suit every level.
        ASSERT_TRUE(stats.hasField);
        // The rectangle reaches half a row spacing beyond the first row, so a grid with zSpace 5
        // must start at z -2.5 to touch 0.
        EXPECT_NEAR(stats.field.maxZ, 0, 0.01);
        EXPECT_LE(stats.field.minX, 479);
        EXPECT_GE(stats.field.maxX, 521);
        // Time and the number of kinds may stay equal from one level to the next, but the crop
        // must grow strictly.
        if (i > 0) {
            EXPECT_GE(level.lvlTime, catalogue.levels[i - 1].lvlTime);
            EXPECT_GE(level.plantSpawn.size(), catalogue.levels[i - 1].plantSpawn.size());
            EXPECT_GT(stats.cropPieces, previous.cropPieces);
        }
        previous = stats;
    }
    EXPECT_GE(densest, 20'000);
}

TEST(LevelCatalogue, RejectsBrokenAssetsWithPathAndProblem) {
    const std::string realText = readFile(kRealAsset);
    const json real = json::parse(realText);

    struct Case {
        const char* name;
        // Called only when its case runs, so the large texts are not all built up front. The
        // biggest is padded with 9 << 20 = 9437184 spaces to pass the limit of 8388608 bytes.
        std::function<std::string()> text;
        // A JSON pointer to the offending value, compared exactly; empty when the problem concerns
        // the text as a whole, such as a syntax error or an empty file.
        std::string path;
        std::string problem;  // a part of the problem text
    };
    // The returned lambda copies `change` because it outlives this call, but refers to `real`,
    // which must live until the cases have run. Each run edits its own copy, so cases cannot
    // affect one another.
    auto edit = [&](std::function<void(json&)> change) {
        return [&real, change] {
            json j = real;
            change(j);
            return j.dump(2);
        };
    };
    // Assigning through a JSON pointer also creates a missing last key, which is how the "targte"
    // case adds its unknown key.
    auto set = [&](const char* pointer, json value) {
        return edit([pointer, value](json& j) { j[json::json_pointer(pointer)] = value; });
    };
    // A json value cannot hold a repeated key, a stray comma or the number 1e999, so those cases
    // change the text itself.
    auto raw = [&](std::string from, std::string to) {
        return [&realText, from, to] { return replaceOnce(realText, from, to); };
    };
    // Text edits at values the shipped asset holds, whatever its balance.
    const std::string firstTime = "\"lvlTime\": " + real["levels"][0]["lvlTime"].dump() + ",";
    // Only the first match is replaced, so the edit reaches the second level only while its time
    // differs from the first level's; with equal times the repeated key would land under
    // /levels/0.
    const std::string secondTime = "\"lvlTime\": " + real["levels"][1]["lvlTime"].dump() + ",";
    // The closing comma makes the match cover the whole number, so a target of 3 does not match
    // 30.
    const std::string firstTarget =
        "\"target\": " + real["levels"][0]["plantSpawn"][0]["target"].dump() + ",";
    json tooManyKinds = json::array();
    // One more than the limit of 10, each a copy of a valid kind, so only the count is wrong.
    for (int k = 0; k < 11; ++k) {
        tooManyKinds.push_back(real["levels"][0]["plantSpawn"][0]);
    }

    const std::vector<Case> cases = {
        {"nine levels", edit([](json& j) { j["levels"].erase(9); }), "/levels",
         "must hold exactly 10 levels, got 9"},
        {"no crop kinds", set("/levels/0/plantSpawn", json::array()), "/levels/0/plantSpawn",
         "must hold 1 to 10 crop kinds, got 0"},
        {"eleven crop kinds", set("/levels/0/plantSpawn", tooManyKinds), "/levels/0/plantSpawn",
         "must hold 1 to 10 crop kinds, got 11"},
        {"unknown template", set("/levels/3/plantSpawn/1/plant", "crop_wheet"),
         "/levels/3/plantSpawn/1/plant",
         "unknown crop template \"crop_wheet\" (known: crop_wheat, crop_corn"},
        {"unknown icon", set("/levels/3/plantSpawn/1/icon", "icon_cabage"), "/levels/3/plantSpawn/1/icon",
         "unknown crop icon \"icon_cabage\""},
        {"icon of another kind", set("/levels/0/plantSpawn/0/icon", "icon_corn"),
         "/levels/0/plantSpawn/0/icon",
         "\"icon_corn\" is the icon of corn, but the plant \"crop_wheat\" is wheat"},
        {"negative target", set("/levels/3/plantSpawn/1/target", -4), "/levels/3/plantSpawn/1/target",
         "must be an integer from 1 to 1000, got -4"},
        {"fractional target", set("/levels/3/plantSpawn/1/target", 2.5), "/levels/3/plantSpawn/1/target",
         "must be an integer from 1 to 1000, got 2.5"},
        {"time as text", set("/levels/0/lvlTime", "75"), "/levels/0/lvlTime",
         "must be an integer from 30 to 3600, got \"75\""},
        {"time too short", set("/levels/0/lvlTime", 5), "/levels/0/lvlTime", "from 30 to 3600, got 5"},
        {"negative row count", set("/levels/1/plantSpawn/0/positions/1/rowLength", -1),
         "/levels/1/plantSpawn/0/positions/1/rowLength", "must be an integer from 0 to 200000, got -1"},
        {"zero spacing", set("/levels/1/plantSpawn/0/positions/0/xSpace", 0),
         "/levels/1/plantSpawn/0/positions/0/xSpace", "must be a number above 0 and at most 100, got 0"},
        {"coordinate as null", set("/levels/1/plantSpawn/0/positions/0/yStart", nullptr),
         "/levels/1/plantSpawn/0/positions/0/yStart", "must be a number from -10 to 10, got null"},
        {"grid far off the field", set("/levels/1/plantSpawn/0/positions/0/xStart", 99990),
         "/levels/1/plantSpawn/0/positions/0/xStart", "must be a number from -150 to 150, got 99990"},
        {"grid running off the field", set("/levels/1/plantSpawn/0/positions/0/xStart", 140),
         "/levels/1/plantSpawn/0/positions/0", "the grid reaches x 151"},
        {"grid under the start line", set("/levels/1/plantSpawn/0/positions/0/zStart", 4),
         "/levels/1/plantSpawn/0/positions/0/zStart", "must be a number from -300 to 0, got 4"},
        {"grid running past the far edge", set("/levels/1/plantSpawn/0/positions/0/zStart", -290),
         "/levels/1/plantSpawn/0/positions/0", "the grid reaches z -331.8"},
        {"a level that plants nothing", edit([](json& j) {
             // The kinds themselves stay, so the check on their number passes and the comparison
             // of targets with planted crops is what fails.
             for (json& kind : j["levels"][5]["plantSpawn"]) {
                 kind["positions"] = json::array();
             }
         }),
         "/levels/5/plantSpawn", "exceed what the level plants (0 crop pieces): it cannot be completed"},
        {"targets beyond the crops planted", set("/levels/0/plantSpawn/0/target", 1000),
         "/levels/0/plantSpawn", "exceed what the level plants"},
        {"a huge icon name", set("/levels/0/plantSpawn/0/icon", std::string(50000, 'i')),
         "/levels/0/plantSpawn/0/icon",
         "unknown crop icon \"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii... (50000 characters)\""},
        {"a huge unknown key", edit([](json& j) { j["levels"][0][std::string(50000, 'k')] = 1; }),
         "/levels/0/kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk... (50000 characters)", "unknown key"},
        {"a huge unterminated string", raw("\"crop_wheat\"", "\"crop_wheat" + std::string(50000, 'w')), "",
         "characters)'"},
        {"larger than a catalogue may be", [] { return "{\"levels\": []}" + std::string(9 << 20, ' '); }, "",
         "a catalogue may be at most 8388608 bytes"},
        {"too many grid points", edit([](json& j) {
             json& grid = j["levels"][2]["plantSpawn"][1]["positions"][0];
             // 500 * 410 is 205000 points, just above the limit of 200000. The 0.1 spacing keeps
             // the grid to about 50 by 41, so that the point count is reported and not a grid
             // leaving the field.
             grid["colLength"] = 500;
             grid["rowLength"] = 410;
             grid["xSpace"] = grid["zSpace"] = 0.1;
         }),
         "/levels/2/plantSpawn/1/positions/0", "a level holds at most 200000"},
        {"positions not an array", set("/levels/0/plantSpawn/1/positions", json::object()),
         "/levels/0/plantSpawn/1/positions", "must be an array of grids, got an object"},
        {"unknown key", set("/levels/3/plantSpawn/1/targte", 5), "/levels/3/plantSpawn/1/targte",
         "unknown key (a crop kind has icon, plant, target, positions)"},
        {"missing key", edit([](json& j) { j["levels"][0].erase("lvlTime"); }), "/levels/0",
         "missing key \"lvlTime\""},
        {"key written twice", raw(secondTime, secondTime + " \"lvlTime\": 95,"), "/levels/1/lvlTime",
         "key written twice"},
        {"syntax error", raw(firstTime, firstTime + ","), "", "not valid JSON at line 4, column 21"},
        {"number too large", raw(firstTarget, "\"target\": 1e999,"), "", "not valid JSON: number overflow"},
        {"top level an array", [] { return std::string("[]"); }, "", "the top level must be an object"},
        {"empty file", [] { return std::string(" \n"); }, "", "the file is empty"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelCatalogueResult result = Level_Manager::Parse(c.text(), "levels.json");
        const auto* error = std::get_if<LevelCatalogueError>(&result);
        // An accepted text gives null here, and the lines below dereference the pointer, so the
        // test has to stop.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->file, "levels.json");
        EXPECT_EQ(error->path, c.path);
        EXPECT_THAT(error->problem, HasSubstr(c.problem));
        // The cases with 50000-character names depend on this: the parser must cut such a name and
        // state its length instead.
        EXPECT_LT(error->line().size(), 400u) << "a message must stay readable";
    }

    LevelCatalogueResult negative =
        Level_Manager::Parse(set("/levels/3/plantSpawn/1/target", -4)(), "assets/levels.json");
    // Fixes the full layout of a message: file, JSON pointer and problem, separated by a colon and
    // a space.
    EXPECT_EQ(std::get<LevelCatalogueError>(negative).line(),
              "assets/levels.json: /levels/3/plantSpawn/1/target: must be an integer from 1 to 1000, got -4");

    LevelCatalogueResult missing = Level_Manager::Load("/nonexistent/levels.json");
    ASSERT_TRUE(std::holds_alternative<LevelCatalogueError>(missing));
    EXPECT_EQ(std::get<LevelCatalogueError>(missing).line(),
              "/nonexistent/levels.json: no such file (is --assets set right?)");
}

TEST(LevelCatalogue, KindWithoutGridsStillCountsAsAKind) {
    json j = json::parse(readFile(kRealAsset));
    // Only one kind loses its grids, so the level still plants crops and is accepted, unlike the
    // rejected case that empties all kinds. The target of the emptied kind still counts towards
    // the total.
    j["levels"][0]["plantSpawn"][1]["positions"] = json::array();
    LevelCatalogueResult result = Level_Manager::Parse(j.dump(), "levels.json");
    ASSERT_TRUE(std::holds_alternative<Level_Manager>(result))
        << std::get<LevelCatalogueError>(result).line();

    const Level& level = std::get<Level_Manager>(result).levels[0];
    ASSERT_EQ(level.plantSpawn.size(), 2u);
    EXPECT_TRUE(level.plantSpawn[1].positions.empty());
    const LevelStats stats = levelStats(level);
    const LevelStats onlyFirst = levelStats(Level{level.lvlTime, {level.plantSpawn[0]}});
    EXPECT_EQ(stats.cropPieces, onlyFirst.cropPieces);
    EXPECT_EQ(stats.totalTarget, level.plantSpawn[0].target + level.plantSpawn[1].target);
    EXPECT_THAT(levelSummary(0, level), HasSubstr(", 2 kinds, "));
}

TEST(LevelCatalogue, StatsAndSummaryOfAGrid) {
    // 3 columns from x 10 (world 510) every 4, 2 rows from z 20 every 5; wheat carries 3 pieces a copy.
    Level level{75,
                {Spawner{"icon_wheat", "crop_wheat", 3, {Positions{10, 0, 20, 3, 2, 4, 5}}},
                 Spawner{"icon_corn", "crop_corn", 2, {Positions{30, 0, 20, 0, 7, 1, 1}}}}};
    const LevelStats stats = levelStats(level);
    // 3 columns by 2 rows give 6 copies, and at 3 pieces each 18 crop pieces; the corn grid has 0
    // columns, so its 7 rows add nothing.
    EXPECT_EQ(stats.gridPoints, 6);
    EXPECT_EQ(stats.cropPieces, 18);
    EXPECT_EQ(stats.totalTarget, 5);
    ASSERT_TRUE(stats.hasField);  // the empty corn grid adds nothing to the rectangle
    // Columns stand at 510, 514 and 518; half the spacing of 4 on each side gives 508 to 520.
    EXPECT_FLOAT_EQ(stats.field.minX, 508);
    EXPECT_FLOAT_EQ(stats.field.maxX, 520);
    // Rows run towards smaller z: 20 and 15, widened by half of 5 on each side, give 12.5 to 22.5.
    EXPECT_FLOAT_EQ(stats.field.minZ, 12.5f);
    EXPECT_FLOAT_EQ(stats.field.maxZ, 22.5f);
    // Each load counts one piece more than the 50 passed in, so a total target of 5 needs 255
    // pickups.
    EXPECT_EQ(levelPickupTarget(level, 50), 5 * 51);
    // The index passed in counts from 0, the printed level number from 1.
    EXPECT_EQ(levelSummary(0, level),
              "level 1: time 75 s, 2 kinds, 18 crop pieces, targets wheat 3, corn 2 (total 5), field X "
              "508.0..520.0 Z 12.5..22.5");
    // A level without kinds has no rectangle, so `hasField` must be checked before `field` is
    // read.
    EXPECT_FALSE(levelStats(Level{}).hasField);
}
