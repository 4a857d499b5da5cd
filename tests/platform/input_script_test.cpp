/*
 * Feeds small input scripts to the loader through temporary files. A faulty script must be refused
 * with a message that names the mistake, and a sound one must load and then tell whether it drives
 * the pad.
 */
#include "engine/platform/input_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One file per test, since the tests run side by side.
std::filesystem::path writeScript(const std::string& text) {
    // The running test's name makes the file unique between tests. Cases within one test overwrite
    // the same file, which works because each is loaded before the next is written.
    const std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) /
        (std::string("input_script_") + testing::UnitTest::GetInstance()->current_test_info()->name() +
         ".txt");
    std::ofstream(path) << text;
    return path;
}

TEST(InputScript, AScriptWithAMistakeIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"key Return\n", ":1: a line starts with the pass"},
        {"# a comment\n\n-4 key Return\n", ":3: a line starts with the pass"},
        {"10 key NoSuchKey\n", "is not one of SDL's key names"},
        {"10 click 0.5\n", "two fractions of the window"},
        {"10 click 1.5 0.5\n", "two fractions of the window"},
        {"10 pad\n", "a pad line needs a command"},
        {"10 focus away\n", "\"lost\" or \"gained\""},
        {"10 screenshot\n", "needs the path"},
        {"10 jump\n", "\"jump\" is not a command"},
        {"+ key Return\n", "a line starts with the pass"},
        {"+3 wait\n", "the text of the log line"},
    };
    for (const Case& c : cases) {
        // A fresh script and message for each case keep an earlier refusal from satisfying a later
        // check.
        InputScript script;
        std::string why;
        EXPECT_FALSE(script.load(writeScript(c.text), why)) << c.text;
        EXPECT_NE(why.find(c.problem), std::string::npos) << c.text << " gave: " << why;
    }
    InputScript missing;
    std::string why;
    EXPECT_FALSE(missing.load("/nonexistent/script.txt", why));
    EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
}

TEST(InputScript, AWellFormedScriptLoadsAndSaysWhetherItNeedsThePad) {
    InputScript keys;
    std::string why;
    // usesPad is asked only after a successful load, hence the assert. The wait text contains a
    // space, so it runs on past its first word.
    ASSERT_TRUE(
        keys.load(writeScript("# menu\n30 key Return\n31 keydown Left\n40 keyup Left\n"
                              "50 click 0.5 0.9\n60 focus lost\n61 focus gained\n"
                              "70 screenshot /tmp/x.png\n+0 wait match end: \n+30 key Escape\n80 quit\n"),
                  why))
        << why;
    EXPECT_FALSE(keys.usesPad());
    InputScript pad;
    // A single pad line is enough to make the script need the pad.
    ASSERT_TRUE(pad.load(writeScript("5 pad tap a\n"), why)) << why;
    EXPECT_TRUE(pad.usesPad());
}

}  // namespace
