/*
 * Checks that window settings survive a trip through a real file and that a damaged file loses
 * only its bad lines. The fixture gives each file test an empty folder of its own. A test saves
 * settings or writes raw bytes there, loads them back, and compares the settings, the problem text
 * and what remains in the folder. Size parsing touches no disk, so it runs without the fixture.
 */
#include "engine/platform/window_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The empty second iterator stands for the end of the stream. A file that cannot be opened
    // reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

class WindowPrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("window_prefs_test-" + std::to_string(::getpid()));
        // Process numbers are reused, so a folder from a run that died early may still be here.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "window.ini";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary and closes at the end of the statement, so a load on the next line
    // sees all the bytes. Binary mode keeps them unchanged.
    void write(const std::string& bytes) { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; }
    size_t filesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }

    fs::path dir;
    fs::path file;
};

TEST_F(WindowPrefsFile, RoundTripsAndStartsFromDefaults) {
    window_prefs::Loaded absent = window_prefs::load(file);
    EXPECT_EQ(absent.prefs, WindowPrefs{});
    EXPECT_EQ(absent.problem, "");

    // Size and flag both differ from the defaults, 1280x720 and false, so a load that fell back to
    // defaults would fail below.
    WindowPrefs prefs{{1920, 1017}, true};
    std::string why;
    fs::path nested = dir / "new" / "folder" / "window.ini";
    ASSERT_TRUE(window_prefs::save(nested, prefs, why)) << why;
    window_prefs::Loaded back = window_prefs::load(nested);
    EXPECT_EQ(back.prefs, prefs);
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(filesInDir(), 1u) << "no temporary file is left behind";

    // Saving over a folder fails, says why, and leaves what was there.
    fs::create_directories(dir / "taken" / "window.ini" / "inside");
    EXPECT_FALSE(window_prefs::save(dir / "taken" / "window.ini", prefs, why));
    EXPECT_THAT(why, HasSubstr("window.ini"));
    EXPECT_TRUE(fs::exists(dir / "taken" / "window.ini" / "inside"));
    // The one entry is the window.ini folder itself; a leftover from the failed save would make it
    // two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "taken"), {}), 1);
}

TEST_F(WindowPrefsFile, BadFileKeepsItsGoodLinesAndIsKeptAside) {
    struct Case {
        std::string bytes;
        WindowPrefs expected;
        std::string problem;
    };
    // The length is given because a plain C string would end at the zero byte.
    const std::string garbage("\x89\x01\xff\x00zz\n\x02", 8);
    for (const Case& c : {
             Case{"width=abc\nheight=800\n",
                  {{1280, 800}, false},
                  "line 1: width \"abc\" is not a whole number"},
             Case{"# mine\nwidth = 1600\nheight=100\nfullscreen=1\n",
                  {{1600, 720}, true},
                  "line 3: height \"100\""},
             Case{"fullscreen=maybe\n", {}, "fullscreen \"maybe\" is not 0 or 1"},
             Case{"colour=blue\nwidth=1024\n", {{1024, 720}, false}, "unknown setting \"colour\""},
             Case{"width=99999999999999\nheight=x\n", {}, "(and 1 more)"},
             Case{garbage, {}, "line 1: \"????zz\" is not key=value"},
         }) {
        write(c.bytes);
        window_prefs::Loaded loaded = window_prefs::load(file);
        EXPECT_EQ(loaded.prefs, c.expected) << c.problem;
        EXPECT_THAT(loaded.problem, HasSubstr(file.string())) << "names the file";
        EXPECT_THAT(loaded.problem, HasSubstr(c.problem));
        EXPECT_EQ(loaded.problem.find('\n'), std::string::npos) << "one line";
        ASSERT_FALSE(loaded.keptAs.empty()) << c.problem;
        EXPECT_EQ(readBytes(loaded.keptAs), c.bytes) << "the player's file is kept byte for byte";
        EXPECT_THAT(loaded.problem, HasSubstr(loaded.keptAs.string()));
        EXPECT_FALSE(fs::exists(file)) << "the next save starts a clean file";
        fs::remove(loaded.keptAs);
    }

    // Not a file at all: said so, defaults, nothing moved.
    fs::create_directory(file);
    // The path was free for a folder because each load above moved the bad file away.
    window_prefs::Loaded folder = window_prefs::load(file);
    EXPECT_EQ(folder.prefs, WindowPrefs{});
    EXPECT_THAT(folder.problem, HasSubstr("not a file"));
    EXPECT_TRUE(fs::is_directory(file));
}

TEST(WindowPrefs, ParsesSizesWithinTheAllowedRange) {
    struct Case {
        const char* text;
        std::optional<WindowSize> size;
    };
    // Both limits are inclusive: 240 and 16384 pass, 239 and 16385 do not. The whole text must
    // match, so a leading space, a sign, a fraction or a third number gives no size.
    for (const Case& c : {
             Case{"1280x720", WindowSize{1280, 720}},
             Case{"800X600", WindowSize{800, 600}},
             Case{"240x240", WindowSize{240, 240}},
             Case{"16384x16384", WindowSize{16384, 16384}},
             Case{"239x480", std::nullopt},
             Case{"640x16385", std::nullopt},
             Case{"1280", std::nullopt},
             Case{"x720", std::nullopt},
             Case{"1280x", std::nullopt},
             Case{"-640x480", std::nullopt},
             Case{"1280x720x2", std::nullopt},
             Case{" 1280x720", std::nullopt},
             Case{"1280.5x720", std::nullopt},
             Case{"", std::nullopt},
         }) {
        EXPECT_EQ(window_prefs::parseSize(c.text), c.size) << c.text;
    }
}

}  // namespace
