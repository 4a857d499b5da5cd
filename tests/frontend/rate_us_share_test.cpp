/*
 * Checks the addresses, the invitation text and the stored flag behind the rate, more games and
 * share buttons. With no window open the component logs what it would have opened or copied, so
 * the tests read the captured log instead of reaching a browser or clipboard. The toast history is
 * static and is cleared before and after each test.
 */
#include "game/frontend/rate_us_share.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_info.h"
#include "engine/core/game_object.h"
#include "engine/platform/device_services.h"
#include "engine/platform/save_store.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

class RateUsShare : public ::testing::Test {
protected:
    void SetUp() override {
        Toast::clearHistory();
        links = GameObject::Create("RateUS_Share")->AddComponent<RateUS_Share>();
    }
    void TearDown() override { Toast::clearHistory(); }
    bool logged(const std::string& line) const { return log.logged(line); }

    HeadlessRunner runner;
    RateUS_Share* links = nullptr;
    LogCapture log;
};

// The expected strings are put together from the same build settings, so a changed host or package
// id does not break the test, while a changed path or parameter does.
TEST_F(RateUsShare, AddressesAndInvitationComeFromTheBuildSettingsVerbatim) {
    const std::string host = build_info::kStoreHost;
    const std::string details = "https://" + host + "/store/apps/details?id=" + build_info::kPackageId;
    EXPECT_EQ(RateUS_Share::appDetailsAddress(), details);
    EXPECT_EQ(RateUS_Share::developerAddress(),
              "https://" + host + "/store/apps/developer?id=" + build_info::kCompany);
    // The product name keeps its space; nothing is encoded.
    EXPECT_EQ(RateUS_Share::invitationText(), "Download Crop Train from " + details + "&hl=en");
    EXPECT_EQ(RateUS_Share::instance.get(), links);
}

TEST_F(RateUsShare, RatingOpensTheGamesPageAndRemembersItEachTime) {
    // Remembered to show that a click on rating leaves this flag as it was; the click is recorded
    // under its own key, which stays 1 on the second round.
    const int prompt = SaveStore::GetInt("RateUS_Dialog_Open");
    for (int i = 0; i < 2; ++i) {
        links->User_RateUS_Click();
        EXPECT_EQ(SaveStore::GetInt("RATE_CLICK"), 1);
    }
    EXPECT_EQ(SaveStore::GetInt("RateUS_Dialog_Open"), prompt);
    EXPECT_TRUE(logged("open address (no window, not opened): " + RateUS_Share::appDetailsAddress()));
    links->User_MoreGame_Click();
    EXPECT_TRUE(logged("open address (no window, not opened): " + RateUS_Share::developerAddress()));
}

TEST_F(RateUsShare, SharingTellsThePlayer) {
    links->User_Share_TextURL();
    EXPECT_EQ(Toast::history(), std::vector<std::string>{"Invitation copied to the clipboard"});
    EXPECT_TRUE(logged("share (no window, nothing copied): " + RateUS_Share::invitationText()));
}

// A second component takes the instance only when the first is gone. Resetting the engine unloads
// the first one, so the links pointer must not be used past that call.
TEST_F(RateUsShare, ASecondOneLeavesTheFirstInPlace) {
    GameObject::Create("Another")->AddComponent<RateUS_Share>();
    EXPECT_EQ(RateUS_Share::instance.get(), links);
    runner.engine().reset();
    auto* next = GameObject::Create("NextVisit")->AddComponent<RateUS_Share>();
    EXPECT_EQ(RateUS_Share::instance.get(), next) << "one of an unloaded scene counts as absent";
}

}  // namespace
