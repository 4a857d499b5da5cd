/*
 * Hands out random integers and floats from one process-wide generator, which seeds itself from
 * system entropy at the first draw unless a seed or state was set before. Random's draws go to an
 * installed RandomSource first. ScriptedRandom installs itself as that source while it lives,
 * answers from its queues, and falls back to the generator when a queue is empty.
 */
#include "engine/core/random.h"

#include <cmath>
#include <random>
#include <string>

#include "engine/core/log.h"

namespace {

struct Generator {
    Random::State state{};
    bool seeded = false;
    RandomSource* source = nullptr;
};

Generator& generator() {
    static Generator g;
    return g;
}

std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void seed(std::uint64_t value) {
    Generator& g = generator();
    std::uint64_t x = value;
    // Two mixed outputs stretch the 64-bit seed over the 128-bit state, so that neighbouring seeds
    // do not start from similar states.
    std::uint64_t a = splitMix64(x);
    std::uint64_t b = splitMix64(x);
    g.state = {{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
                static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)}};
    if (g.state == Random::State{}) {
        g.state.s[0] = 1;  // the one state xoshiro cannot leave
    }
    g.seeded = true;
}

std::uint32_t rotl(std::uint32_t x, int k) {
    // k must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined.
    return (x << k) | (x >> (32 - k));
}

// xoshiro128** 1.1 (Blackman and Vigna).
std::uint32_t next() {
    Generator& g = generator();
    if (!g.seeded) {
        std::random_device entropy;
        seed((static_cast<std::uint64_t>(entropy()) << 32) | entropy());
    }
    std::uint32_t* s = g.state.s;
    std::uint32_t result = rotl(s[1] * 5, 7) * 9;
    // Taken before s[1] is overwritten below; the order of these updates is part of the algorithm.
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

// Uniform in [0, range) for range >= 1: Lemire's multiply-and-reject, which never keeps the biased low end.
std::uint32_t below(std::uint32_t range) {
    std::uint64_t m = static_cast<std::uint64_t>(next()) * range;
    auto low = static_cast<std::uint32_t>(m);
    if (low < range) {
        // This is 2^32 mod range. For range 6 it is 4, so draws whose low half is below 4 are
        // thrown away and each result keeps equally many inputs. The slow division is reached only
        // when low is below range.
        std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * range;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

constexpr std::uint32_t kUnitSteps = 1u << 24;  // a float holds every multiple of 2^-24 in [0, 1] exactly

float unitDraw() {
    // One more outcome than there are steps, so that 0 and 1 can both come up.
    return static_cast<float>(below(kUnitSteps + 1)) / static_cast<float>(kUnitSteps);
}

int intDraw(int a, int b) {
    // An empty or reversed range yields a without a draw, so the stream does not move.
    if (b <= a) {
        return a;
    }
    // Widened because b - a can overflow an int: from -2^31 to 2^31 - 1 the span is 2^32 - 1,
    // which still fits in 32 unsigned bits.
    auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(below(range)));
}

float between(float a, float b, float t) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return a;
    }
    // In double so that the span of two extreme floats cannot overflow; clamped against the last rounding.
    auto v = static_cast<float>(a + (static_cast<double>(b) - a) * t);
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

void Random::InitState(int seedValue) {
    // Going through 32 unsigned bits makes seed -1 become 4294967295 instead of being
    // sign-extended to 64 bits.
    seed(static_cast<std::uint32_t>(seedValue));
}

void Random::Seed(std::uint64_t seedValue) {
    seed(seedValue);
}

int Random::Range(int a, int b) {
    if (RandomSource* s = generator().source) {
        return s->Range(a, b);
    }
    return intDraw(a, b);
}

float Random::Range(float a, float b) {
    if (RandomSource* s = generator().source) {
        return s->Range(a, b);
    }
    return between(a, b, unitDraw());
}

float Random::value() {
    if (RandomSource* s = generator().source) {
        return s->value();
    }
    return unitDraw();
}

Random::State Random::state() {
    if (!generator().seeded) {
        next();  // seeds it, so that the state handed out is the one the next draws come from
    }
    return generator().state;
}

void Random::setState(const State& state) {
    Generator& g = generator();
    // An all-zero state would produce zeros for ever, so it is replaced here as it is in seed.
    g.state = state == State{} ? State{{1, 0, 0, 0}} : state;
    g.seeded = true;
}

void Random::setSource(RandomSource* source) {
    generator().source = source;
}

ScriptedRandom::ScriptedRandom() {
    Random::setSource(this);
}

ScriptedRandom::~ScriptedRandom() {
    // Unplugs itself only if still installed, so destroying an older script leaves a newer one in
    // place.
    if (generator().source == this) {
        Random::setSource(nullptr);
    }
}

int ScriptedRandom::Range(int a, int b) {
    // Recorded before the queue is looked at, so requests answered by the generator are listed
    // too.
    intRanges_.emplace_back(a, b);
    if (ints_.empty()) {
        return intDraw(a, b);
    }
    int answer = ints_.front();
    ints_.pop_front();
    // b is exclusive: for [0, 3) the highest answer is 2, and a queued 5 is logged and turned into
    // 2. An empty range allows only a.
    int hi = b <= a ? a : b - 1;
    if (answer < a || answer > hi) {
        Debug::LogError("scripted random answer " + std::to_string(answer) + " is outside [" +
                        std::to_string(a) + ", " + std::to_string(b) + ")");
        answer = answer < a ? a : hi;
    }
    return answer;
}

float ScriptedRandom::Range(float a, float b) {
    if (floats_.empty()) {
        return between(a, b, unitDraw());
    }
    float answer = floats_.front();
    floats_.pop_front();
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    // Negated so that NaN fails as well; it then becomes lo, because it does not compare greater
    // than hi.
    if (!(answer >= lo && answer <= hi)) {
        Debug::LogError("scripted random answer " + std::to_string(answer) + " is outside [" +
                        std::to_string(lo) + ", " + std::to_string(hi) + "]");
        answer = answer > hi ? hi : lo;
    }
    return answer;
}

float ScriptedRandom::value() {
    // Shares the float queue with Range, so answers are used up in call order across both.
    return Range(0.0f, 1.0f);
}
