#pragma once
// Every number the player sees goes through here, so the same value always reads the same way.
//
// Rounding is decimal rounding of the float's exact binary value, half away from zero: 0.125f shows as
// "0.13", while 1.005f (really 1.00499999523...) shows as "1.00". A result that rounds to zero never
// carries a minus sign ("0.00", not "-0.00"). NaN and the infinities read "NaN", "Infinity",
// "-Infinity". The decimal separator is always '.'.

#include <string>

namespace Format {

// General format (a float's plain ToString): the shortest decimal that reads back as the same float
// when that needs at most 7 significant digits ("12", "37.5", "0.1"); otherwise the exact value rounded
// to 7 significant digits ("0.9" for 0.3f + 0.6f, "1.234568E+07"). No trailing zeros. Exponent form
// ("1E+07", "1.5E-05") when the decimal exponent is 7 or more, or -5 or less, the usual switch of a
// 7-digit general format.
std::string General(float v);

// Fixed point with `decimals` digits after the point: "F0" is Fixed(v, 0), "0.00" is Fixed(v, 2).
// At least one digit before the point. `decimals` is clamped to [0, 149]; a float has no digits beyond.
std::string Fixed(float v, int decimals);

// As Fixed, but a zero integer part is left out: ".00" is FixedNoLeadingZero(v, 2), so 0.5 reads
// ".50", -0.5 "-.50" and 12.5 "12.50". With no decimals a zero still reads "0".
std::string FixedNoLeadingZero(float v, int decimals);

// The integer with at least `width` digits, zero-padded after the sign: "00" of 5 is "05", of -5 "-05".
std::string ZeroPadded(long long v, int width);

// The clock "{0:00}:{1:00}": "01:05", "00:10"; wider numbers keep all their digits ("60:05").
std::string Clock(int minutes, int seconds);

}  // namespace Format
