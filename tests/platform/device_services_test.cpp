/*
 * Exercises toasts, address opening and network state through the device services, with no window
 * open. The fixture pairs a headless runner, which moves time on, with a log capture, so a toast
 * or an opened address can be checked by the line it leaves behind. Toast history and the offline
 * switch are static and outlive a test, which is why the fixture resets them around it.
 */
#include "engine/platform/device_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_kit.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Toast::clearHistory(); }
    void TearDown() override {
        Toast::clearHistory();
        // The offline switch is global: left on, it would make the network unreachable for the
        // tests that follow.
        Application::setOffline(false);
    }
    bool logged(const std::string& line) const { return log.logged(line); }

    HeadlessRunner runner{0.1f};
    LogCapture log;
};

TEST_F(DeviceServicesTest, WithoutAWindowToastsAndAddressesAreLogged) {
    // The log lines expected below belong to the run without a window, so the test stops here if
    // there is one.
    ASSERT_TRUE(DeviceServices::headless());
    Toast::show("Connect to internet");
    EXPECT_TRUE(logged("toast: Connect to internet"));
    EXPECT_TRUE(Application::OpenURL("https://example.org/a?b=c"));
    EXPECT_TRUE(logged("open address (no window, not opened): https://example.org/a?b=c"));
}

TEST_F(DeviceServicesTest, ToastStaysAboutTwoSecondsAndANewOneReplacesIt) {
    Toast::show("first");
    runner.stepSeconds(1.0f);
    Toast::show("second");
    runner.stepSeconds(1.9f);
    EXPECT_EQ(Toast::current(), "second");
    runner.stepSeconds(0.2f);
    EXPECT_EQ(Toast::current(), "");
    // The history keeps toasts that were replaced or have run out, in the order they were shown.
    EXPECT_EQ(Toast::history(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(DeviceServicesTest, OfflineMakesTheNetworkUnreachable) {
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::setOffline(true);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

}  // namespace

namespace {

// The desktop's handler reports success before the opener runs: an absent xdg-open is found out first.
TEST(OpenAddress, NeedsAnOpenerOnThePath) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "croptrain_opener_test";
    // The directory name is fixed, so leftovers of an aborted run are removed first; an old
    // xdg-open would spoil the checks that expect none.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "bin");
    EXPECT_FALSE(Application::canOpenAddresses(""));
    EXPECT_FALSE(Application::canOpenAddresses((dir / "bin").string()));
    const std::filesystem::path opener = dir / "bin" / "xdg-open";
    // The temporary stream closes at the end of this statement, so the file exists before the next
    // check.
    std::ofstream(opener) << "#!/bin/sh\n";
    EXPECT_FALSE(Application::canOpenAddresses((dir / "bin").string())) << "not executable";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // The search has to get past a directory that does not exist and an empty entry before it
    // reaches the good one.
    EXPECT_TRUE(Application::canOpenAddresses("/nowhere::" + (dir / "bin").string()));
    std::filesystem::remove_all(dir);
}

// A toast never covers a button or a number the player needs: it moves off them, also when they come up
// under it while it shows.
TEST_F(DeviceServicesTest, AToastStaysClearOfButtonsAndNumbers) {
    Canvas::SetScreenSize({1280, 720});
    Toast::setDrawnWithoutWindow(true);
    GameObject* screen = ui::canvas("Screen", 0);
    // A button where a toast first goes, above the banner.
    Button* revive = ui::button(screen->transform(), "BT_Revive", {0.5f, 0}, {0, 420}, {500, 130},
                                Color::white(), "REVIVE", Color::black());
    // Looks the toast up anew on each call, because it moves between the checks.
    auto toastRect = [] {
        GameObject* pill = GameObject::Find("Toast");
        return pill ? pill->GetComponent<RectTransform>()->screenRect() : Rect{};
    };
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    auto overlaps = [](Rect a, Rect b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    };
    Toast::show("Video Ad Not Available");
    runner.step();
    const Rect button = revive->GetComponent<RectTransform>()->screenRect();
    EXPECT_FALSE(overlaps(toastRect(), button));

    // A coin total comes up where the toast now is.
    const Rect at = toastRect();
    GameObject* total = ui::object("Total", screen->transform());
    // The toast's position is in screen pixels and is divided by the canvas scale: 400 pixels
    // become about 600 canvas units.
    ui::rect(total)->Place({0, 0}, {at.x / 0.6667f, at.y / 0.6667f}, {300, 80});
    ui::text(total, "1,234", 40, TextAnchor::MiddleCenter, Color::white());
    runner.step();
    EXPECT_FALSE(overlaps(toastRect(), ui::rect(total)->screenRect()));
    // Making way for the total must not push the toast back onto the button.
    EXPECT_FALSE(overlaps(toastRect(), button));
    // TearDown leaves this switch alone, so the test turns it off itself.
    Toast::setDrawnWithoutWindow(false);
}

}  // namespace
