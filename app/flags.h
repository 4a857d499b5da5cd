#pragma once
// Checks for command-line values that CLI11's own validators let through.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace app {

// A finite number from lo to hi. CLI::Range compares, and every comparison with nan is false, so "nan"
// (and, for wide ranges, "inf") would pass it.
inline CLI::Validator FiniteRange(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](const std::string& text) -> std::string {
            double v = 0;
            if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v < lo || v > hi) {
                return "expected a number from " + CLI::detail::to_string(lo) + " to " +
                       CLI::detail::to_string(hi) + ", not \"" + text + "\"";
            }
            return {};
        },
        "NUMBER in [" + CLI::detail::to_string(lo) + " - " + CLI::detail::to_string(hi) + "]");
}

// Digits only, within 64 bits: a sign, a fraction or an overflow is refused here rather than wrapped or cut
// by the conversion.
inline CLI::Validator WholeNumber() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            std::uint64_t v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
                ec != std::errc() || ptr != end) {
                return "expected a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
            }
            return {};
        },
        "UINT64");
}

}  // namespace app
