/*
 * These tests load a small menu scene that builds the sound service, run it headless frame by
 * frame and read the results back from the sources, the mixer snapshot and the log. The fixture
 * hands the tests the first service instance, and a table of member pointers lets them check the
 * sources in a loop. The save store and the listener volume are shared by the whole process, so
 * the listener is put back to full around each test. The last test needs no scene: it checks the
 * synthesised clips sample by sample.
 */
#include "game/data/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/save_store.h"
#include "game/content/audio/audio_bank.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

using Field = Ref<AudioSource> Sound_Manager::*;

// Pairs a source's member pointer with its name, so that a loop can reach it with
// service->*f.field and a failure message can say which source it was.
struct NamedField {
    const char* name;
    Field field;
    bool ignoresListener;
};
// The size of this table is also the expected number of voices and of log lines further down, so a
// source added to the service needs a row here.
const std::vector<NamedField> kFields{
    {"BG_Sound", &Sound_Manager::BG_Sound, true},
    {"BT_Sound", &Sound_Manager::BT_Sound, true},
    {"LVL_Complete", &Sound_Manager::LVL_Complete, false},
    {"GAME_OVER", &Sound_Manager::GAME_OVER, true},
    {"Clock", &Sound_Manager::Clock, false},
    {"CarCrash", &Sound_Manager::CarCrash, false},
    {"Coin_Collect", &Sound_Manager::Coin_Collect, true},
    {"Crop_Cutting", &Sound_Manager::Crop_Cutting, false},
    {"Harvest_Engine", &Sound_Manager::Harvest_Engine, false},
    {"Cart_Collecting", &Sound_Manager::Cart_Collecting, false},
    {"Buy_Sound", &Sound_Manager::Buy_Sound, false},
    {"Upgrade_Sound", &Sound_Manager::Upgrade_Sound, false},
};

class SoundManagerTest : public ::testing::Test {
protected:
    // Registered once for the suite, but the builder runs on each load, so loading this scene a
    // second time creates a second service.
    static void SetUpTestSuite() {
        SceneManager::RegisterScene("SoundManagerTestMenu", [] { content::BuildSoundManager(); });
    }
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test goes on with a null
    // service.
    void SetUp() override {
        AudioListener::setVolume(1.0f);
        runner.loadScene("SoundManagerTestMenu");
        runner.step();  // the service's first frame
        ASSERT_TRUE(Sound_Manager::instance);
        service = Sound_Manager::instance.get();
    }
    // The listener volume is static: a test that mutes it would otherwise leave later tests
    // silent.
    void TearDown() override { AudioListener::setVolume(1.0f); }

    // Searches the loaded scenes, the persistent one among them, so a surplus service is found
    // wherever it lives.
    static std::vector<Sound_Manager*> allServices() {
        std::vector<Sound_Manager*> out;
        for (Scene* s : Engine::instance().loadedScenes()) {
            for (const auto& g : s->objects()) {
                for (Sound_Manager* m : g->GetComponents<Sound_Manager>()) {
                    out.push_back(m);
                }
            }
        }
        return out;
    }

    HeadlessRunner runner;
    Sound_Manager* service = nullptr;
};

TEST_F(SoundManagerTest, BuildsTwelveSourcesSurvivingLoadsWithOnlyTheMusicPlaying) {
    EXPECT_EQ(service->gameObject()->name(), "Sound_Manager");
    EXPECT_EQ(service->gameObject()->scene(), Engine::instance().persistentScene());
    for (const NamedField& f : kFields) {
        const Ref<AudioSource>& source = service->*f.field;
        ASSERT_TRUE(source) << f.name;
        EXPECT_EQ(source->transform()->parent(), service->transform()) << f.name;
        EXPECT_GT(source->clipLength(), 0.0f) << f.name << " has a clip in the bank";
        EXPECT_EQ(source->ignoreListenerVolume, f.ignoresListener) << f.name;
        // The expected value is true just for the BG_Sound row; the other eleven sources must be
        // silent after the first frame.
        EXPECT_EQ(source->isPlaying(), f.field == &Sound_Manager::BG_Sound) << f.name;
    }
    EXPECT_TRUE(service->BG_Sound->loop);
    EXPECT_TRUE(service->Harvest_Engine->loop);
    EXPECT_TRUE(service->Coin_Collect->loop) << "counters stop it when they finish";

    // Long after its clip's length, the music still plays.
    runner.stepSeconds(service->BG_Sound->clipLength() + 1.0f);
    EXPECT_TRUE(service->BG_Sound->isPlaying());
}

