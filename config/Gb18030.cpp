/*
 * Converts between GB18030 bytes and UTF-16 text in both directions. Decoding takes ASCII as is,
 * 0x80 as the euro sign, two-byte codes from kGbkDoubleByte, and four-byte codes through a linear
 * index that kFourByteRanges maps for the BMP, or a plain offset maps above it. A byte that starts
 * no valid sequence becomes U+DC00 + byte and marks the result inexact. Encoding turns exactly
 * those units back into their bytes, so such bytes survive a round trip; a unit with no code
 * becomes '?'.
 */
#include "config/Gb18030.h"

#include <array>
#include <cstdint>

#include "config/Gb18030Tables.h"

namespace {

constexpr char16_t kKeptByte = 0xDC00;  // + the byte, for a byte that starts no sequence
constexpr char32_t kEuro = 0x20AC;
constexpr std::uint32_t kBmpLinearEnd = 39420;           // 0x8431A439 is the last BMP code
constexpr std::uint32_t kSupplementaryLinear = 189000;  // linear index of 0x90308130, U+10000

bool IsTrail(std::uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool IsLead(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool IsDigit(std::uint8_t b) { return b >= 0x30 && b <= 0x39; }

// The two-byte code of each BMP unit in code page 936, 0 for none; built once from the table.
const std::array<std::uint16_t, 0x10000>& DoubleByteCodes() {
    // Built on the first call and kept; every later call returns the same array.
    static const std::array<std::uint16_t, 0x10000> codes = [] {
        std::array<std::uint16_t, 0x10000> built{};
        // Slot i stands for lead 0x81 + i / kGbkTrailCount and trail 0x40 + i % kGbkTrailCount,
        // the layout DecodeGb18030 indexes with; if two slots hold one code point, the later
        // slot's code is kept.
        for (int i = 0; i < kGbkLeadCount * kGbkTrailCount; ++i) {
            if (kGbkDoubleByte[i] != 0) {
                built[kGbkDoubleByte[i]] = static_cast<std::uint16_t>(((0x81 + i / kGbkTrailCount) << 8) |
                                                                      (0x40 + i % kGbkTrailCount));
            }
        }
        return built;
    }();
    return codes;
}

// The code point of a BMP linear index, 0 when GB18030 gives it none.
char32_t BmpFromLinear(std::uint32_t linear) {
    // The break assumes the ranges ascend by linear index: a linear below the next range's start
    // falls in a gap and gives 0.
    for (const FourByteRange& range : kFourByteRanges) {
        if (linear < range.linear) break;
        if (linear < static_cast<std::uint32_t>(range.linear + range.length)) return range.codePoint + (linear - range.linear);
    }
    return 0;
}

// The linear index of a BMP code point, or kBmpLinearEnd when it has no four-byte code (the
// runs hold no surrogates).
std::uint32_t LinearFromBmp(char32_t point) {
    // Likewise assumes the ranges ascend by code point.
    for (const FourByteRange& range : kFourByteRanges) {
        if (point < range.codePoint) break;
        if (point < static_cast<char32_t>(range.codePoint + range.length)) return range.linear + (point - range.codePoint);
    }
    return kBmpLinearEnd;
}

void AppendCodePoint(std::u16string& text, char32_t point) {
    if (point < 0x10000) {
        text += static_cast<char16_t>(point);
    } else {
        point -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (point >> 10));
        text += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    }
}

// Peels the digits of linear = ((b0-0x81)*10 + b1-0x30)*1260 + (b2-0x81)*10 + b3-0x30 from the
// last; linear 12 gives 81 30 82 32, and 189000 gives 90 30 81 30.
void AppendFourBytes(std::string& bytes, std::uint32_t linear) {
    const char b3 = static_cast<char>(0x30 + linear % 10);
    linear /= 10;
    const char b2 = static_cast<char>(0x81 + linear % 126);
    linear /= 126;
    const char b1 = static_cast<char>(0x30 + linear % 10);
    const char b0 = static_cast<char>(0x81 + linear / 10);
    bytes += {b0, b1, b2, b3};
}

// A point with a one- or two-byte code is refused in four-byte form, so each point decodes from
// only one spelling.
bool HasShorterCode(char32_t point) { return point < 0x80 || point == kEuro || DoubleByteCodes()[point] != 0; }

}  // namespace

Gb18030Decoded DecodeGb18030(std::string_view bytes) {
    Gb18030Decoded out;
    // Never regrown: each byte yields at most one unit, and a four-byte supplementary code yields
    // two.
    out.text.reserve(bytes.size());
    std::size_t i = 0;
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    while (i < bytes.size()) {
        const std::uint8_t b0 = byte(i);
        if (b0 < 0x80) {
            out.text += static_cast<char16_t>(b0);
            i += 1;
            continue;
        }
        if (b0 == 0x80) {
            out.text += static_cast<char16_t>(kEuro);
            i += 1;
            continue;
        }
        char32_t point = 0;
        std::size_t length = 1;
        // A digit second byte is never a trail, so the two-byte and four-byte tests cannot both
        // match; a zero table slot falls through to the kept byte.
        if (IsLead(b0) && i + 1 < bytes.size() && IsTrail(byte(i + 1))) {
            point = kGbkDoubleByte[(b0 - 0x81) * kGbkTrailCount + byte(i + 1) - 0x40];
            length = 2;
        } else if (IsLead(b0) && i + 3 < bytes.size() && IsDigit(byte(i + 1)) && IsLead(byte(i + 2)) &&
                   IsDigit(byte(i + 3))) {
            const std::uint32_t linear =
                ((b0 - 0x81u) * 10 + (byte(i + 1) - 0x30u)) * 1260 + (byte(i + 2) - 0x81u) * 10 + (byte(i + 3) - 0x30u);
            if (linear < kBmpLinearEnd) {
                point = BmpFromLinear(linear);
                if (point != 0 && HasShorterCode(point)) point = 0;
            } else if (linear >= kSupplementaryLinear && linear - kSupplementaryLinear < 0x100000) {
                point = 0x10000 + (linear - kSupplementaryLinear);
            }
            length = 4;
        }
        // Length is ignored here, so an invalid four-byte code gives up only its first byte.
        if (point == 0) {
            // Only the first byte is given up: the next one may start a valid sequence.
            out.text += static_cast<char16_t>(kKeptByte + b0);
            out.exact = false;
            i += 1;
            continue;
        }
        AppendCodePoint(out.text, point);
        i += length;
    }
    return out;
}

Gb18030Encoded EncodeGb18030(std::u16string_view text) {
    Gb18030Encoded out;
    // A first guess; four-byte codes may still grow the string.
    out.bytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out.bytes += static_cast<char>(unit);
        } else if (unit == kEuro) {
            out.bytes += static_cast<char>(0x80);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            const std::uint32_t point = 0x10000 + ((unit - 0xD800u) << 10) + (text[i + 1] - 0xDC00u);
            AppendFourBytes(out.bytes, kSupplementaryLinear + point - 0x10000);
            ++i;
        } else if (unit >= kKeptByte + 0x80 && unit <= kKeptByte + 0xFF) {
            out.bytes += static_cast<char>(unit - kKeptByte);
        } else if (const std::uint16_t code = DoubleByteCodes()[unit]; code != 0) {
            out.bytes += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        } else if (const std::uint32_t linear = LinearFromBmp(unit); linear < kBmpLinearEnd) {
            AppendFourBytes(out.bytes, linear);
        } else {
            out.bytes += '?';
            out.exact = false;
        }
    }
    return out;
}
