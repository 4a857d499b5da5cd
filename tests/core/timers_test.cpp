/*
 * Tests coroutine waits and delayed calls against a runner that advances 0.01 s a frame. Waiter
 * routines add tagged lines to a shared list, some with the frame number, so expected times can be
 * read as frames: 0.03 s ends at frame 3. The same clock drives the invocations, but disabling,
 * deactivating and destroying affect the two mechanisms differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/support/headless_runner.h"

namespace {

std::vector<std::string> events;

class Waiter : public Component {
public:
    // The tag is taken by value because a coroutine keeps its own copy of such parameters; a
    // reference to the caller's temporary would dangle after the first wait.
    Coroutine Wait(std::string tag, float seconds) {
        events.push_back(tag + ".begin");
        co_await WaitForSeconds(seconds);
        events.push_back(tag + ".end@" + std::to_string(Time::frameCount()));
    }
    Coroutine Twice() {
        // Awaiting the inner routine suspends this one until the inner one has finished, not just
        // until its first wait.
        co_await Wait("inner", 0.05f);
        events.push_back("outer.after");
    }
    Coroutine Realtime(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        events.push_back("realtime");
    }
};

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        obj = GameObject::Create("w");
        w = obj->AddComponent<Waiter>();
    }
    HeadlessRunner runner{0.01f};
    GameObject* obj = nullptr;
    Waiter* w = nullptr;
};

TEST_F(Timers, RoutineRunsToFirstWaitThenResumesAfterIt) {
    w->StartCoroutine(w->Wait("a", 0.03f));
    // Checked before any step: starting a routine runs it at once, up to its first wait.
    EXPECT_EQ(events, (std::vector<std::string>{"a.begin"}));
    runner.step(2);
    EXPECT_EQ(events.size(), 1u);
    runner.step(1);
    EXPECT_EQ(events.back(), "a.end@3");
}

TEST_F(Timers, ZeroWaitEndsNextFrameAndEqualWaitsKeepStartOrder) {
    w->StartCoroutine(w->Wait("a", 0.0f));
    w->StartCoroutine(w->Wait("b", 0.0f));
    runner.step();
    // Even a zero wait gives up the current frame, so both begin lines come before either end
    // line.
    EXPECT_EQ(events, (std::vector<std::string>{"a.begin", "b.begin", "a.end@1", "b.end@1"}));
}

TEST_F(Timers, AwaitedRoutineRunsToItsEndFirst) {
    w->StartCoroutine(w->Twice());
    runner.step(10);
    EXPECT_EQ(events, (std::vector<std::string>{"inner.begin", "inner.end@5", "outer.after"}));
}

TEST_F(Timers, TimeScaleZeroFreezesScaledWaitsButNotRealtime) {
    Time::setTimeScale(0.0f);
    w->StartCoroutine(w->Wait("a", 0.02f));
    w->StartCoroutine(w->Realtime(0.02f));
    // Five frames exceed the 0.02 s of real time, while scaled time does not move and "a" stays
    // suspended.
    runner.step(5);
    EXPECT_EQ(events, (std::vector<std::string>{"a.begin", "realtime"}));
    Time::setTimeScale(1.0f);
    runner.step(3);
    // rfind at position 0 tests for a prefix, which leaves the frame number open.
    EXPECT_EQ(events.back().rfind("a.end", 0), 0u);
}

TEST_F(Timers, RoutinesStopForGoodOnDeactivationOrStop) {
    CoroutineHandle h = w->StartCoroutine(w->Wait("a", 0.02f));
    w->StartCoroutine(w->Wait("b", 0.02f));
    w->StopCoroutine(h);
    runner.step(3);
    EXPECT_EQ(events.back(), "b.end@2");
    w->StartCoroutine(w->Wait("c", 0.02f));
    obj->SetActive(false);
    // Off and on again without a step between: deactivation ends the routine at once, not at the
    // next frame.
    obj->SetActive(true);
    runner.step(5);
    EXPECT_EQ(events.back(), "c.begin") << "deactivation ends the routine; reactivation does not revive it";
    obj->SetActive(false);
    EXPECT_FALSE(w->StartCoroutine(w->Wait("d", 0.0f))) << "no routine starts on an inactive object";
}

TEST_F(Timers, InvokesFireOnScaledTimeAndCancelByName) {
    std::vector<std::string> fired;
    w->InvokeRepeating(
        "tick", [&] { fired.push_back("tick@" + std::to_string(Time::frameCount())); }, 0.03f, 0.03f);
    w->Invoke(
        "once", [&] { fired.push_back("once"); }, 0.05f);
    w->Invoke(
        "cancelled", [&] { fired.push_back("cancelled"); }, 0.02f);
    w->CancelInvoke("cancelled");
    EXPECT_TRUE(w->IsInvoking("tick"));
    runner.step(7);
    // Ticks fall due at 0.03 and 0.06 s and the single call at 0.05 s, hence frames 3, 5 and 6.
    // The cancelled call would have come first, at frame 2.
    EXPECT_EQ(fired, (std::vector<std::string>{"tick@3", "once", "tick@6"}));
    w->setEnabled(false);
    runner.step(3);
    EXPECT_EQ(fired.back(), "tick@9") << "disabling the component does not pause invocations";
    w->CancelInvoke("tick");
    // Six more frames cover frames 12 and 15, when the next two ticks would have been due.
    runner.step(6);
    EXPECT_EQ(fired.back(), "tick@9");
    w->InvokeRepeating(
        "tick", [&] { fired.push_back("late"); }, 0.0f, 0.01f);
    Destroy(obj);
    runner.step(3);
    EXPECT_EQ(fired.back(), "late") << "only the frame it was destroyed in fires";
}

}  // namespace
