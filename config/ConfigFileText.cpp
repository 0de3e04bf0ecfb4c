#include "config/ConfigFileText.h"

#include <cstdint>

#include "config/ConfigFormat.h"
#include "config/Gb18030.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr char16_t kReplacement = 0xFFFD;

std::uint8_t Byte(std::string_view text, std::size_t i) { return static_cast<std::uint8_t>(text[i]); }

void AppendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
    } else {
        out += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    }
}

// The store's bytes for the text; a character GB18030 has no code for here makes it inexact.
ConfigFileText FromUnicode(const std::u16string& text, bool exact) {
    Gb18030Encoded encoded = EncodeGb18030(text);
    return {std::move(encoded.bytes), !exact || !encoded.exact};
}

// The UTF-8 sequence at i: its code point and length, or length 0 when it is invalid
// (a stray continuation byte, a truncated or overlong sequence, a surrogate, past U+10FFFF).
struct Utf8Sequence {
    char32_t codePoint;
    std::size_t length;
};

Utf8Sequence ReadUtf8(std::string_view text, std::size_t i) {
    const std::uint8_t lead = Byte(text, i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t codePoint;
    char32_t smallest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    if (i + length > text.size()) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t next = Byte(text, i + k);
        if ((next & 0xC0) != 0x80) return {0, 0};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {0, 0};
    return {codePoint, length};
}

// Valid UTF-8 with at least one character beyond ASCII: an editor's BOM-less UTF-8 rather than
// GBK (GBK text is seldom valid UTF-8, and the store's own files never are: "系统配置" is not).
bool LooksLikeUtf8(std::string_view text) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = ReadUtf8(text, i);
        if (sequence.length == 0) return false;
        beyondAscii = beyondAscii || sequence.length > 1;
        i += sequence.length;
    }
    return beyondAscii;
}

ConfigFileText FromUtf8(std::string_view text) {
    std::u16string unicode;
    bool exact = true;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = ReadUtf8(text, i);
        if (sequence.length == 0) {
            // Most likely a GBK value pasted into a UTF-8 file: the byte is kept as it is, as
            // U+DC00 + byte, which EncodeGb18030 turns back into that byte.
            unicode += static_cast<char16_t>(0xDC00 + Byte(text, i));
            exact = false;
            ++i;
            continue;
        }
        AppendUtf16(unicode, sequence.codePoint);
        i += sequence.length;
    }
    return FromUnicode(unicode, exact);
}

ConfigFileText FromUtf16(std::string_view units, bool bigEndian) {
    bool exact = units.size() % 2 == 0;
    const std::size_t count = units.size() / 2;
    auto unit = [&](std::size_t k) -> char16_t {
        const std::uint8_t first = Byte(units, 2 * k);
        const std::uint8_t second = Byte(units, 2 * k + 1);
        return static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    };
    std::u16string unicode;
    for (std::size_t k = 0; k < count; ++k) {
        const char16_t u = unit(k);
        if (u == 0) {
            // The text ends here, as at a zero byte in a GBK file.
            for (std::size_t rest = k + 1; rest < count; ++rest) exact = exact && unit(rest) == 0;
            break;
        }
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        if (high && k + 1 < count && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
            unicode += u;
            unicode += unit(++k);
        } else if (high || (u >= 0xDC00 && u <= 0xDFFF)) {
            unicode += kReplacement;  // a lone surrogate is no character
            exact = false;
        } else {
            unicode += u;
        }
    }
    return FromUnicode(unicode, exact);
}

bool MoreAfterFirstZero(std::string_view bytes, std::size_t textSize) {
    return textSize < bytes.size() && bytes.find_first_not_of('\0', textSize) != std::string_view::npos;
}

}  // namespace

ConfigFileText DecodeConfigFile(std::string_view fileBytes) {
    if (fileBytes.starts_with(kUtf16LeBom)) return FromUtf16(fileBytes.substr(kUtf16LeBom.size()), false);
    if (fileBytes.starts_with(kUtf16BeBom)) return FromUtf16(fileBytes.substr(kUtf16BeBom.size()), true);
    if (fileBytes.starts_with(kUtf8Bom)) {
        const std::string_view body = fileBytes.substr(kUtf8Bom.size());
        const std::string_view text = ConfigTextOf(body);
        ConfigFileText result = FromUtf8(text);
        result.needsBackup |= MoreAfterFirstZero(body, text.size());
        return result;
    }
    const std::string_view text = ConfigTextOf(fileBytes);
    return {std::string(text),
            MoreAfterFirstZero(fileBytes, text.size()) || !DecodeGb18030(text).exact || LooksLikeUtf8(text)};
}
