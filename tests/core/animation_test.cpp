/*
 * Drives clip playback frame by frame on a headless runner and checks clip time, sampled poses and
 * playing state after a known number of steps. Most clips are recorders that log the normalized
 * time they are sampled at, so wrapping, speed and direction can be read from numbers. The last
 * test covers the trigger-driven animator, which plays clips through named states.
 */
#include "engine/core/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

// Records the normalized times a clip was sampled at.
AnimationClip recording(std::string name, float length, WrapMode wrap, std::vector<float>& samples) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = wrap;
    // The vector is captured by reference, so it must outlive every sampling of the clip. The
    // object and pose are ignored; only the time matters.
    c.sample = [&samples](GameObject&, const AnimationPose&, float t) { samples.push_back(t); };
    return c;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* g = GameObject::Create("timeBox");
        anim = g->AddComponent<Animation>();
    }
    HeadlessRunner runner{0.125f};  // exact in binary, so times add up exactly
    Animation* anim = nullptr;
    std::vector<float> samples;
};

TEST_F(AnimationTest, OnceClipRunsOnGameTimeThenStopsAndRewinds) {
    anim->AddClip(AnimationClip::Pulse("pulse", 1.0f, 0.2f));
    // With no name given, Play takes the default clip, here the only one added.
    ASSERT_TRUE(anim->Play());
    runner.step(4);
    AnimationState* s = anim->state("pulse");
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(s->time, 0.5f, 1e-4f);
    EXPECT_NEAR(anim->transform()->localScale().x, 1.2f, 1e-4f) << "the pulse peaks half-way";
    // Eight steps of 0.125 s reach the full 1.0 s length, which ends a Once clip and puts its time
    // back to 0.
    runner.step(4);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(s->time, 0.0f);
    EXPECT_NEAR(anim->transform()->localScale().x, 1.0f, 1e-4f) << "it ends where it started";

    // Played again on the next tick, it runs again from the start.
    ASSERT_TRUE(anim->Play());
    runner.step(2);
    EXPECT_FLOAT_EQ(s->time, 0.25f);
}

TEST_F(AnimationTest, SpeedScalesTimeAndNegativeSpeedPlaysBackwards) {
    anim->AddClip(recording("Tractor", 2.0f, WrapMode::Once, samples));
    AnimationState* s = (*anim)["Tractor"];
    s->speed = 2.0f;
    anim->Play("Tractor");
    runner.step(4);  // 0.5 s at double speed
    EXPECT_FLOAT_EQ(s->time, 1.0f);
    // Samples are normalized: 1.0 s into a 2.0 s clip is 0.5.
    EXPECT_FLOAT_EQ(samples.back(), 0.5f);

    // Leaving the garage model: from one second before the end, backwards to the start.
    anim->Stop();
    samples.clear();
    // Play keeps a time set beforehand, so the backward run starts at 1.0 s and not at an end of
    // the clip.
    s->time = s->length() - 1.0f;
    s->speed = -1.0f;
    anim->Play("Tractor");
    runner.step(10);
    EXPECT_FALSE(anim->isPlaying());
    // The first sample comes after one step: (1.0 - 0.125) / 2.0 = 0.4375. Eight steps reach 0,
    // and the remaining two of the ten add no samples because the clip has stopped.
    EXPECT_FLOAT_EQ(samples.front(), 0.4375f);
    EXPECT_EQ(samples.size(), 8u);
    EXPECT_FLOAT_EQ(samples.back(), 0.0f);
}

TEST_F(AnimationTest, LoopWrapsPlayStopsTheOthersAndPauseFreezes) {
    std::vector<float> other;
    anim->AddClip(recording("bob", 1.0f, WrapMode::Loop, samples));
    anim->AddClip(recording("idle", 1.0f, WrapMode::Loop, other));
    anim->Play("bob");
    runner.step(10);
    // Ten steps make 1.25 s, which wraps to 0.25 in a 1 s loop.
    EXPECT_FLOAT_EQ(samples.back(), 0.25f);
    EXPECT_TRUE(anim->IsPlaying("bob"));

    anim->Play("idle");
    EXPECT_FALSE(anim->IsPlaying("bob"));
    // Starting another clip also rewinds the one it replaces.
    EXPECT_FLOAT_EQ(anim->state("bob")->time, 0.0f);
    Time::setTimeScale(0.0f);
    runner.step(3);
    EXPECT_FLOAT_EQ(anim->state("idle")->time, 0.0f) << "game time stands still, so does the clip";
    // Time must run again here, or the disabled check below would pass merely because the clock
    // stands still.
    Time::setTimeScale(1.0f);
    anim->setEnabled(false);  // a disabled animation holds its pose
    runner.step(3);
    EXPECT_FLOAT_EQ(anim->state("idle")->time, 0.0f);
    // Disabling holds the clip without stopping it, so it still counts as playing.
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(AnimationTest, UnknownClipsAreRefusedWithAWarning) {
    LogCapture log;
    // No clip has been added yet, so there is no default to play; this refusal gives the first of
    // the two warnings.
    EXPECT_FALSE(anim->Play());
    anim->AddClip(recording("a", 1.0f, WrapMode::Once, samples));
    EXPECT_FALSE(anim->Play("missing"));
    log.stop();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("\"missing\""), std::string::npos);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->state("missing"), nullptr);
}

TEST_F(AnimationTest, DefaultClipPlaysWhenTheObjectIsShown) {
    GameObject* cart = nullptr;
    Animation* a = nullptr;
    {
        // The scope holds back the object's start until the clip has been added, so the default
        // clip begins at the closing brace without a Play call.
        ConstructionScope scope;
        cart = GameObject::Create("cart");
        a = cart->AddComponent<Animation>();
        a->AddClip(AnimationClip::Bob("bob", 0.5f, 0.3f));
    }
    EXPECT_TRUE(a->IsPlaying("bob"));
    runner.step(1);
    // One step is 0.125 / 0.5 = 0.25 of the clip, giving a height of 0.3 * sin(pi / 4), about
    // 0.212.
    EXPECT_NEAR(cart->transform()->localPosition().y, 0.3f * std::sin(Mathf::PI * 0.25f), 1e-5f);
}

TEST(Animator, TriggersEnterTheirStatesAndUnknownOnesAreRefused) {
    HeadlessRunner runner{0.125f};
    Animator* animator = GameObject::Create("walker")->AddComponent<Animator>();
    std::vector<float> samples;
    animator->AddTrigger("Walk", "Walking", recording("walk", 1.0f, WrapMode::Loop, samples));
    // Without a state name or clip, the trigger's own name serves as the state.
    animator->AddTrigger("Idle");
    std::vector<std::string> heard;
    animator->onTrigger = [&](std::string_view t) { heard.emplace_back(t); };

    animator->SetTrigger("Walk");
    EXPECT_EQ(animator->currentState(), "Walking");
    runner.step(3);
    EXPECT_FLOAT_EQ(samples.back(), 0.375f);
    animator->SetTrigger("Idle");
    EXPECT_EQ(animator->currentState(), "Idle");
    const size_t walked = samples.size();
    runner.step(3);
    EXPECT_EQ(samples.size(), walked) << "the idle state has no clip";

    LogCapture log;
    animator->SetTrigger("Run");
    log.stop();
    EXPECT_EQ(log.lines.size(), 1u);
    // A refused trigger logs one line, leaves the last trigger as it was and does not reach the
    // callback.
    EXPECT_EQ(animator->lastTrigger(), "Idle");
    EXPECT_EQ(heard, (std::vector<std::string>{"Walk", "Idle"}));
}

}  // namespace