TEST_F(SoundManagerTest, MusicVolumeIsAFifthOfTheSettingAndNeverRestarts) {
    const auto voice = service->BG_Sound->voiceId();
    // The expected volume is the setting held to 0..1, times 0.2: 0.5 gives 0.1, 7 counts as 1 and
    // gives 0.2, and -1 and NaN give 0.
    struct Case {
        float music;
        float volume;
    };
    // Out-of-range settings come from a store edited by hand: the music stays within its range.
    for (Case c : {Case{1.0f, 0.2f}, Case{0.5f, 0.1f}, Case{0.0f, 0.0f}, Case{7.0f, 0.2f}, Case{-1.0f, 0.0f},
                   Case{std::nanf(""), 0.0f}}) {
        SaveStore::SetFloat("Music", c.music);
        runner.step();
        // Read after the frame has run, so that BG_Play is the only call between the two readings;
        // a restart would show as a time of 0.
        const float before = service->BG_Sound->time();
        service->BG_Play();
        EXPECT_FLOAT_EQ(service->BG_Sound->volume, c.volume) << c.music;
        EXPECT_TRUE(service->BG_Sound->isPlaying()) << c.music << ": silent music still plays";
        EXPECT_EQ(service->BG_Sound->voiceId(), voice) << c.music;
        EXPECT_FLOAT_EQ(service->BG_Sound->time(), before) << c.music;
    }
}

TEST_F(SoundManagerTest, LoadingTheMenuAgainKeepsTheFirstServiceAndItsMusic) {
    const auto voice = service->BG_Sound->voiceId();
    runner.step(30);
    for (int visit = 0; visit < 2; ++visit) {
        const float playedSoFar = service->BG_Sound->time();
        SceneManager::LoadScene("SoundManagerTestMenu");
        runner.step();  // the menu is rebuilt at this frame's end; its copy of the service is still there
        const MixSnapshot justLoaded = AudioMixer::Snapshot();
        ASSERT_EQ(justLoaded.voices.size(), 1u) << "the copy's music never starts, not even for a frame";
        EXPECT_EQ(justLoaded.voices[0].id, voice);
        runner.step(2);

        // Two frames later the copy is gone too, and the instance still points at the service from
        // SetUp.
        EXPECT_EQ(allServices(), std::vector<Sound_Manager*>{service}) << "visit " << visit;
        EXPECT_EQ(Sound_Manager::instance.get(), service);
        EXPECT_EQ(service->BG_Sound->voiceId(), voice) << "the music is not restarted";
        EXPECT_GT(service->BG_Sound->time(), playedSoFar);
        EXPECT_TRUE(service->BG_Sound->ignoreListenerVolume);
    }
}

TEST_F(SoundManagerTest, EffectsVolumeZeroSilencesOnlyTheScaledSources) {
    AudioListener::setVolume(0.0f);  // what the menu does for "Sound" 0
    for (const NamedField& f : kFields) {
        // The music is left out because it is playing already; BG_Play sets its volume below.
        if (f.field != &Sound_Manager::BG_Sound) {
            (service->*f.field)->Play();
        }
    }
    service->BG_Play();  // "Music" is 0 in a fresh store: give it a level
    SaveStore::SetFloat("Music", 1.0f);
    service->BG_Play();
    for (const NamedField& f : kFields) {
        const AudioSource& s = *(service->*f.field);
        EXPECT_TRUE(s.isPlaying()) << f.name;
        // With the listener at 0, a source that ignores it keeps its own volume, while the others
        // come out at exactly 0 and still count as playing.
        if (f.ignoresListener) {
            EXPECT_FLOAT_EQ(s.effectiveVolume(), s.volume) << f.name;
            EXPECT_GT(s.effectiveVolume(), 0.0f) << f.name;
        } else {
            EXPECT_EQ(s.effectiveVolume(), 0.0f) << f.name;
        }
    }
    EXPECT_FLOAT_EQ(service->BG_Sound->effectiveVolume(), 0.2f);
    // Silenced sources keep their voices, so the mixer holds twelve and not just the audible ones.
    EXPECT_EQ(AudioMixer::Snapshot().voices.size(), kFields.size());
}

