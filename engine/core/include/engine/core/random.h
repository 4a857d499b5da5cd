#pragma once
// The game's one shared random generator. The same seed gives the same draws on every platform and with
// every compiler: the generator (xoshiro128**) and the range reduction are our own code, not the
// standard library's distributions, whose output differs between implementations.
// Main thread only, like all game code.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

class RandomSource;

class Random {
public:
    // Restarts the sequence. Until the first call the generator is seeded from the system's entropy,
    // so every run plays differently unless a seed is given (--seed).
    static void InitState(int seed);
    // The same from a full 64-bit seed (--seed); a seed below 2^31 gives the sequence InitState gives it.
    static void Seed(std::uint64_t seed);

    // Uniform integer in [a, b); a when b <= a. Exact for every pair of ints, no modulo bias.
    static int Range(int a, int b);
    // Uniform float between a and b, both ends included (either order). Non-finite bounds give a.
    static float Range(float a, float b);
    // Uniform in [0, 1], both ends included, in steps of 2^-24.
    static float value();

    // The whole generator state, so a caller can set a sequence aside and resume it.
    struct State {
        std::uint32_t s[4];
        friend bool operator==(const State&, const State&) = default;
    };
    static State state();
    static void setState(const State& state);

    // While set, every draw is answered by `source` instead of the generator; nullptr restores it.
    static void setSource(RandomSource* source);
};

// Something that answers draws in place of the generator (tests, replays).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int Range(int a, int b) = 0;
    virtual float Range(float a, float b) = 0;
    virtual float value() = 0;
};

// Answers draws from a script, so a test can walk every branch of a random choice. Installs itself for
// as long as it lives. Once a script runs dry the generator answers again. An answer outside the range
// asked for is a mistake in the test: it is logged as an error and clamped into the range.
class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom();
    ~ScriptedRandom() override;
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // Answers for integer draws, in order.
    void pushInts(std::initializer_list<int> answers) { ints_.insert(ints_.end(), answers); }
    // Answers for float draws and value(), in order.
    void pushFloats(std::initializer_list<float> answers) { floats_.insert(floats_.end(), answers); }

    // Every integer range asked for, in order, whoever answered it.
    const std::vector<std::pair<int, int>>& intRanges() const { return intRanges_; }

    int Range(int a, int b) override;
    float Range(float a, float b) override;
    float value() override;

private:
    std::deque<int> ints_;
    std::deque<float> floats_;
    std::vector<std::pair<int, int>> intRanges_;
};
