/*
 * Checks a counter that moves its running value toward an end value frame by frame and shows it on
 * a label or a slider. Each test builds a counter, gives it a range, raises its go flag and steps
 * the headless runner, then compares the running value, the displayed text and the number of
 * frames until the end flag rises. At 60 frames a second a plain text counter gains 500/60, about
 * 8.33, per frame.
 */
#include "game/widgets/count_animation.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/save_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/data/sound_manager.h"
#include "tests/support/headless_runner.h"

namespace {

using UIType = CountAnimation::UIType;

struct Counter {
    CountAnimation* count = nullptr;
    Text* label = nullptr;
    Slider* slider = nullptr;
};

// A counter on its own label (or slider), woken with the given editor values.
Counter makeCounter(UIType type, float maxValue = 0, bool playSound = false) {
    GameObject* g = GameObject::Create("counter");
    // Kept inactive while the fields are filled in, because the counter reads its maximum and
    // sound choice when it wakes.
    g->SetActive(false);
    Counter c;
    if (type == UIType::Slider) {
        c.slider = g->AddComponent<Slider>();
    } else {
        c.label = g->AddComponent<Text>();
    }
    c.count = g->AddComponent<CountAnimation>();
    c.count->uiType = type;
    c.count->maxValue = maxValue;
    c.count->playSound = playSound;
    g->SetActive(true);
    return c;
}

void start(CountAnimation* c, float from, float to, float finalTarget = 0) {
    c->targetValue = from;
    c->originalValue = to;
    c->finalTargetValue = finalTarget;
    // Raised last, once the whole range is in place.
    c->actNow = true;
}

class Counters : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::SetFloat("Sound", 1.0f); }
    // Frames until the counter has ended (at most `limit`).
    int framesToEnd(HeadlessRunner& r, const CountAnimation* c, int limit = 1000) {
        // Counts from the moment of the call, not from the start of the count. A result equal to
        // the limit usually means that the counter never ended.
        int frames = 0;
        while (!c->endedAnimation && frames < limit) {
            r.step();
            ++frames;
        }
        return frames;
    }
    HeadlessRunner runner{1.0f / 60.0f};
};

TEST_F(Counters, TextCountsFiveHundredASecondAndEndsOnTheFinalValue) {
    Counter c = makeCounter(UIType::Text);
    start(c.count, 0, 1000);
    runner.step();
    EXPECT_NEAR(c.count->targetValue, 1000.0f / 120, 1e-3f);
    EXPECT_EQ(c.label->text(), "8");
    runner.step(59);
    EXPECT_NEAR(c.count->targetValue, 500.0f, 0.01f);
    EXPECT_FALSE(c.count->endedAnimation);
    // Sixty frames have already run, so these sixty make 120 frames of 8.33 units, which is the
    // full 1000.
    EXPECT_EQ(framesToEnd(runner, c.count), 60) << "2 s in all";
    EXPECT_EQ(c.label->text(), "1000");
    EXPECT_FALSE(c.count->enabled()) << "an ended counter gets no more frames";
}

