/*
 * Renders notes and filtered noise by adding them sample by sample into one mono float buffer. For
 * each sample the add methods take an oscillator or random value, scale it by amplitude and
 * envelope level, and pass it to mix, which wraps or drops indices outside the buffer. Sounds pile
 * up without a limit, so normalise belongs after the last add. The random state carries over from
 * one noise to the next, so the order in which noises are added changes the result.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// One cycle of `wave` at `phase` (0 to 1), with harmonics kept below the Nyquist frequency.
float oscillate(Wave wave, float phase, float frequency, float nyquist) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            // Runs from -1 at phase 0 up to 1 at phase 0.5 and back.
            return 1.0f - 4.0f * std::fabs(phase - 0.5f);
        case Wave::Square: {
            float sum = 0.0f;
            // Only odd harmonics make a square. With a Nyquist frequency of 22050, a 5000 Hz note
            // gets n = 1 and 3, since 25000 is too high.
            for (int n = 1; n <= 7 && n * frequency < nyquist; n += 2) {
                sum += std::sin(kTwoPi * phase * static_cast<float>(n)) / static_cast<float>(n);
            }
            return sum * 1.1f;
        }
        case Wave::Saw: {
            float sum = 0.0f;
            for (int n = 1; n <= 8 && n * frequency < nyquist; ++n) {
                sum += std::sin(kTwoPi * phase * static_cast<float>(n)) / static_cast<float>(n);
            }
            return sum * 0.6f;
        }
    }
    return 0.0f;
}
}  // namespace

float Envelope::level(float t, float duration) const {
    auto held = [this](float at) {
        if (at < attack) {
            return attack > 0.0f ? at / attack : 1.0f;
        }
        float u = decay > 0.0f ? std::min((at - attack) / decay, 1.0f) : 1.0f;
        // A cubic fall sounds like a struck string; a straight line sounds like a ramp.
        float v = 1.0f - u;
        // With sustain 0.2, halfway through the decay gives 0.2 + 0.8 * 0.125 = 0.3.
        return sustain + (1.0f - sustain) * v * v * v;
    };
    if (t < 0.0f) {
        return 0.0f;
    }
    if (t < duration) {
        return held(t);
    }
    if (release <= 0.0f) {
        return 0.0f;
    }
    float r = (t - duration) / release;
    if (r >= 1.0f) {
        return 0.0f;
    }
    // Release starts from the level reached at `duration`, even in mid-attack, so the sound does
    // not jump. Halfway through, a quarter of that level is left.
    return held(duration) * (1.0f - r) * (1.0f - r);
}

float midiToHz(float note) {
    // Note 69 is 440 Hz and each 12 steps double it, so 81 gives 880.
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

// A zero seed becomes 1, because xorshift never leaves a state of 0. The 0.5 rounds the sample
// count to the nearest whole.
Buffer::Buffer(int sampleRate, float seconds, bool wrap, std::uint32_t seed)
    : sampleRate_(std::max(sampleRate, 1)),
      wrap_(wrap),
      state_(seed ? seed : 1),
      samples_(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate_) + 0.5f), 0.0f) {}

void Buffer::mix(long index, float value) {
    const long size = static_cast<long>(samples_.size());
    if (size == 0) {
        return;
    }
    if (index >= size || index < 0) {
        if (!wrap_) {
            return;
        }
        // In C++ % keeps the sign, hence the second step: index -1 in 10 samples becomes 9.
        index = ((index % size) + size) % size;
    }
    samples_[static_cast<size_t>(index)] += value;
}

float Buffer::nextRandom() {
    // xorshift32: plenty for noise, and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

void Buffer::add(const Note& note) {
    const float rate = static_cast<float>(sampleRate_);
    const float nyquist = rate * 0.5f;
    const float total = note.duration + note.envelope.release;
    const long first = std::lround(note.start * rate);
    const long count = std::lround(total * rate);
    float phase = 0.0f;
    for (long i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / rate;
        float f = note.frequency;
        if (note.frequencyEnd > 0.0f && note.duration > 0.0f) {
            float u = std::min(t / note.duration, 1.0f);
            // A glide from 400 to 800 Hz is at 600 halfway, then holds 800 through the release.
            f += (note.frequencyEnd - note.frequency) * u;
        }
        if (note.vibratoDepth > 0.0f) {
            f *= 1.0f + note.vibratoDepth * std::sin(kTwoPi * note.vibratoHz * t);
        }
        float v = oscillate(note.wave, phase, f, nyquist);
        mix(first + i, v * note.amplitude * note.envelope.level(t, note.duration));
        // Phase is accumulated rather than computed from t, so the wave stays continuous while
        // glide or vibrato changes f.
        phase += f / rate;
        phase -= std::floor(phase);
    }
}

void Buffer::add(const Noise& noise) {
    const float rate = static_cast<float>(sampleRate_);
    const float total = noise.duration + noise.envelope.release;
    const long first = std::lround(noise.start * rate);
    const long count = std::lround(total * rate);
    float low = 0.0f;
    float rumble = 0.0f;
    const float a = std::clamp(noise.lowpass, 0.0f, 1.0f);
    const float h = std::clamp(noise.highpass, 0.0f, 1.0f);
    for (long i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / rate;
        // One-pole low-pass: a = 1 lets the raw noise through, a = 0 gives silence.
        low += a * (nextRandom() - low);
        // `rumble` follows the slow part of `low` and is subtracted below; h = 0 removes nothing,
        // h = 1 removes everything.
        rumble += h * (low - rumble);
        mix(first + i, (low - rumble) * noise.amplitude * noise.envelope.level(t, noise.duration));
    }
}

void Buffer::normalise(float peak) {
    float loudest = 0.0f;
    for (float s : samples_) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // A silent or empty buffer would otherwise divide by zero.
    if (loudest <= 0.0f) {
        return;
    }
    const float k = peak / loudest;
    for (float& s : samples_) {
        s *= k;
    }
}

}  // namespace synth
