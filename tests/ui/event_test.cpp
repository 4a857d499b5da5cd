/*
 * Exercises Event when its set of listeners changes under it: by a listener during a call, by an
 * owner destroyed between calls, and by an owner destroyed in the middle of one. Handler is an
 * empty component that serves as such an owner.
 */
#include "engine/ui/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/headless_runner.h"

namespace {

class Handler : public Component {};

TEST(Event, ListenersRunInOrderAndChangesDuringACallCountFromTheNext) {
    Event<int> e;
    std::vector<std::string> calls;
    int second = 0;
    e.addListener([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // `second` is captured by reference, because its id is only known once the next listener
        // has been added.
        e.removeListener(second);
        e.addListener([&](int w) { calls.push_back("c" + std::to_string(w)); });
    });
    second = e.addListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    // During this call b is removed and c is added, yet b still runs and c does not.
    e.invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    calls.clear();
    e.removeAllListeners();
    e.addListener([&](int v) { calls.push_back("d" + std::to_string(v)); });
    e.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"d2"}));
    EXPECT_EQ(e.addListener(nullptr), 0) << "an empty listener is not added";
    EXPECT_EQ(e.listenerCount(), 1);
}

TEST(Event, ListenerOfADestroyedOwnerIsDropped) {
    HeadlessRunner runner;
    Handler* owner = GameObject::Create("menu")->AddComponent<Handler>();
    Event<> e;
    int calls = 0;
    e.addListener(owner, [&] { ++calls; });
    e.invoke();
    Destroy(owner->gameObject());
    // The step lets the destruction finish before the event is raised again.
    runner.step();
    e.invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.listenerCount(), 0);
}

TEST(Event, OwnerDestroyedByAnEarlierListenerIsNotCalled) {
    HeadlessRunner runner;
    SceneManager::RegisterScene("EventTestEmpty", [] {});
    Handler* owner = GameObject::Create("menu")->AddComponent<Handler>();
    Event<> e;
    int calls = 0;
    // The owner is still alive when invoke starts, so it must be checked just before its own
    // listener runs, not once at the beginning.
    e.addListener([] { Engine::instance().loadSceneNow("EventTestEmpty"); });  // destroys the menu now
    e.addListener(owner, [&] { ++calls; });
    e.invoke();
    EXPECT_EQ(calls, 0);
}

}  // namespace
