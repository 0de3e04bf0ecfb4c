#pragma once
#include <cstdint>
#include <string>

// Reads a setting as a number the way users type it on a Chinese system: full-width
// digits, signs and points (U+FF01..U+FF5E) and the full-width space count as their ASCII
// forms; then the longest leading decimal number is taken (sign, digits, optional point,
// optional exponent with e/E/d/D). No number at the start reads as 0.
double TextToNumber(const std::u16string& text);

// Seconds to the poll period: ×1000, truncated toward zero to 64 bits, low 32 bits kept.
std::int32_t PollPeriodFromSeconds(double seconds);
