/*
 * Checks the sound generator by its numbers: the level of an envelope at chosen times, and the
 * samples of buffers that notes and noise have been added to.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(Synth, EnvelopeRisesHoldsAndReleases) {
    const synth::Envelope e{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.4f};
    struct Case {
        float t;
        float level;
    };
    // The note lasts 1 s: half the attack gives 0.5, the decay ends at 0.3 s on the sustain level
    // 0.5, and the release runs from 1.0 to 1.4 s. Halfway through it the level is 0.5 x 0.5 x 0.5
    // = 0.125, not the 0.25 of a straight fall.
    for (Case c : {Case{-0.1f, 0.0f}, Case{0.0f, 0.0f}, Case{0.05f, 0.5f}, Case{0.1f, 1.0f}, Case{0.3f, 0.5f},
                   Case{0.9f, 0.5f}, Case{1.2f, 0.125f}, Case{1.4f, 0.0f}, Case{5.0f, 0.0f}}) {
        EXPECT_NEAR(e.level(c.t, 1.0f), c.level, 1e-4f) << "t = " << c.t;
    }
    EXPECT_NEAR(e.level(0.05f, 0.05f), 0.5f, 1e-4f)
        << "a note shorter than its attack releases from where it got";
}

TEST(Synth, WrappedBuffersCarryTailsRoundAndNoiseFollowsItsSeed) {
    // Runs from 0.9 to 1.1 s in a buffer of 1 s. At 100 samples a second the last 0.1 s wraps onto
    // samples 0 to 9, or is cut off.
    synth::Note late{.start = 0.9f,
                     .duration = 0.2f,
                     .frequency = 5.0f,
                     .amplitude = 1.0f,
                     .envelope = {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f}};
    synth::Buffer wrapped(100, 1.0f, /*wrap=*/true);
    synth::Buffer cut(100, 1.0f, /*wrap=*/false);
    wrapped.add(late);
    cut.add(late);
    ASSERT_EQ(wrapped.samples().size(), 100u);
    EXPECT_NE(wrapped.samples()[5], 0.0f) << "the tail past the end comes back at the start";
    EXPECT_EQ(cut.samples()[5], 0.0f);
    EXPECT_EQ(wrapped.samples()[95], cut.samples()[95]);

    auto noise = [](std::uint32_t seed) {
        synth::Buffer b(1000, 0.1f, false, seed);
        b.add(synth::Noise{.duration = 0.1f, .amplitude = 1.0f, .envelope = {}, .lowpass = 1.0f});
        return b.take();
    };
    EXPECT_EQ(noise(3), noise(3));
    EXPECT_NE(noise(3), noise(4));

    synth::Buffer loud(100, 0.1f);
    // Three times full level, so normalise has to scale the buffer down.
    loud.add(synth::Note{.duration = 0.1f, .frequency = 10.0f, .amplitude = 3.0f, .envelope = {}});
    loud.normalise(0.5f);
    const auto& s = loud.samples();
    // Compares by magnitude, because the largest swing of a wave may be a negative one.
    EXPECT_NEAR(
        *std::max_element(s.begin(), s.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }),
        0.5f, 1e-5f);
}

}  // namespace
