/*
 * Tests when a scene change takes effect and what outlives it. Loading only requests the change,
 * and the running frame must end before objects are replaced, so the tests step the runner between
 * asking and checking. Marker components write the names of destroyed objects to a shared list,
 * which shows that the survivor was left alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/headless_runner.h"

namespace {

// Outside the fixture because markers write to it while their scene is being torn down; SetUp
// empties it for each test.
std::vector<std::string> destroyed;

class Marker : public Component {
public:
    void OnDestroy() override { destroyed.push_back(name()); }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        destroyed.clear();
        SceneManager::RegisterScene("One", [] {
            GameObject::Create("local")->AddComponent<Marker>();
            GameObject* keeper = GameObject::Create("keeper");
            keeper->AddComponent<Marker>();
            // Exempts keeper from the unload, so a later load of "Two" destroys "local" alone.
            DontDestroyOnLoad(keeper);
        });
        SceneManager::RegisterScene("Two", [] { GameObject::Create("two")->AddComponent<Marker>(); });
    }
    HeadlessRunner runner;
};

TEST_F(Scenes, LoadReplacesObjectsButSurvivorsAtFrameEnd) {
    runner.loadScene("One");
    // Handles rather than raw pointers: they turn false when the object is destroyed, while a
    // pointer would dangle.
    Ref<GameObject> local(runner.find("local"));
    Ref<GameObject> keeper(runner.find("keeper"));
    ASSERT_TRUE(local);
    SceneManager::LoadScene("Two");
    EXPECT_TRUE(local) << "the load waits for the end of the frame";
    runner.step();
    EXPECT_FALSE(local) << "a handle into an unloaded scene reads as absent";
    EXPECT_TRUE(keeper);
    EXPECT_NE(runner.find("two"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
    EXPECT_EQ(destroyed, (std::vector<std::string>{"local"}));
}

TEST_F(Scenes, AsyncLoadWaitsForActivation) {
    runner.loadScene("One");
    auto op = SceneManager::LoadSceneAsync("Two");
    op->allowSceneActivation = false;
    // Ten frames pass with activation held back, so the load is stopped by the flag and not by a
    // lack of time.
    runner.step(10);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
    op->allowSceneActivation = true;
    runner.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
}

TEST_F(Scenes, UnknownSceneLeavesTheCurrentOne) {
    runner.loadScene("One");
    SceneManager::LoadScene("Nowhere");
    runner.step();
    // A request for an unregistered name is dropped, and the scene already loaded stays active.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
}

}  // namespace
