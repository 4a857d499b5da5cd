/*
 * Tests the random facade with pinned number sequences and with long runs that check bounds and
 * evenness. Callers share one generator state, so a test seeds it before relying on exact numbers,
 * and one extra draw in between shifts everything after it. The last test puts scripted answers in
 * front of the generator and shows the seeded sequence again once the script is destroyed.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

std::vector<int> draws(int n, int a, int b) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(Random::Range(a, b));
    }
    return out;
}

// Pinned sequences: a change here changes every seeded replay and simulation, on every machine.
TEST(Random, SequencesArePinnedAcrossPlatforms) {
    Random::setState({{1, 2, 3, 4}});  // the generator's published test state
    EXPECT_EQ(draws(10, 0, 100), (std::vector<int>{0, 0, 1, 47, 38, 29, 86, 86, 99, 7}));

    Random::InitState(12345);
    EXPECT_EQ(draws(10, 0, 100), (std::vector<int>{53, 58, 47, 94, 29, 11, 33, 80, 66, 56}));

    Random::InitState(-7);
    EXPECT_EQ(draws(5, -50, 50), (std::vector<int>{-11, -15, -39, -12, -11}));
    EXPECT_FLOAT_EQ(Random::value(), 0.49366945f);
}

TEST(Random, SameSeedSameSequenceAndStateResumes) {
    Random::InitState(2024);
    std::vector<int> first = draws(50, 0, 1000);
    Random::InitState(2024);
    EXPECT_EQ(draws(50, 0, 1000), first);
    Random::InitState(2025);
    EXPECT_NE(draws(50, 0, 1000), first);

    Random::InitState(9);
    // Held by value, so the 20 draws that follow advance the generator but not this saved state.
    Random::State saved = Random::state();
    std::vector<int> ahead = draws(20, 0, 360);
    Random::setState(saved);
    EXPECT_EQ(draws(20, 0, 360), ahead);
}

TEST(Random, IntegerDrawsStayInTheirRangeAndReachEveryValue) {
    struct Case {
        int a, b;
    };
    const std::vector<Case> cases = {
        {3, 6}, {0, 1}, {1, 2}, {0, 360}, {-5, 5}, {-10, -3}, {INT_MIN, INT_MAX}};
    Random::InitState(7);
    for (const auto& c : cases) {
        // Widened before subtracting: INT_MAX - INT_MIN is 4294967295, which overflows int.
        const long long span = static_cast<long long>(c.b) - c.a;
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            int v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a) << "[" << c.a << ", " << c.b << ")";
            ASSERT_LT(v, c.b) << "[" << c.a << ", " << c.b << ")";
            // Coverage is checked for small spans only. Over 360 values, 20000 draws hit each
            // about 55 times, so a value never seen points to the generator, not to bad luck.
            if (span <= 360) {
                seen.insert(v);
            }
        }
        if (span <= 360) {
            // The upper bound is excluded, so the span is also the number of possible values: [3,
            // 6) yields 3, 4 and 5.
            EXPECT_EQ(static_cast<long long>(seen.size()), span) << "[" << c.a << ", " << c.b << ")";
        }
    }
    // An empty or reversed range gives its first bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 3), 7);
}

TEST(Random, IntegerDrawsAreUniformWithoutModuloBias) {
    Random::InitState(11);
    std::array<int, 10> counts{};
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        ++counts[static_cast<size_t>(Random::Range(0, 10))];
    }
    double chiSquare = 0;
    for (int c : counts) {
        // Each digit is expected 10000 times; a count of 10100 adds 100 * 100 / 10000 = 1 to the
        // sum.
        chiSquare += (c - n / 10.0) * (c - n / 10.0) / (n / 10.0);
    }
    EXPECT_LT(chiSquare, 27.9);  // 9 degrees of freedom, p = 0.001

    // A span of 3 * 2^30: reducing 32 random bits by modulo would put half the draws in its first third.
    const int a = INT_MIN;
    const int b = 1 << 30;
    ASSERT_EQ(static_cast<long long>(b) - a, 0xC0000000ll);
    int firstThird = 0;
    for (int i = 0; i < 30000; ++i) {
        // Modulo would fold the top 2^30 of the 2^32 inputs back onto this third and give 0.5, far
        // outside the 0.02 tolerance.
        if (static_cast<long long>(Random::Range(a, b)) - a < 0x40000000ll) {
            ++firstThird;
        }
    }
    EXPECT_NEAR(firstThird / 30000.0, 1.0 / 3.0, 0.02);
}

TEST(Random, FloatDrawsStayBetweenTheirBounds) {
    Random::InitState(3);
    struct Case {
        float a, b;
    };
    const float big = std::numeric_limits<float>::max();
    // Reversed float bounds still span the interval, unlike reversed integer bounds. The width of
    // {-big, big} overflows float to infinity, so a plain a + (b - a) * t would fail that case.
    const std::vector<Case> cases = {{30.0f, 90.0f}, {0.0f, 1.0f}, {-2.5f, 2.5f}, {5.0f, 1.0f}, {-big, big}};
    for (const auto& c : cases) {
        float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        double sum = 0;
        for (int i = 0; i < 5000; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        // The midpoint and width are computed in double, because the width of the largest case
        // does not fit in a float.
        EXPECT_NEAR(sum / 5000, (static_cast<double>(lo) + hi) / 2, (static_cast<double>(hi) - lo) * 0.02);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random::Range(1.0f, std::numeric_limits<float>::infinity()), 1.0f)
        << "non-finite: the first bound";
    for (int i = 0; i < 5000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, ScriptedAnswersReplaceTheGeneratorWhileInstalled) {
    LogCapture log;
    {
        // The script answers only while it is alive, so the end of this scope hands the draws back
        // to the generator.
        ScriptedRandom script;
        script.pushInts({4, 0, 9});
        // Floats queue apart from integers, and value() and the float Range take from the same
        // queue. 45 is returned as it stands, not scaled as a fraction of the range.
        script.pushFloats({0.25f, 45.0f});
        EXPECT_EQ(Random::Range(3, 6), 4);
        EXPECT_EQ(Random::Range(0, 3), 0);
        EXPECT_EQ(Random::Range(0, 3), 2) << "an answer past the range is clamped";
        EXPECT_EQ(Random::value(), 0.25f);
        EXPECT_EQ(Random::Range(30.0f, 90.0f), 45.0f);
        int dry = Random::Range(10, 12);
        EXPECT_TRUE(dry == 10 || dry == 11) << "the generator answers once the script is dry";
        // The call made after the script ran dry is recorded too.
        EXPECT_EQ(script.intRanges(), (std::vector<std::pair<int, int>>{{3, 6}, {0, 3}, {0, 3}, {10, 12}}));
    }
    log.stop();
    // One line in total: the clamped 9 is logged, running dry is not.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("scripted random answer 9 is outside [0, 3)"), std::string::npos)
        << log.lines[0];

    Random::InitState(12345);
    EXPECT_EQ(Random::Range(0, 100), 53) << "the generator is back once the script is gone";
}

}  // namespace