TEST_F(SoundManagerTest, CrashVolumeStaysForLaterDirectPlays) {
    runner.step();
    service->CarCrashSound(0.3f);
    EXPECT_TRUE(service->CarCrash->isPlaying());
    EXPECT_FLOAT_EQ(service->CarCrash->effectiveVolume(), 0.3f);
    runner.step(5);
    const auto first = service->CarCrash->voiceId();
    service->CarCrashSound(1.0f);
    // A new voice id and a time of 0, with no frame run in between, show that the call replaced
    // the playing voice instead of leaving it to go on.
    EXPECT_NE(service->CarCrash->voiceId(), first) << "plays from the start even while playing";
    EXPECT_FLOAT_EQ(service->CarCrash->time(), 0.0f);
    service->CarCrashSound(0.3f);
    runner.step(5);
    // Play takes no volume, so the source keeps the 0.3 from the last CarCrashSound call and not
    // the 1.0 before it.
    service->CarCrash->Play();  // an opponent hitting another vehicle plays it directly
    EXPECT_FLOAT_EQ(service->CarCrash->effectiveVolume(), 0.3f);
}

TEST_F(SoundManagerTest, MissingSourcesAreLoggedAndSkipped) {
    LogCapture log;
    // While an instance is set, a newcomer is dropped as a copy, as in the reload test; clearing
    // it lets the bare component take its place.
    Sound_Manager::instance.reset();
    auto* bare = GameObject::Create("bare")->AddComponent<Sound_Manager>();
    runner.step();
    bare->BG_Play();
    bare->CarCrashSound(1.0f);
    log.stop();
    EXPECT_EQ(Sound_Manager::instance.get(), bare);
    // BG_Play and CarCrashSound met unset sources as well, yet the total stays at twelve.
    ASSERT_EQ(log.lines.size(), kFields.size()) << "one line per unset source";
    EXPECT_NE(log.lines[0].find("BG_Sound"), std::string::npos) << log.lines[0];
}

// The clips themselves, as the bank synthesises them.
TEST(AudioBank, ClipsAreDeterministicInRangeAndLoopsHaveNoSeam) {
    constexpr int rate = content::kAudioSampleRate;
    ASSERT_EQ(content::clipRecipes().size(), 12u);
    for (const content::ClipRecipe& r : content::clipRecipes()) {
        const std::vector<float> s = r.synthesise(rate);
        ASSERT_FALSE(s.empty()) << r.name;
        // Exact comparison of two runs: a clip must not depend on random numbers or on state left
        // by the first run.
        EXPECT_EQ(s, r.synthesise(rate)) << r.name;
        const float seconds = static_cast<float>(s.size()) / rate;
        EXPECT_GE(seconds, 0.03f) << r.name;
        EXPECT_LE(seconds, 10.0f) << r.name;
        float peak = 0.0f;
        float steepest = 0.0f;
        for (size_t i = 0; i < s.size(); ++i) {
            ASSERT_TRUE(std::isfinite(s[i])) << r.name << " sample " << i;
            peak = std::max(peak, std::fabs(s[i]));
            if (i > 0) {
                steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
            }
        }
        EXPECT_GT(peak, 0.3f) << r.name << " is audible";
        EXPECT_LE(peak, 0.95f) << r.name << " leaves headroom for mixing";
        if (r.loops) {
            // The step from the last sample back to the first may be no larger than the steepest
            // step inside the clip. With a steepest step of 0.05, ending on 0.02 and starting on
            // -0.01 is a step of 0.03 and passes.
            EXPECT_LE(std::fabs(s.front() - s.back()), steepest) << r.name << " jumps where it repeats";
        } else {
            EXPECT_LT(std::fabs(s.back()), 0.01f) << r.name << " ends in silence, not a click";
        }
    }
}

}  // namespace
