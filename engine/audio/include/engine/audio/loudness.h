#pragma once
// Loudness as broadcasters measure it (ITU-R BS.1770, EBU R128): the signal K-weighted (a high-pass below
// about 40 Hz and a shelf raising the top by 4 dB, as an ear hears), its power averaged over 400 ms blocks
// and gated. The game's sound is one channel, measured as such.

#include <span>
#include <vector>

namespace loudness {

inline constexpr double kSilence = -70.0;  // LUFS: the absolute gate; quieter counts as silence

// The signal through the K-weighting filters, at any sample rate.
std::vector<float> kWeighted(std::span<const float> samples, int sampleRate);

// Integrated loudness in LUFS: blocks of 400 ms every 100 ms, those under -70 LUFS and those more than
// 10 LU under the mean of the rest left out. kSilence for silence or a signal shorter than one block.
double integrated(std::span<const float> samples, int sampleRate);

// Momentary loudness (400 ms windows) every `hopSeconds`, in LUFS; kSilence where silent.
std::vector<double> momentary(std::span<const float> samples, int sampleRate, double hopSeconds = 0.1);

// Root-mean-square level of a stretch, in dB of full scale; kSilence for silence.
double rmsDb(std::span<const float> samples);

}  // namespace loudness
