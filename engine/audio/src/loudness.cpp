/*
 * Measures the loudness of one channel of samples, in LUFS or as plain RMS decibels, with kSilence
 * as the floor. The LUFS paths filter the whole signal with kWeighted, take mean squares of 0.4 s
 * windows in blockPowers, and convert with toLufs last, so that averages are taken over powers and
 * not decibels. Nothing is kept between calls, and the sample rate must be above zero because the
 * filter design divides by it.
 */
#include "engine/audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace loudness {

namespace {

// A second-order filter. z1 and z2 carry the past, so each signal needs its own instance, fed in
// order; z1 is updated first because it reads the z2 left by the previous sample.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of BS.1770's K-weighting, designed for the given rate from the standard's analogue
// prototypes (the published 48 kHz coefficients come out of the same formulas).
Biquad shelf(int rate) {
    constexpr double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
    constexpr double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator sums to zero, so a constant offset dies away. Unlike in shelf it is not
    // divided by a0, which leaves a gain of a0 at the top, about 1.005 at 48 kHz.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toLufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence;
}

// Mean square of the weighted signal over windows of `window` samples starting every `hop`.
std::vector<double> blockPowers(std::span<const float> weighted, size_t window, size_t hop) {
    std::vector<double> out;
    if (window == 0 || weighted.size() < window) {
        return out;
    }
    // Running sums over the squares keep this linear in the length.
    std::vector<double> prefix(weighted.size() + 1, 0.0);
    for (size_t i = 0; i < weighted.size(); ++i) {
        prefix[i + 1] = prefix[i] + static_cast<double>(weighted[i]) * weighted[i];
    }
    // A hop of 0 would never end. A tail too short for a window is dropped: 10 samples, window 4
    // and hop 3 give starts 0, 3 and 6.
    for (size_t start = 0; start + window <= weighted.size(); start += hop) {
        out.push_back((prefix[start + window] - prefix[start]) / static_cast<double>(window));
    }
    return out;
}

}  // namespace

std::vector<float> kWeighted(std::span<const float> samples, int sampleRate) {
    Biquad a = shelf(sampleRate);
    Biquad b = highPass(sampleRate);
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        out[i] = static_cast<float>(b.run(a.run(samples[i])));
    }
    return out;
}

double integrated(std::span<const float> samples, int sampleRate) {
    const std::vector<float> weighted = kWeighted(samples, sampleRate);
    const auto window = static_cast<size_t>(0.4 * sampleRate);
    const auto hop = std::max<size_t>(1, static_cast<size_t>(0.1 * sampleRate));
    std::vector<double> blocks = blockPowers(weighted, window, hop);
    // Silent blocks go first, so pauses don't pull down the mean that sets the relative gate.
    std::erase_if(blocks, [](double p) { return toLufs(p) <= kSilence; });
    if (blocks.empty()) {
        return kSilence;
    }
    double sum = 0;
    for (double p : blocks) {
        sum += p;
    }
    // Blocks of 0.01 and 0.0001 average 0.00505, or -23.7 LUFS, so the gate is -33.7; the second
    // block, at -40.7, is left out and the result is -20.7.
    const double relativeGate = toLufs(sum / static_cast<double>(blocks.size())) - 10.0;
    double gated = 0;
    size_t count = 0;
    for (double p : blocks) {
        if (toLufs(p) > relativeGate) {
            gated += p;
            ++count;
        }
    }
    return count ? toLufs(gated / static_cast<double>(count)) : kSilence;
}

std::vector<double> momentary(std::span<const float> samples, int sampleRate, double hopSeconds) {
    const std::vector<float> weighted = kWeighted(samples, sampleRate);
    const auto hop = std::max<size_t>(1, static_cast<size_t>(hopSeconds * sampleRate));
    // Stays empty when the signal is shorter than one window.
    std::vector<double> out = blockPowers(weighted, static_cast<size_t>(0.4 * sampleRate), hop);
    for (double& p : out) {
        p = std::max(toLufs(p), kSilence);
    }
    return out;
}

double rmsDb(std::span<const float> samples) {
    double sum = 0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    if (samples.empty() || sum <= 0) {
        return kSilence;
    }
    return std::max(10.0 * std::log10(sum / static_cast<double>(samples.size())), kSilence);
}

}  // namespace loudness