TEST_F(Counters, EndRuleAndDisplayByType) {
    struct Case {
        const char* name;
        UIType type;
        float from, to, finalTarget;
        int frames;  // frames until it ends
        const char* shown;
    };
    // The frame counts follow from the step size: 8.33 for Text and 100/60, about 1.67, for the
    // other types here. So 12.5 is passed on the second text frame (16.67), and 37.5 on the 23rd,
    // since 22 frames reach only 36.67.
    const Case cases[] = {
        {"counting down ends at once", UIType::Text, 50, 10, 0, 1, "10"},
        {"start equals end", UIType::Text, 7, 7, 0, 1, "7"},
        {"F0 rounds to the nearest", UIType::Text, 0, 12.5f, 0, 2, "13"},
        {"two decimals, no zero before the point", UIType::FloatingText, 0, 0.5f, 0, 1, ".50"},
        {"two decimals", UIType::FloatingText, 10, 12.5f, 0, 2, "12.50"},
        {"loads over target", UIType::TargetText, 0, 37.5f, 100, 23, "37.5 / 100"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Counter c = makeCounter(k.type);
        start(c.count, k.from, k.to, k.finalTarget);
        EXPECT_EQ(framesToEnd(runner, c.count), k.frames);
        EXPECT_EQ(c.label->text(), k.shown);
        // An overshoot is set back to the end value. Counting down ends after one step with the
        // running value still off the target, although the label already shows 10.
        EXPECT_EQ(c.count->targetValue == k.to, k.from <= k.to) << "a count down keeps its one step";
    }
}

TEST_F(Counters, EndingJustBelowShowsTheFinalValueNotTheLastStep) {
    // 100 units/s for 0.0247 s: the first step lands at 2.47, within 0.05 of 2.5.
    HeadlessRunner slow(0.0247f);
    Counter c = makeCounter(UIType::FloatingText);
    start(c.count, 0, 2.5f);
    slow.step();
    EXPECT_TRUE(c.count->endedAnimation);
    EXPECT_NEAR(c.count->targetValue, 2.47f, 1e-4f);
    // Two decimals of the running value would read 2.47, so this text must come from the end
    // value.
    EXPECT_EQ(c.label->text(), "2.50");
}

TEST_F(Counters, SliderTakesItsMaximumOnceWhenItWakes) {
    Counter c = makeCounter(UIType::Slider, 5);
    EXPECT_EQ(c.slider->maxValue(), 5.0f);
    c.count->maxValue = 50;
    start(c.count, 0, 4);
    EXPECT_EQ(framesToEnd(runner, c.count), 3);
    EXPECT_EQ(c.slider->maxValue(), 5.0f);
    EXPECT_EQ(c.slider->value(), 4.0f);
}

TEST_F(Counters, CountsOnRealTimeWhileTheGameIsPausedAndFreezesWithoutActNow) {
    Counter c = makeCounter(UIType::Text);
    Time::setTimeScale(0);
    start(c.count, 0, 100);
    // Six frames of 8.33 make 50 although game time stands still.
    runner.step(6);
    EXPECT_NEAR(c.count->targetValue, 50.0f, 0.01f);
    c.count->actNow = false;
    runner.step(30);
    EXPECT_NEAR(c.count->targetValue, 50.0f, 0.01f);
    c.count->actNow = true;
    EXPECT_EQ(framesToEnd(runner, c.count), 6);
    Time::setTimeScale(1);
}

TEST_F(Counters, RestartGoesOnFromWhatItShowed) {
    Counter c = makeCounter(UIType::Text);
    start(c.count, 0, 30);
    framesToEnd(runner, c.count);
    runner.step(5);
    EXPECT_EQ(c.label->text(), "30");

    // An ended counter has switched itself off, so a restart must enable it again and clear the
    // end flag. The running value is left alone, which is why the count goes on from 30: 38.33,
    // 46.67, 55, then 60.
    c.count->actNow = false;
    c.count->setEnabled(true);
    c.count->endedAnimation = false;
    c.count->originalValue = 60;
    c.count->actNow = true;
    runner.step();
    EXPECT_NEAR(c.count->targetValue, 30 + 500.0f / 60, 1e-3f);
    EXPECT_EQ(framesToEnd(runner, c.count), 3);
    EXPECT_EQ(c.label->text(), "60");
}

TEST_F(Counters, CoinSoundStopsAtTheEndOnlyWithPlaySound) {
    struct Case {
        float sound;
        bool editorPlaySound;
        bool stops;
    };
    // The clip lasts far longer than the two frames of counting, so silence at the end means it
    // was stopped, not that it ran out.
    AudioClips::Register("count_test_coin", 30.0f);
    // The saved setting or the editor flag is enough to make the counter stop the sound. With both
    // off, the coin sound plays on past the end.
    for (const Case& k : {Case{1.0f, false, true}, Case{0.0f, false, false}, Case{0.0f, true, true}}) {
        SCOPED_TRACE(k.sound);
        SaveStore::SetFloat("Sound", k.sound);
        GameObject* bank = GameObject::Create("bank");
        auto* audio = bank->AddComponent<Sound_Manager>();
        audio->setEnabled(false);
        audio->Coin_Collect = GameObject::Create("coin", bank->transform())->AddComponent<AudioSource>();
        audio->Coin_Collect->clip = "count_test_coin";
        // A volume that matches neither setting, so the check below proves that waking the counter
        // changed it.
        audio->Coin_Collect->volume = 0.3f;
        Sound_Manager::instance = audio;

        Counter c = makeCounter(UIType::Text, 0, k.editorPlaySound);
        EXPECT_EQ(audio->Coin_Collect->volume, k.sound) << "the coin sound follows the setting";
        EXPECT_EQ(c.count->playSound, k.editorPlaySound || k.sound > 0);
        audio->Coin_Collect->Play();
        start(c.count, 0, 10);
        framesToEnd(runner, c.count);
        EXPECT_EQ(audio->Coin_Collect->isPlaying(), !k.stops);
        runner.engine().reset();
    }
}

}  // namespace
