/*
 * Tests when a source plays, for how long and how loud, by stepping a headless engine and reading
 * the source and the mixer's list of playing voices. The clip is registered by name with a length
 * of half a second, which is four frames. Most checks count frames until the source stops. The
 * rest go through the ways a sound can be ended, refused or scaled, including destroyed objects,
 * missing clips and volumes that are not numbers.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

// An eighth of a second per frame adds up exactly in float, so frame counts are exact.
constexpr float kFrame = 0.125f;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered by name and length, since these tests need a duration and not real sound.
        AudioClips::Register("test_half_second", 0.5f);
        AudioListener::setVolume(1.0f);
    }
    void TearDown() override { AudioListener::setVolume(1.0f); }

    AudioSource* make(const char* clip = "test_half_second", bool loop = false) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    // Frames stepped until the source stops (or `limit`).
    int framesUntilStopped(AudioSource* s, int limit = 100) {
        int frames = 0;
        // The limit keeps a source that never stops from hanging the test; the caller's expected
        // count then fails instead.
        while (s->isPlaying() && frames < limit) {
            runner.step();
            ++frames;
        }
        return frames;
    }

    HeadlessRunner runner{kFrame};
};

// Calls Play on a source in its own Update, once.
class PlaysInUpdate : public Component {
public:
    // Null until the test sets it, and Update waits for that, so the component can be created
    // before its target.
    AudioSource* target = nullptr;
    void Update() override {
        if (target && !done) {
            // Without the flag the source would be restarted each frame and would never reach its
            // end.
            done = true;
            target->Play();
        }
    }
    bool done = false;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthWhicheverComponentStartsIt) {
    // 0.5 s is four frames, whether the caller's Update runs before or after the source's in that frame.
    for (bool callerFirst : {true, false}) {
        // The caller is made either before or after the source, and creation order is what decides
        // whose Update runs first here.
        PlaysInUpdate* caller = nullptr;
        if (callerFirst) {
            caller = GameObject::Create("caller")->AddComponent<PlaysInUpdate>();
        }
        AudioSource* s = make();
        if (!callerFirst) {
            caller = GameObject::Create("caller")->AddComponent<PlaysInUpdate>();
        }
        // Set last in both cases, so that nothing but the order of creation differs.
        caller->target = s;
        // Play is called during this frame, which must not count towards the clip: the time is
        // still 0 afterwards, and four more frames of 0.125 s make up the 0.5 s.
        runner.step();
        ASSERT_TRUE(s->isPlaying()) << callerFirst;
        EXPECT_FLOAT_EQ(s->time(), 0.0f) << callerFirst;
        EXPECT_EQ(framesUntilStopped(s), 4) << callerFirst;
        EXPECT_FLOAT_EQ(s->time(), 0.0f) << "a stopped source rewinds";
    }
}

TEST_F(AudioSourceTest, LoopWrapsAndPlayRestarts) {
    AudioSource* s = make("test_half_second", /*loop=*/true);
    s->Play();
    runner.step(10);  // 1.25 s
    EXPECT_TRUE(s->isPlaying());
    // 1.25 s is two full rounds of 0.5 s and 0.25 s of the third.
    EXPECT_FLOAT_EQ(s->time(), 0.25f);

    AudioSource* once = make();
    once->Play();
    runner.step(3);
    // Taken 0.375 s into the clip, so without a real restart just one more frame would be left to
    // play.
    const auto firstVoice = once->voiceId();
    once->Play();
    EXPECT_FLOAT_EQ(once->time(), 0.0f);
    EXPECT_NE(once->voiceId(), firstVoice) << "a restart is a new voice to the device";
    EXPECT_EQ(framesUntilStopped(once), 4) << "a restart plays the whole clip again";
}

