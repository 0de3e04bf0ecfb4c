#include "app/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

std::string FoldFullWidth(const std::string& text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0x80 && i + 1 < text.size()) {
            const auto trail = static_cast<unsigned char>(text[i + 1]);
            if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
                folded += static_cast<char>(trail & 0x7F);
            } else if (lead == 0xA1 && trail == 0xA1) {
                folded += ' ';
            } else {
                folded += text.substr(i, 2);
            }
            ++i;  // a double-byte character never splits into an ASCII byte
        } else {
            folded += text[i];
        }
    }
    return folded;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double TextToNumber(const std::string& text) {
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
