// Turns what FluidSynth rendered of one score (raw 32-bit float stereo) into the mono clip the game plays
// (raw 16-bit), ready for the Vorbis encoder:
//
//   croptrain_master IN.f32 OUT.s16 RATE LOOP_SECONDS TARGET_LUFS PEAK
//
// A looping piece (LOOP_SECONDS > 0) is cut at its loop point and what rang on past it (release and reverb
// tails) is added back in at its start, so the clip repeats as the piece would if it were played again. A
// jingle (LOOP_SECONDS 0) loses its silent end and fades out over its last 20 ms. Then the level: gain to
// TARGET_LUFS, with a limiter that holds the peaks at PEAK (gain changes ramp in over 5 ms and out over
// 150 ms, computed round the loop for a looping piece). Prints what it measured.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/loudness.h"

namespace {

std::vector<float> readStereoAsMono(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> interleaved;
    float frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        interleaved.push_back(0.5f * (frame[0] + frame[1]));
    }
    return interleaved;
}

void foldTail(std::vector<float>& s, size_t loop) {
    if (s.size() < loop) {
        s.resize(loop, 0.0f);
    }
    for (size_t i = loop; i < s.size(); ++i) {
        s[i % loop] += s[i];
    }
    s.resize(loop);
}

void trimJingle(std::vector<float>& s, int rate) {
    const float floor = 0.001f;  // -60 dBFS
    size_t end = s.size();
    while (end > 0 && std::fabs(s[end - 1]) < floor) {
        --end;
    }
    s.resize(std::min(s.size(), end + static_cast<size_t>(0.05 * rate)));
    const size_t fade = std::min(s.size(), static_cast<size_t>(0.02 * rate));
    for (size_t i = 0; i < fade; ++i) {
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
}

// Per-sample gain that keeps |gain * s| <= peak; `cyclic` computes it as if the clip repeated.
std::vector<float> limiterGain(const std::vector<float>& s, float makeUp, float peak, int rate, bool cyclic) {
    const size_t n = s.size();
    const auto attack = static_cast<size_t>(0.005 * rate);
    const double release = std::exp(-1.0 / (0.15 * rate));
    auto at = [&](long i) {
        if (cyclic) {
            return s[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) %
                                         static_cast<long>(n))];
        }
        return i >= 0 && i < static_cast<long>(n) ? s[static_cast<size_t>(i)] : 0.0f;
    };
    // Two passes round a loop, so the state where the clip starts is the state where it ends.
    const long passes = cyclic ? 2 : 1;
    std::vector<float> gain(n, 1.0f);
    double g = 1.0;
    for (long pass = 0; pass < passes; ++pass) {
        for (long i = 0; i < static_cast<long>(n); ++i) {
            // The gain needed by the loudest sample of the next few milliseconds, reached gradually.
            double need = 1.0;
            for (long j = 0; j <= static_cast<long>(attack); j += 4) {
                const double v = std::fabs(at(i + j)) * makeUp;
                if (v > peak) {
                    need = std::min(need, peak / v);
                }
            }
            g = need < g ? g + (need - g) / static_cast<double>(attack / 4 + 1) : need + (g - need) * release;
            const double v = std::fabs(at(i)) * makeUp * g;
            if (v > peak) {
                g = peak / (std::fabs(at(i)) * makeUp);
            }
            gain[static_cast<size_t>(i)] = static_cast<float>(g * makeUp);
        }
    }
    return gain;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s IN.f32 OUT.s16 RATE LOOP_SECONDS TARGET_LUFS PEAK\n", argv[0]);
        return 2;
    }
    const int rate = std::atoi(argv[3]);
    const double loopSeconds = std::atof(argv[4]);
    const double target = std::atof(argv[5]);
    const float peak = static_cast<float>(std::atof(argv[6]));
    std::vector<float> s = readStereoAsMono(argv[1]);
    if (s.empty() || rate <= 0) {
        std::fprintf(stderr, "%s: nothing was rendered\n", argv[1]);
        return 1;
    }
    const bool loops = loopSeconds > 0;
    if (loops) {
        foldTail(s, static_cast<size_t>(std::llround(loopSeconds * rate)));
    } else {
        trimJingle(s, rate);
    }
    const double before = loudness::integrated(s, rate);
    const auto makeUp = static_cast<float>(std::pow(10.0, (target - before) / 20.0));
    const std::vector<float> gain = limiterGain(s, makeUp, peak, rate, loops);
    std::vector<std::int16_t> out(s.size());
    float top = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] *= gain[i];
        top = std::max(top, std::fabs(s[i]));
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    }
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size() * 2));
    std::printf("%s: %.2f s, %.1f LUFS (rendered %.1f), peak %.3f\n", argv[2],
                static_cast<double>(s.size()) / rate, loudness::integrated(s, rate), before,
                static_cast<double>(top));
    return 0;
}
