#pragma once
// Small building blocks for clips made in code: oscillators and filtered noise shaped by envelopes, summed
// into one buffer. Deterministic: noise comes from the buffer's own seed, never from the game's shared
// generator, so synthesising sounds cannot change a seeded match.

#include <cstdint>
#include <vector>

namespace synth {

enum class Wave : std::uint8_t {
    Sine,
    Triangle,
    Square,  // the first odd harmonics only: round, not buzzy
    Saw,     // the first eight harmonics
};

// Attack, decay to a sustain level, hold until the note's duration, then release.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0.0f;  // 0: a plucked note that fades by itself
    float release = 0.05f;

    // Level at `t` seconds into a note held for `duration` seconds.
    float level(float t, float duration) const;
};

struct Note {
    float start = 0.0f;  // seconds into the buffer
    float duration = 0.1f;
    float frequency = 440.0f;
    float frequencyEnd = 0.0f;  // glides to this over the duration; 0 holds the pitch
    float amplitude = 0.3f;
    Wave wave = Wave::Sine;
    Envelope envelope;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
};

struct Noise {
    float start = 0.0f;
    float duration = 0.1f;
    float amplitude = 0.3f;
    Envelope envelope;
    float lowpass = 1.0f;   // one-pole coefficient per sample: 1 passes everything, small values darken
    float highpass = 0.0f;  // removes rumble below roughly this fraction of the sample rate
};

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float midiToHz(float note);

class Buffer {
public:
    // `wrap` makes tails that run past the end come back in at the start: loops with no seam.
    Buffer(int sampleRate, float seconds, bool wrap = false, std::uint32_t seed = 1);

    void add(const Note& note);
    void add(const Noise& noise);
    // Scales so that the loudest sample reaches `peak` (a silent buffer stays silent).
    void normalise(float peak);

    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    std::vector<float> take() { return std::move(samples_); }

private:
    void mix(long index, float value);
    float nextRandom();

    int sampleRate_;
    bool wrap_;
    std::uint32_t state_;
    std::vector<float> samples_;
};

}  // namespace synth
