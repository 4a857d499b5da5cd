// The match's own music and engine: the music follows the music setting as the menu's does (a fifth of it),
// steps back under a jingle, and the menu's music stays silent; the engine revs with the harvester's speed,
// and a source's pitch is heard as speed in both the playhead and the mix.

#include "game/content/audio/match_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/save_store.h"
#include "game/content/audio/audio_bank.h"
#include "game/data/sound_manager.h"
#include "game/sim/match_runner.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

// Builds the sound manager through a scene and then the match's audio for level index 3 beside it,
// without a real match or harvester.
class MatchAudioTest : public ::testing::Test {
protected:
    // Once for the whole suite is enough; each test then loads the scene by its name.
    static void SetUpTestSuite() {
        SceneManager::RegisterScene("MatchAudioTestMenu", [] { content::BuildSoundManager(); });
    }
    void SetUp() override {
        useShippedAssets();
        // Clears what an earlier test may have left, so that the manager found below is the one
        // this scene built.
        Sound_Manager::instance.reset();
        runner.loadScene("MatchAudioTestMenu");
        runner.step();
        audio = Sound_Manager::instance.get();
        ASSERT_TRUE(audio);
        audio->BG_Sound->volume = 0;  // as the match's start does
        // Built after the manager, then given one frame to start before a test looks at it.
        match = content::BuildMatchAudio(3)->GetComponent<MatchAudio>();
        runner.step();
    }
    void TearDown() override { Sound_Manager::instance.reset(); }

    HeadlessRunner runner;
    // Neither pointer owns its component.
    Sound_Manager* audio = nullptr;
    MatchAudio* match = nullptr;
};

TEST_F(MatchAudioTest, PlaysItsLevelsTrackAtTheMusicSettingAndTheMenusMusicStaysSilent) {
    ASSERT_TRUE(match->music);
    EXPECT_EQ(match->music->clip, content::matchTrackForLevel(3));
    // Neighbouring levels must differ, so that two matches in a row do not play the same track.
    EXPECT_NE(content::matchTrackForLevel(3), content::matchTrackForLevel(4)) << "levels take turns";
    EXPECT_TRUE(match->music->isPlaying());
    EXPECT_TRUE(match->music->loop);
    EXPECT_TRUE(match->music->ignoreListenerVolume);
    struct Case {
        float music, volume;
    };
    // The volume is a fifth of the setting, 0.5 x 0.2 = 0.1. The setting is held to at most 1, so
    // 3.0 still gives 0.2, and one that is not a number gives silence.
    for (Case c : {Case{1.0f, 0.2f}, Case{0.5f, 0.1f}, Case{0.0f, 0.0f}, Case{3.0f, 0.2f},
                   Case{std::nanf(""), 0.0f}}) {
        SaveStore::SetFloat("Music", c.music);
        runner.step();
        EXPECT_FLOAT_EQ(match->music->volume, c.volume) << "the slider is heard at once: " << c.music;
        // At 0 the source plays on unheard instead of stopping, so turning the setting up needs no
        // restart.
        EXPECT_TRUE(match->music->isPlaying()) << c.music;
        EXPECT_FLOAT_EQ(audio->BG_Sound->volume, 0.0f) << c.music;
    }
    // The effects setting does not touch it: at "Sound" 0 the music plays on.
    SaveStore::SetFloat("Music", 1.0f);
    AudioListener::setVolume(0.0f);
    runner.step();
    // The listener is at 0, yet the full 0.2 is heard, because the source ignores the listener's
    // volume.
    EXPECT_FLOAT_EQ(match->music->effectiveVolume(), 0.2f);
    // The listener's volume is shared, so it is put back for the tests that follow.
    AudioListener::setVolume(1.0f);
}

TEST_F(MatchAudioTest, TheMusicStepsBackUnderAJingleAndReturnsAfter) {
    SaveStore::SetFloat("Music", 1.0f);
    // Lets the volume settle, so that the drop is measured from its full level.
    runner.stepSeconds(1.0f);
    EXPECT_NEAR(match->music->volume, 0.2f, 1e-3f);
    audio->LVL_Complete->Play();
    runner.stepSeconds(0.5f);
    EXPECT_NEAR(match->music->volume, 0.2f * MatchAudio::kDuckedShare, 0.01f)
        << "ducked within half a second";
    // Half a second of the jingle has already gone, so this ends about 3.5 s after it, which
    // leaves time for the volume to climb back.
    runner.stepSeconds(audio->LVL_Complete->clipLength() + 3.0f);
    EXPECT_NEAR(match->music->volume, 0.2f, 0.01f) << "back once the jingle is over";
}

TEST_F(MatchAudioTest, TheEngineRevsWithSpeedFromIdleToItsTop) {
    // Speeds outside the range are held to its ends, and one that is not a number counts as
    // standing still, so it cannot reach the source's pitch.
    EXPECT_FLOAT_EQ(MatchAudio::enginePitch(0.0f), MatchAudio::kIdlePitch);
    EXPECT_FLOAT_EQ(MatchAudio::enginePitch(MatchAudio::kTopSpeed * 3), MatchAudio::kTopPitch);
    EXPECT_FLOAT_EQ(MatchAudio::enginePitch(-5.0f), MatchAudio::kIdlePitch);
    EXPECT_FLOAT_EQ(MatchAudio::enginePitch(std::nanf("")), MatchAudio::kIdlePitch);
    // Each step must be strictly higher than the last, so the pitch has no flat stretch between
    // idle and top speed.
    float last = 0.0f;
    for (float speed = 0.0f; speed <= MatchAudio::kTopSpeed; speed += 1.0f) {
        EXPECT_GT(MatchAudio::enginePitch(speed), last) << speed;
        last = MatchAudio::enginePitch(speed);
    }
    // With no harvester to follow the engine settles at idle.
    audio->Harvest_Engine->Play();
    runner.stepSeconds(2.0f);
    EXPECT_NEAR(audio->Harvest_Engine->pitch, MatchAudio::kIdlePitch, 0.01f);
}

