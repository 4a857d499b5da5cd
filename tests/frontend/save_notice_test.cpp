#include "game/frontend/save_notice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>

#include "engine/core/resources.h"
#include "engine/platform/save_store.h"
#include "engine/ui/text.h"
#include "game/content/scenes/scenes.h"
#include "game/data/level_manager.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_game.h"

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
        Resources::setRoot(shippedAssetsFolder());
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

namespace {

// Each cause has its own words: only a full disk is called one.
TEST(SaveNotice, EachProblemSaysItsOwnCause) {
    const SaveProblem problems[] = {SaveProblem::DiskFull, SaveProblem::DiskError,  SaveProblem::Locked,
                                    SaveProblem::ReadOnly, SaveProblem::CannotOpen, SaveProblem::Unusable,
                                    SaveProblem::Failed};
    std::set<std::string> said;
    for (SaveProblem p : problems) {
        const std::string text = SaveNotice::detail(p);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("full") != std::string::npos, p == SaveProblem::DiskFull) << text;
        said.insert(text);
    }
    EXPECT_EQ(said.size(), std::size(problems));
    EXPECT_EQ(SaveNotice::detail(SaveProblem::None), "");
}

}  // namespace
