/*
 * Turns floats, integers and minute/second pairs into text. The float paths answer NaN and the
 * infinities first, then work on plain digit strings that hold no point, tracking its place
 * separately as an integer length or an exponent. Fixed-place output expands the value to its
 * exact decimal digits and rounds that string once. General output starts from the shortest digits
 * that read back as the same float and goes to the exact expansion when those are too many.
 */
#include "engine/core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Every float is a multiple of 2^-149, so 149 fraction digits hold its exact value.
constexpr int kExactFractionDigits = 149;
constexpr int kGeneralDigits = 7;

struct ExactDecimal {
    bool negative = false;
    std::string integer;   // "0" when |v| < 1
    std::string fraction;  // kExactFractionDigits digits
};

// Finite values only.
ExactDecimal exact(float v) {
    // The largest float has 39 integer digits, so with the point and 149 fraction digits the text
    // needs 189 characters at most.
    char buf[64 + kExactFractionDigits];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, kExactFractionDigits);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t point = text.find('.');
    ExactDecimal d;
    // The digits come from the absolute value, so the sign is kept apart; signbit also catches
    // -0.0.
    d.negative = std::signbit(v);
    d.integer = std::string(text.substr(0, point));
    d.fraction = point == std::string_view::npos ? std::string() : std::string(text.substr(point + 1));
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the digit that follows. Because the
// digits are exact, "the next digit is 5 or more" is the whole test. True when the carry ran off the
// front (999 -> 1000): the caller's point then moves one place right.
bool roundDigits(std::string& digits, size_t keep) {
    bool up = keep < digits.size() && digits[keep] >= '5';
    // The deciding digit has to be read before this cut drops it. When keep is past the end, the
    // string is padded with zeros instead.
    digits.resize(keep, '0');
    if (!up) {
        return false;
    }
    // The carry runs left through nines: "1996" kept to 3 becomes "200", while "9996" runs off the
    // front and becomes "1000", one digit longer than asked.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

bool allZero(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

const char* special(float v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-Infinity" : "Infinity";
    }
    return nullptr;
}

std::string fixed(float v, int decimals, bool leadingZero) {
    if (const char* s = special(v)) {
        return s;
    }
    // A negative count acts as 0, and past 149 places a float has no more digits to show.
    size_t places = static_cast<size_t>(std::clamp(decimals, 0, kExactFractionDigits));
    ExactDecimal d = exact(v);
    std::string digits = d.integer + d.fraction;
    size_t intLength = d.integer.size();
    // 9.996 at 2 places keeps "999", rounds up to "1000", and the longer integer part splits it as
    // "10" and "00". For 0.996 the leading zero takes the carry: "099" becomes "100", giving 1.00.
    if (roundDigits(digits, intLength + places)) {
        ++intLength;
    }
    std::string integer = digits.substr(0, intLength);
    std::string fraction = digits.substr(intLength);
    size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? "0" : integer.substr(firstNonZero);

    std::string out;
    // The sign is chosen after rounding, so -0.001 at 2 places gives "0.00" and not "-0.00".
    if (d.negative && !allZero(digits)) {
        out += '-';
    }
    // Without a leading zero 0.5 prints as ".5", but with no fraction the "0" stays, or the result
    // would be empty.
    if (leadingZero || integer != "0" || fraction.empty()) {
        out += integer;
    }
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

// Significant digits (no leading or trailing zeros) and the decimal exponent of the first one.
struct Significand {
    std::string digits;
    int exponent = 0;
};

Significand shortest(float v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    Significand s;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            s.digits += c;
        }
    }
    // from_chars accepts a minus but not a plus, so the plus is stepped over: "1.25e+02" gives
    // digits "125" and exponent 2.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    s.exponent);
    return s;
}

Significand roundedExact(float v, size_t significant) {
    ExactDecimal d = exact(v);
    std::string digits = d.integer + d.fraction;
    size_t first = digits.find_first_not_of('0');
    Significand s;
    s.exponent = static_cast<int>(d.integer.size()) - static_cast<int>(first) - 1;
    s.digits = digits.substr(first);
    if (roundDigits(s.digits, significant)) {
        ++s.exponent;
    }
    return s;
}

}  // namespace

namespace Format {

std::string General(float v) {
    if (const char* s = special(v)) {
        return s;
    }
    if (v == 0.0f) {
        return "0";
    }
    Significand s = shortest(v);
    // Rounding the shortest digits would round a second time, so the exact ones are used. 16777216
    // has eight digits, becomes "1677722" with exponent 7, and prints as 1.677722E+07.
    if (s.digits.size() > static_cast<size_t>(kGeneralDigits)) {
        s = roundedExact(v, kGeneralDigits);
    }
    size_t last = s.digits.find_last_not_of('0');
    s.digits.resize(last + 1);

    std::string out = std::signbit(v) ? "-" : "";
    const int length = static_cast<int>(s.digits.size());
    // 1234567 (exponent 6) and 0.0001 (exponent -4) still print plainly; 10000000 becomes 1E+07
    // and 0.00001 becomes 1E-05.
    if (s.exponent >= kGeneralDigits || s.exponent < -4) {
        out += s.digits[0];
        if (length > 1) {
            out += '.';
            out.append(s.digits, 1);
        }
        out += s.exponent < 0 ? "E-" : "E+";
        out += ZeroPadded(std::abs(s.exponent), 2);
    } else if (s.exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-s.exponent - 1), '0');
        out += s.digits;
    } else if (length <= s.exponent + 1) {
        out += s.digits;
        // Trailing zeros were stripped above, so whole numbers get theirs back: 1200 is "12" with
        // exponent 3 and needs two.
        out.append(static_cast<size_t>(s.exponent + 1 - length), '0');
    } else {
        out.append(s.digits, 0, static_cast<size_t>(s.exponent + 1));
        out += '.';
        out.append(s.digits, static_cast<size_t>(s.exponent + 1));
    }
    return out;
}

std::string Fixed(float v, int decimals) {
    return fixed(v, decimals, true);
}

std::string FixedNoLeadingZero(float v, int decimals) {
    return fixed(v, decimals, false);
}

// Width counts digits and not the minus sign, so -5 at width 2 gives "-05". Longer numbers are not
// cut.
std::string ZeroPadded(long long v, int width) {
    // Through unsigned so that the most negative value has a magnitude too.
    unsigned long long magnitude =
        v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return v < 0 ? "-" + digits : digits;
}

std::string Clock(int minutes, int seconds) {
    return ZeroPadded(minutes, 2) + ":" + ZeroPadded(seconds, 2);
}

}  // namespace Format
