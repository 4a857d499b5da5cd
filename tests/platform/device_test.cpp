/*
 * Checks the reported memory size with its override, and the quality presets with their change
 * listeners. Both are process-wide state, so the tests put it back when they finish. The memory
 * figure is compared with what the Linux kernel reports.
 */
#include "engine/platform/device.h"
#include "engine/render/quality_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

// Reads /proc/meminfo as triples of name, number and unit, and converts kB to MB. Some later lines
// have no unit and would end or upset the reading, but MemTotal comes first. Gives -1 when the
// file cannot be read.
long long memTotalMb() {
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    long long kb = 0;
    while (in >> key >> kb >> unit) {
        if (key == "MemTotal:") {
            return kb / 1024;
        }
    }
    return -1;
}

TEST(Device, MemoryIsTheMachinesUnlessOverridden) {
    Device::clearMemoryOverride();
    long long fromKernel = memTotalMb();
    ASSERT_GT(fromKernel, 0);
    // At least what the kernel reports (which a container may cut down), and in MB, not kB or bytes.
    EXPECT_GE(Device::machineMemoryMb(), fromKernel - 2);
    // 1 << 24 MB is 16 TB, so a figure given in bytes would land far above it.
    EXPECT_LT(Device::machineMemoryMb(), 1 << 24);
    EXPECT_EQ(Device::systemMemorySize(), Device::machineMemoryMb());

    LogCapture log;
    EXPECT_TRUE(Device::setMemoryOverrideMb(2048));
    EXPECT_EQ(Device::systemMemorySize(), 2048);
    EXPECT_FALSE(Device::setMemoryOverrideMb(0));
    EXPECT_FALSE(Device::setMemoryOverrideMb(-512));
    EXPECT_EQ(Device::systemMemorySize(), 2048) << "a refused size leaves the previous one";
    // The two refused sizes log one line each and the accepted 2048 logs none, so index 1 is the
    // -512 call.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("-512 MB refused"), std::string::npos) << log.lines[1];

    Device::clearMemoryOverride();
    EXPECT_EQ(Device::systemMemorySize(), Device::machineMemoryMb());
}

class Quality : public ::testing::Test {
protected:
    void SetUp() override { QualitySettings::reset(); }
    void TearDown() override { QualitySettings::reset(); }
};

TEST_F(Quality, PresetsGoFromFastestToTheTopOneWhichIsTheDefault) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_FALSE(QualitySettings::preset(0).shadows);
    EXPECT_TRUE(QualitySettings::preset(2).shadows);
    EXPECT_EQ(QualitySettings::current().name, "High");
}

// Follows the level through 2, 0, 0, 2, 0. The repeated 0 is not a change and is not told; 7 is
// pulled down to 2 and -1 up to 0, and listeners hear the level really used, not the one asked
// for.
TEST_F(Quality, ListenersHearRealChangesOnly) {
    std::vector<std::pair<int, int>> heard;
    int id = QualitySettings::addListener([&](int from, int to) { heard.emplace_back(from, to); });

    QualitySettings::SetQualityLevel(0);
    QualitySettings::SetQualityLevel(0);
    {
        LogCapture log;
        QualitySettings::SetQualityLevel(7);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("quality level 7 does not exist; using 2"), std::string::npos);
        QualitySettings::SetQualityLevel(-1);
    }
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{2, 0}, {0, 2}, {2, 0}}));

    QualitySettings::removeListener(id);
    QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(heard.size(), 3u);
}

// The first listener removes the second during the first change, so two changes give two calls; a
// third would mean the removed one was still told. The id is captured by reference because it is
// known only after the first listener is registered.
TEST_F(Quality, ListenersMayLeaveWhileBeingTold) {
    int calls = 0;
    int second = 0;
    int first = QualitySettings::addListener([&](int, int) {
        ++calls;
        QualitySettings::removeListener(second);  // the one after it must not be called any more
    });
    second = QualitySettings::addListener([&](int, int) { ++calls; });
    QualitySettings::SetQualityLevel(0);
    QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(calls, 2);
    QualitySettings::removeListener(first);
}

}  // namespace
