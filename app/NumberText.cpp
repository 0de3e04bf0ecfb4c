#include "app/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// Full-width forms U+FF01..U+FF5E are their ASCII characters; U+3000 is the full-width space.
std::string FoldFullWidth(const std::u16string& text) {
    std::string folded;
    folded.reserve(text.size());
    for (const char16_t c : text) {
        if (c < 0x80) {
            folded += static_cast<char>(c);
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            folded += static_cast<char>(c - 0xFEE0);
        } else if (c == 0x3000) {
            folded += ' ';
        } else {
            folded += '\x7F';  // any other character: part of no number
        }
    }
    return folded;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double TextToNumber(const std::u16string& text) {
    const std::string s = FoldFullWidth(text);
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;

    std::string number;  // the matched prefix, rewritten for strtod in the "C" locale
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) { number += s[i++]; ++digits; }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && IsDigit(s[i])) { number += s[i++]; ++digits; }
    }
    if (digits == 0) return 0.0;

    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) exponent += s[j++];
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

std::int32_t PollPeriodFromSeconds(double seconds) {
    const double milliseconds = std::trunc(seconds * 1000.0);
    // Beyond 64 bits, from ±2^63 on (or NaN), there is no meaningful period: 0 instead of an
    // overflowing conversion. -2^63 itself still fits.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(milliseconds >= -kTwoTo63 && milliseconds < kTwoTo63)) return 0;
    const auto wide = static_cast<std::int64_t>(milliseconds);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}
