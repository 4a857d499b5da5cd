#include "game/frontend/save_notice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "engine/ui/text.h"
#include "game/content/scenes/scenes.h"
#include "game/data/level_manager.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// Both scenes show the notice while progress is not reaching the file, and drop it once saving works.
TEST(SaveNotice, StaysUpInEitherSceneWhileProgressIsNotSavedAndGoesWhenItIs) {
    const fs::path dir = fs::path(::testing::TempDir()) / "save_notice";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A save path that is not a file: the run goes on in memory, and the player must be told.
    const fs::path notAFile = dir / "save.db";
    ASSERT_EQ(mkfifo(notAFile.c_str(), 0644), 0);
    LogCapture quiet;
    for (const char* scene : {"Splash", "PlayArea"}) {
        SCOPED_TRACE(scene);
        HeadlessRunner runner;
        Resources::setRoot(CROPTRAIN_TEST_DATA "/../../assets");
        content::RegisterScenes();
        ASSERT_EQ(SaveStore::openFile(notAFile).status, SaveOpenStatus::InMemory);
        runner.loadScene(scene);
        runner.step();
        GameObject* notice = runner.find("SaveNotice");
        ASSERT_NE(notice, nullptr) << "no notice while nothing is saved";
        GameObject* detail = runner.find("Detail");
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->GetComponent<Text>()->text(), SaveNotice::detail(SaveProblem::Unusable));

        SaveStore::useMemory();  // saving "works" again: nothing is at risk
        runner.step();
        EXPECT_EQ(runner.find("SaveNotice"), nullptr) << "the notice outstayed the problem";
        EXPECT_NE(runner.findAny("SaveNotice"), nullptr);
    }
    Level_Manager::Unload();
    fs::remove_all(dir);
}

}  // namespace