TEST_F(AudioSourceTest, StoppingDisablingDeactivatingOrDestroyingEndsPlayback) {
    const std::vector<std::pair<const char*, std::function<void(AudioSource*)>>> ends{
        {"Stop", [](AudioSource* s) { s->Stop(); }},
        {"disable", [](AudioSource* s) { s->setEnabled(false); }},
        {"deactivate", [](AudioSource* s) { s->gameObject()->SetActive(false); }},
    };
    // The sources loop, so they cannot run out by themselves and hide an ending that did not work.
    // The mixer's count must be back at 0 in each round, which also leaves nothing over for the
    // next.
    for (const auto& [what, end] : ends) {
        AudioSource* s = make("test_half_second", /*loop=*/true);
        s->Play();
        runner.step();
        end(s);
        EXPECT_FALSE(s->isPlaying()) << what;
        EXPECT_EQ(AudioMixer::playingCount(), 0u) << what;
    }
    AudioSource* s = make("test_half_second", /*loop=*/true);
    s->Play();
    Destroy(s->gameObject());
    // A destroyed object goes with the next frame, so the mixer is checked after one step.
    runner.step();
    EXPECT_EQ(AudioMixer::playingCount(), 0u);
    EXPECT_TRUE(AudioMixer::Snapshot().voices.empty());

    AudioSource* doomed = make();
    Destroy(doomed->gameObject());
    // The object still exists at this point and is merely marked for destruction, so the call
    // itself is valid but must be refused.
    doomed->Play();
    EXPECT_FALSE(doomed->isPlaying()) << "nothing starts on an object that is going away";
    runner.step();
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnCreationAndPlayNeedsAnActiveSource) {
    for (bool onAwake : {true, false}) {
        AudioSource* s = nullptr;
        {
            // While the scope is open Awake is held back, so clip and playOnAwake can be set
            // before they are read. Closing the block lets Awake run, and the check after it sees
            // the result.
            ConstructionScope scope;
            s = GameObject::Create("speaker")->AddComponent<AudioSource>();
            s->clip = "test_half_second";
            s->playOnAwake = onAwake;
            EXPECT_FALSE(s->isPlaying()) << "nothing plays before Awake";
        }
        EXPECT_EQ(s->isPlaying(), onAwake);
    }
    LogCapture log;
    AudioSource* off = make();
    off->gameObject()->SetActive(false);
    off->Play();
    AudioSource* missing = make("test_no_such_clip");
    missing->Play();
    // Called twice on purpose: the second try must not log the missing clip again.
    missing->Play();
    // Capture ends before the checks, so that the two lines counted are those of the Play calls.
    log.stop();
    EXPECT_FALSE(off->isPlaying());
    EXPECT_FALSE(missing->isPlaying());
    ASSERT_EQ(log.lines.size(), 2u) << "one line for the inactive source, one (not two) for the missing clip";
    EXPECT_NE(log.lines[1].find("\"test_no_such_clip\""), std::string::npos) << log.lines[1];
}

TEST_F(AudioSourceTest, EffectiveVolumeIsOwnVolumeTimesListenerUnlessIgnored) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float volume;
        float listener;
        bool ignore;
        float expected;
    };
    // The product is held between 0 and 1, and a value that is not a number counts as silence: 0.5
    // x 0.4 gives 0.2, 1.5 x 1 gives 1, 1 x 3 gives 1, and -1 gives 0. With ignore set, a listener
    // at 0 leaves 0.5 as it is.
    for (Case c :
         {Case{0.5f, 1.0f, false, 0.5f}, Case{0.5f, 0.4f, false, 0.2f}, Case{0.5f, 0.0f, false, 0.0f},
          Case{0.5f, 0.0f, true, 0.5f}, Case{1.5f, 1.0f, false, 1.0f}, Case{-1.0f, 1.0f, true, 0.0f},
          Case{nan, 1.0f, true, 0.0f}, Case{1.0f, 3.0f, false, 1.0f}, Case{1.0f, nan, false, 0.0f}}) {
        AudioSource* s = make();
        s->volume = c.volume;
        s->ignoreListenerVolume = c.ignore;
        AudioListener::setVolume(c.listener);
        EXPECT_FLOAT_EQ(s->effectiveVolume(), c.expected)
            << c.volume << " x " << c.listener << (c.ignore ? " ignored" : "");
    }
}

TEST_F(AudioSourceTest, PausedGameStillHearsItsSounds) {
    // The result screen counts coins while the game is paused; its sound must run on.
    AudioSource* s = make();
    s->Play();
    // Game time stands still from here, yet the clip must still end after its four frames.
    Time::setTimeScale(0.0f);
    EXPECT_EQ(framesUntilStopped(s), 4);
    // The time scale is global, so it goes back to 1 for the tests that follow.
    Time::setTimeScale(1.0f);
}

}  // namespace