// A real match as `croptrain sim` plays it, from the menu: the level's track plays, the menu's music is
// silent, and the engine revs up as the harvester drives off.
TEST(MatchAudioScene, ARealMatchPlaysItsTrackAndRevsItsEngine) {
    // Level indices count from 0 and the trace from 1. Two neighbouring levels check that the
    // track follows the level in a real match too.
    for (int level : {0, 1}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        prepareShippedGame();
        sim::MatchConfig config;
        config.level = level;
        config.driver = sim::Driver::Autopilot;
        sim::MatchSession session(config);
        ASSERT_TRUE(session.started());
        // Gives the match time to start before its objects are looked up.
        for (int frame = 0; frame < 30; ++frame) {
            session.step();
        }
        ASSERT_TRUE(Sound_Manager::instance);
        Sound_Manager& audio = *Sound_Manager::instance;
        // Found by name, since here the match builds its own music object.
        GameObject* music = GameObject::Find("Match_Music");
        ASSERT_TRUE(music);
        auto* source = music->GetComponent<AudioSource>();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->clip, content::matchTrackForLevel(level));
        EXPECT_FLOAT_EQ(audio.BG_Sound->volume, 0.0f) << "the menu's music is silent in a match";
        EXPECT_TRUE(audio.BG_Sound->isPlaying()) << "and carries on for the way back";
        // Used only in the failure message. The check compares with the constant, because the
        // harvester may already be moving by now.
        const float idle = audio.Harvest_Engine->pitch;
        // Stops early if the match ends, so the engine is judged while the match still runs or
        // just as it ends.
        for (int frame = 0; frame < 240 && !session.over(); ++frame) {
            session.step();
        }
        EXPECT_TRUE(audio.Harvest_Engine->isPlaying());
        EXPECT_GT(audio.Harvest_Engine->pitch, MatchAudio::kIdlePitch + 0.15f) << "revved up from " << idle;
    }
}

TEST(AudioPitch, APitchedSourceRunsFasterAndTheMixerPlaysItFaster) {
    HeadlessRunner runner(0.125f);
    AudioClips::Register("test_one_second", 1.0f);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->clip = "test_one_second";
    s->pitch = 2.0f;
    s->Play();
    int frames = 0;
    // The cap keeps a source that never stops from hanging the test.
    while (s->isPlaying() && frames < 100) {
        runner.step();
        ++frames;
    }
    // At pitch 2 each 0.125 s frame moves the playhead 0.25 s, so one second of clip takes 4
    // frames.
    EXPECT_EQ(frames, 4) << "a second of clip in half a second of frames";
    // Pitch is held to at most 4, and one that is not a number falls back to normal speed, so the
    // playhead stays a real number.
    s->pitch = 100.0f;
    EXPECT_FLOAT_EQ(s->effectivePitch(), 4.0f);
    s->pitch = std::nanf("");
    EXPECT_FLOAT_EQ(s->effectivePitch(), 1.0f);

    // A ramp clip at 100 samples a second, mixed at 100: at pitch 2 every other sample is heard.
    std::vector<float> ramp(40);
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(i) / 100.0f;
    }
    AudioClips::Register("test_pitch_ramp", ramp, 100);
    MixRenderer renderer(100);
    std::vector<float> out(4);
    // The last field is the pitch. At 2 the four outputs are samples 0, 2, 4 and 6, so out[1] is
    // 0.02 and out[3] is 0.06.
    MixSnapshot snap{1, {MixVoice{1, AudioClips::Find("test_pitch_ramp"), 0.0, 1.0f, false, 2.0f}}};
    renderer.render(snap, out);
    EXPECT_NEAR(out[1], 0.02f, 1e-4f);
    EXPECT_NEAR(out[3], 0.06f, 1e-4f);
}

TEST(AudioMaster, TheMasterGainLiftsTheMixAndTheLimiterHoldsItsPeaks) {
    std::vector<float> loud(200, 0.8f);
    AudioClips::Register("test_loud", loud, 100);
    MixRenderer renderer(100);
    std::vector<float> out(100);
    // The closing 2.0 is the master gain, applied on top of each voice's own volume.
    MixSnapshot snap{1, {MixVoice{1, AudioClips::Find("test_loud"), 0.0, 0.3f, false, 1.0f}}, 2.0f};
    renderer.render(snap, out);
    renderer.render(snap, out);
    EXPECT_NEAR(out[50], 0.48f, 1e-3f) << "0.8 x 0.3 x 2";
    // This voice by itself comes to 0.8 x 1.0 x 2 = 1.6, well over the ceiling, so the limiter has
    // to act.
    snap.voices.push_back(MixVoice{2, AudioClips::Find("test_loud"), 0.0, 1.0f, false, 1.0f});
    renderer.render(snap, out);
    for (float s : out) {
        EXPECT_LE(std::fabs(s), MixRenderer::kCeiling + 1e-6f) << "two loud sounds together do not clip";
    }
    // The other half of the check: a limiter that simply turned everything far down would pass the
    // loop above but fail here.
    EXPECT_GT(out.back(), 0.9f) << "held at the ceiling, not squashed below it";
}

}  // namespace
