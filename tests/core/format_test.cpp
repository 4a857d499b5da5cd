#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct FloatCase {
    float value;
    const char* expected;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Format, GeneralIsShortestWithAtMostSevenDigits) {
    const std::vector<FloatCase> cases = {
        // What the HUD, the sell screen and the counters show.
        {12.0f, "12"},
        {50.0f, "50"},
        {37.5f, "37.5"},
        {100.0f, "100"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1234567.0f, "1234567"},
        // More than 7 digits needed to read back: the exact value rounded to 7, trailing zeros dropped.
        {0.3f + 0.6f, "0.9"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {12345678.0f, "1.234568E+07"},
        // Exactly halfway at the 7th digit: away from zero, not to even.
        {12345625.0f, "1.234563E+07"},
        {16777215.0f, "1.677722E+07"},
        {9999999.0f, "9999999"},
        // Exponent form from 1E+07 up and from 1E-05 down.
        {10000000.0f, "1E+07"},
        {8.6e9f, "8.6E+09"},
        {0.0001f, "0.0001"},
        {0.00012f, "0.00012"},
        {0.00001f, "1E-05"},
        {-1.5e-5f, "-1.5E-05"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        // Zero of either sign, and the values that are not numbers.
        {0.0f, "0"},
        {-0.0f, "0"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::General(c.value), c.expected) << "value " << c.value;
    }
}

TEST(Format, GeneralReadsBackAsTheSameFloatWhenSevenDigitsSuffice) {
    for (float v : {0.1f, 0.7f, 3.14159f, 37.5f, 1e-3f, 123456.7f, -98.76f}) {
        EXPECT_EQ(std::stof(Format::General(v)), v) << Format::General(v);
    }
}

TEST(Format, FixedRoundsTheExactValueHalfAwayFromZero) {
    struct Case {
        float value;
        int decimals;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // "F0": the counters and the settings percentages.
        {1000.0f, 0, "1000"},
        {8.3f, 0, "8"},
        {2.5f, 0, "3"},
        {0.5f, 0, "1"},
        {-0.5f, 0, "-1"},
        {-2.5f, 0, "-3"},
        {0.49999997f, 0, "0"},  // just under a half, where adding 0.5 and truncating gives 1
        {-0.4f, 0, "0"},
        {1e10f, 0, "10000000000"},
        // "0.00": the standings.
        {20.0f, 2, "20.00"},
        {100.0f / 3.0f, 2, "33.33"},
        {0.0f, 2, "0.00"},
        {-0.0f, 2, "0.00"},
        {0.125f, 2, "0.13"},
        {-0.125f, 2, "-0.13"},
        {1.005f, 2, "1.00"},   // really 1.00499999...
        {2.675f, 2, "2.67"},   // really 2.67499995...
        {9.995f, 2, "9.99"},   // really 9.99499988...
        {9.996f, 2, "10.00"},  // carry into a new integer digit
        {99.999f, 2, "100.00"},
        {-0.001f, 2, "0.00"},
        {-1.5f, 2, "-1.50"},
        {1.5f, 4, "1.5000"},
        {kNaN, 2, "NaN"},
        {-kInf, 0, "-Infinity"},
        // Out-of-range decimal counts are clamped rather than trusted.
        {1.25f, -3, "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::Fixed(c.value, c.decimals), c.expected)
            << "value " << c.value << ", " << c.decimals;
    }
    EXPECT_EQ(Format::Fixed(std::numeric_limits<float>::max(), 0), "340282346638528859811704183484516925440");
    EXPECT_EQ(Format::Fixed(0.1f, 1000).size(), 2u + 149u);
}

TEST(Format, SettingsPercentagesCycleAsTheMenuStepsThem) {
    // The sound button adds 0.166 per press and snaps to 1 from 0.99 up, all in float arithmetic.
    const std::vector<const char*> expected = {"17", "33", "50", "66", "83", "100", "0", "17"};
    float v = 0.0f;
    for (const char* label : expected) {
        if (v < 1.0f) {
            v += 0.166f;
            if (v >= 0.99f) {
                v = 1.0f;
            }
        } else {
            v = 0.0f;
        }
        EXPECT_EQ(Format::Fixed(v * 100.0f, 0), label) << "v " << v;
    }
}

TEST(Format, FixedNoLeadingZeroDropsAZeroIntegerPart) {
    const std::vector<FloatCase> cases = {
        {0.5f, ".50"},    {12.5f, "12.50"}, {2.5f, "2.50"},   {0.0f, ".00"},      {0.004f, ".00"},
        {-0.004f, ".00"}, {-0.5f, "-.50"},  {0.996f, "1.00"}, {-12.5f, "-12.50"}, {1000.0f, "1000.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::FixedNoLeadingZero(c.value, 2), c.expected) << "value " << c.value;
    }
    EXPECT_EQ(Format::FixedNoLeadingZero(0.2f, 0), "0");
}

TEST(Format, ClockPadsToTwoDigitsAndKeepsWiderNumbers) {
    struct Case {
        int minutes, seconds;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {1, 14, "01:14"}, {0, 10, "00:10"},   {0, 0, "00:00"},   {1, 5, "01:05"},
        {60, 5, "60:05"}, {123, 0, "123:00"}, {0, -1, "00:-01"}, {-1, -5, "-01:-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::Clock(c.minutes, c.seconds), c.expected);
    }
    EXPECT_EQ(Format::ZeroPadded(std::numeric_limits<long long>::min(), 2), "-9223372036854775808");
    EXPECT_EQ(Format::ZeroPadded(7, 3), "007");
}

}  // namespace
