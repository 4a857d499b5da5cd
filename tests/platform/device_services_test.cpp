/*
 * Checks toasts, opening addresses and the offline switch when there is no window. Toast and
 * Application hold shared state, so the fixture clears it around each test.
 */
#include "engine/platform/device_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Toast::clearHistory(); }
    // Offline mode would otherwise carry over into later tests in the same process.
    void TearDown() override {
        Toast::clearHistory();
        Application::setOffline(false);
    }
    bool logged(const std::string& line) const { return log.logged(line); }

    HeadlessRunner runner{0.1f};
    LogCapture log;
};

TEST_F(DeviceServicesTest, WithoutAWindowToastsAndAddressesAreLogged) {
    ASSERT_TRUE(DeviceServices::headless());
    Toast::show("Connect to internet");
    EXPECT_TRUE(logged("toast: Connect to internet"));
    EXPECT_TRUE(Application::OpenURL("https://example.org/a?b=c"));
    EXPECT_TRUE(logged("open address (no window, not opened): https://example.org/a?b=c"));
}

// The second toast gets its own full time: 1.9 s after it appears it still shows, though 2.9 s
// have passed since the first. At 2.1 s it is gone, while the history keeps both.
TEST_F(DeviceServicesTest, ToastStaysAboutTwoSecondsAndANewOneReplacesIt) {
    Toast::show("first");
    runner.stepSeconds(1.0f);
    Toast::show("second");
    runner.stepSeconds(1.9f);
    EXPECT_EQ(Toast::current(), "second");
    runner.stepSeconds(0.2f);
    EXPECT_EQ(Toast::current(), "");
    EXPECT_EQ(Toast::history(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(DeviceServicesTest, OfflineMakesTheNetworkUnreachable) {
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::setOffline(true);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
