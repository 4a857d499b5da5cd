/*
 * Checks both halves of the mixing path: the snapshot that lists the playing sources, and the
 * renderer that turns a snapshot into samples. A published snapshot stays fixed while the sources
 * go on changing. The renderer tracks position by voice id, so a snapshot's playhead counts only
 * when an id is new to it. To make that visible, the renderer tests use a clip whose sample values
 * give their own position.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "tests/support/headless_runner.h"

namespace {

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener volume is shared by all sources, so it is set before each test and put back
        // after.
        AudioListener::setVolume(1.0f);
        AudioClips::Register("test_mix_a", 1.0f);
        AudioClips::Register("test_mix_b", 2.0f);
    }
    void TearDown() override { AudioListener::setVolume(1.0f); }

    // Makes a source that is not yet playing; the pointer does not own it.
    AudioSource* make(const char* clip, float volume, bool ignore = false) {
        auto* s = GameObject::Create(clip)->AddComponent<AudioSource>();
        s->clip = clip;
        s->volume = volume;
        s->ignoreListenerVolume = ignore;
        return s;
    }
    // An eighth of a second is exact in binary, so two frames make exactly 0.25 and the playhead
    // can be compared as a double.
    HeadlessRunner runner{0.125f};
};

TEST_F(AudioMixerTest, SnapshotListsPlayingSourcesAndPublishHandsItOver) {
    AudioSource* a = make("test_mix_a", 0.5f);
    AudioSource* b = make("test_mix_b", 0.8f, /*ignore=*/true);
    AudioSource* quiet = make("test_mix_a", 1.0f);
    // Started in another order than created, so that the test can tell the two apart.
    b->Play();
    a->Play();
    quiet->Play();
    runner.step(2);
    quiet->Stop();
    AudioListener::setVolume(0.5f);

    MixSnapshot snap = AudioMixer::Snapshot();
    ASSERT_EQ(snap.voices.size(), 2u);
    EXPECT_EQ(snap.voices[0].clip->name, "test_mix_b") << "in the order they started";
    EXPECT_EQ(snap.voices[0].id, b->voiceId());
    EXPECT_DOUBLE_EQ(snap.voices[0].playhead, 0.25);
    EXPECT_FLOAT_EQ(snap.voices[0].volume, 0.8f) << "ignores the listener";
    EXPECT_EQ(snap.voices[1].clip->name, "test_mix_a");
    // Its own 0.5 times the listener's 0.5.
    EXPECT_FLOAT_EQ(snap.voices[1].volume, 0.25f);

    const auto before = AudioMixer::Latest()->sequence;
    AudioMixer::Publish();
    auto latest = AudioMixer::Latest();
    EXPECT_EQ(latest->sequence, before + 1);
    ASSERT_EQ(latest->voices.size(), 2u);
    a->Play();  // a restart moves it to the end of the list
    a->Stop();
    EXPECT_EQ(latest->voices[1].id, snap.voices[1].id) << "a published snapshot never changes";
}

// A clip whose sample i is i/100, at 100 samples a second, so a mixed value tells the playhead.
std::shared_ptr<const AudioClip> rampClip(int samples) {
    std::vector<float> ramp(static_cast<size_t>(samples));
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(i) / 100.0f;
    }
    AudioClips::Register("test_ramp", ramp, 100);
    return AudioClips::Find("test_ramp");
}

TEST_F(AudioMixerTest, RendererKeepsItsOwnPlayheadsAndRampsVolume) {
    auto clip = rampClip(20);
    // The same rate as the clip, so each output sample moves one clip sample on and a buffer of 8
    // covers 0.08 s.
    MixRenderer renderer(100);
    std::array<float, 8> out{};
    MixSnapshot snap{1, {MixVoice{7, clip, 0.05, 1.0f, false, 1.0f}}};

    renderer.render(snap, out);
    EXPECT_NEAR(out[0], 0.05f, 1e-4f) << "a new voice starts at the snapshot's playhead";
    EXPECT_NEAR(out[7], 0.12f, 1e-4f);
    // The snapshot still says 0.05; only the renderer's own playhead can give 0.13. Samples 13 to
    // 19 fill seven places and the eighth is past the end.
    renderer.render(snap, out);
    EXPECT_NEAR(out[0], 0.13f, 1e-4f) << "the same voice carries on where the last buffer ended";
    EXPECT_NEAR(out[6], 0.19f, 1e-4f);
    EXPECT_NEAR(out[7], 0.0f, 1e-4f) << "a clip that does not loop ends";
    renderer.render(snap, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-4f) << "and stays ended while the snapshot still lists it";

    // A new id makes the renderer take the new playhead. Samples 15 to 19 land in out[0] to
    // out[4], and sample 0 follows in out[5].
    snap.voices[0] = MixVoice{8, clip, 0.15, 1.0f, true, 1.0f};
    renderer.render(snap, out);
    EXPECT_NEAR(out[4], 0.19f, 1e-4f);
    EXPECT_NEAR(out[5], 0.0f, 1e-4f) << "a loop wraps to its start";
    EXPECT_NEAR(out[6], 0.01f, 1e-4f);

    // The first buffer plays samples 10 to 17, so the next begins at 0.18; a value still over 0.1
    // there means the volume has not dropped at once.
    snap.voices[0] = MixVoice{9, clip, 0.10, 1.0f, false, 1.0f};
    renderer.render(snap, out);
    snap.voices[0].volume = 0.0f;
    renderer.render(snap, out);
    EXPECT_GT(out[0], 0.1f) << "a volume change does not jump";
    EXPECT_NEAR(out[7], 0.0f, 1e-4f) << "it reaches the new volume by the buffer's end";

    renderer.render(MixSnapshot{}, out);
    EXPECT_EQ(out, (std::array<float, 8>{})) << "an empty snapshot is silence";
}

}  // namespace
