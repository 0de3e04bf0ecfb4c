/*
 * Tests the GB18030 codec pair: EncodeGb18030 turns UTF-16 text into bytes and DecodeGb18030 turns
 * bytes into text, each reporting whether the conversion was exact. Fixed tables pin down chosen
 * characters, and exhaustive loops cover every two-byte code and every four-byte code below the
 * supplementary planes. A seeded random loop then mixes both directions. Bytes that form no
 * character decode to a code unit that encodes back to the same byte, so any byte string survives
 * a decode-encode round trip. Characters with no code encode as '?' and clear the exact flag.
 */
#include "config/Gb18030.h"
#include "config/Gb18030Tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// Texts and their bytes, both ways: what code page 936 holds keeps its bytes, the rest of
// Unicode gets GB18030's four-byte codes.
struct CodeCase {
    const char* name;
    std::u16string text;
    std::string bytes;
};

const CodeCase kCodeCases[] = {
    {"Ascii", u"D:\\shots 1.png", "D:\\shots 1.png"},
    {"Empty", u"", ""},
    {"Chinese", u"映匣截图", "\xD3\xB3\xCF\xBB\xBD\xD8\xCD\xBC"},
    {"SettingsSection", u"系统配置", "\xCF\xB5\xCD\xB3\xC5\xE4\xD6\xC3"},
    // Trail byte 0x5C, the backslash: 運 誠 功's neighbours in the table.
    {"TrailByteBackslash", u"好運誠\\", "\xBA\xC3\xDF\x5C\xD5\x5C\x5C"},
    {"EuroIsCodePage936s", u"€", "\x80"},
    {"UserDefinedAreaFirst", u"\uE000", "\xAA\xA1"},
    {"PrivateUseOnAFreeCode", u"\uE76C", "\xA2\xE3"},
    {"Korean", u"스크린샷", "\x83\x32\x9D\x31\x83\x35\x83\x39\x83\x30\xB3\x39\x83\x31\xF0\x32"},
    {"FirstFourByteCode", u"\u0080", "\x81\x30\x81\x30"},
    {"LastBmpCode", u"\uFFFF", "\x84\x31\xA4\x39"},
    {"FirstSupplementary", u"\U00010000", "\x90\x30\x81\x30"},
    {"Emoji", u"😀", "\x94\x39\xFC\x36"},
    {"LastCodePoint", u"\U0010FFFF", "\xE3\x32\x9A\x35"},
};

class Gb18030Codes : public testing::TestWithParam<CodeCase> {};

TEST_P(Gb18030Codes, EncodeAndDecodeEachOther) {
    const Gb18030Encoded encoded = EncodeGb18030(GetParam().text);
    EXPECT_EQ(encoded.bytes, GetParam().bytes);
    // exact is checked on both sides, so a row passes only if neither direction fell back.
    EXPECT_TRUE(encoded.exact);
    const Gb18030Decoded decoded = DecodeGb18030(GetParam().bytes);
    EXPECT_EQ(decoded.text, GetParam().text);
    EXPECT_TRUE(decoded.exact);
}

INSTANTIATE_TEST_SUITE_P(Table, Gb18030Codes, testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gb18030, EveryTwoByteCodeIsOneCharacterAndComesBack) {
    // Leads run from 0x81 to 0xFE and trails from 0x40 to 0xFE without 0x7F: 126 x 190 codes, the
    // count the next test checks against.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const Gb18030Decoded decoded = DecodeGb18030(bytes);
            // The hex pair streamed on failure names the code that failed.
            ASSERT_TRUE(decoded.exact) << std::hex << lead << trail;
            ASSERT_EQ(decoded.text.size(), 1u) << std::hex << lead << trail;
            ASSERT_EQ(EncodeGb18030(decoded.text).bytes, bytes) << std::hex << lead << trail;
        }
    }
}

// From the other side: as many characters encode to two bytes as there are two-byte codes
// (126 leads x 190 trails), so no character outside them takes one of their codes too.
TEST(Gb18030, ExactlyAsManyCharactersEncodeToTwoBytesAsThereAreCodes) {
    int twoByteCharacters = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Lone surrogate code units are not characters, so they are left out of the count.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const Gb18030Encoded encoded = EncodeGb18030(std::u16string(1, char16_t(c)));
        // A '?' fallback is one byte and inexact, so only real two-byte codes are counted.
        if (encoded.exact && encoded.bytes.size() == 2) ++twoByteCharacters;
    }
    EXPECT_EQ(twoByteCharacters, 126 * 190);
}

// Bytes that are no character keep their value in the text and come back unchanged.
struct InvalidCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

// The expected texts show each kept byte b as the code unit 0xDC00 + b, so 0xFF becomes U+DCFF;
// bytes that do form characters, such as the digits after a cut lead, decode as usual.
const InvalidCase kInvalidCases[] = {
    {"ByteFF", "a\xFF" "b", u"a\xDCFF" "b"},
    {"LeadAtTheEnd", "D:\\\x81", u"D:\\\xDC81"},
    {"LeadBeforeDel", "\x81\x7F", u"\xDC81\x7F"},
    {"LeadBeforeControl", "\xB0\x0A", u"\xDCB0\n"},
    {"CutFourByteCode", "\x81\x30\x81", u"\xDC81" "0\xDC81"},
    {"FourByteCodeBeyondTheBmpRuns", "\x84\x31\xA5\x30x", u"\xDC84" "1\xDCA5" "0x"},
    {"FourByteCodeBeyondU10FFFF", "\xE3\x32\x9A\x36", u"\xDCE3" "2\xDC9A" "6"},
    {"FourByteCodeBelowTheSupplementary", "\x85\x30\x81\x30", u"\xDC85" "0\xDC81" "0"},
    // U+E76C has the two-byte code A2E3; its four-byte code would not come back.
    {"LongerCodeOfATwoByteCharacter", "\x83\x36\xC7\x39", u"\xDC83" "6\xDCC7" "9"},
    {"ValidCharacterAfterAnInvalidByte", "\xFF\xD3\xB3", u"\xDCFF映"},
};

class Gb18030Invalid : public testing::TestWithParam<InvalidCase> {};

TEST_P(Gb18030Invalid, KeepsTheBytesInTheText) {
    const Gb18030Decoded decoded = DecodeGb18030(GetParam().bytes);
    EXPECT_EQ(decoded.text, GetParam().text);
    EXPECT_FALSE(decoded.exact);
    // Even though decoding was not exact, encoding the decoded text must restore the original
    // bytes.
    EXPECT_EQ(EncodeGb18030(decoded.text).bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, Gb18030Invalid, testing::ValuesIn(kInvalidCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gb18030, CharactersWithoutACodeBecomeQuestionMarks) {
    struct Case { const char* name; std::u16string text; std::string bytes; };
    const Case cases[] = {
        {"GB18030's two-byte code where 936 has private use", u"a\u01F9b", "a?b"},
        {"ideographic description character", u"\u2FF0", "?"},
        {"lone high surrogate", u"\xD800x", "?x"},
        {"high surrogate at the end", u"x\xDBFF", "x?"},
        {"lone low surrogate outside the kept bytes", u"\xDC7F", "?"},
    };
    for (const Case& c : cases) {
        const Gb18030Encoded encoded = EncodeGb18030(c.text);
        EXPECT_EQ(encoded.bytes, c.bytes) << c.name;
        EXPECT_FALSE(encoded.exact) << c.name;
    }
}

TEST(Gb18030, EveryFourByteBmpCodeComesBack) {
    int characters = 0;
    // linear counts four-byte codes in order, with the last byte fastest: 10 values, then 126,
    // then 10, then the lead. For linear 12601 the bytes are 0x82 0x30 0x81 0x31.
    for (int linear = 0; linear < 39420; ++linear) {
        const std::string bytes{static_cast<char>(0x81 + linear / 12600), static_cast<char>(0x30 + linear / 1260 % 10),
                                static_cast<char>(0x81 + linear / 10 % 126), static_cast<char>(0x30 + linear % 10)};
        const Gb18030Decoded decoded = DecodeGb18030(bytes);
        ASSERT_EQ(EncodeGb18030(decoded.text).bytes, bytes) << linear;
        // A character with a two-byte code (some private-use ones) keeps that code instead.
        if (decoded.exact) {
            ASSERT_EQ(decoded.text.size(), 1u) << linear;
            ++characters;
        }
    }
    // More than 39000 of the 39420 codes must decode exactly to one character.
    EXPECT_GT(characters, 39000);
}

// Round trip over generated texts mixing every kind of character, and over random bytes.
TEST(Gb18030, GeneratedTextsAndBytesComeBack) {
    // A fixed seed makes every run generate the same texts and bytes, so any failure repeats.
    std::mt19937 random(936);
    auto pick = [&](char32_t low, char32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
    };
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        const int length = static_cast<int>(pick(0, 24));
        for (int i = 0; i < length; ++i) {
            char32_t point = 0;
            switch (pick(0, 4)) {
                case 0: point = pick(0x01, 0x7F); break;
                case 1: point = pick(0x4E00, 0x9FA5); break;   // CJK, two bytes
                case 2: point = pick(0xAC00, 0xD7A3); break;   // Hangul, four bytes
                case 3: point = pick(0x10000, 0x10FFFF); break;
                default: point = pick(0x80, 0xFFFF); break;
            }
            // Values from the surrogate range would become lone surrogates, which have no code, so
            // they are swapped for 'x'.
            if (point >= 0xD800 && point <= 0xDFFF) point = u'x';
            if (point < 0x10000) {
                text += static_cast<char16_t>(point);
            } else {
                // Supplementary points are split into a surrogate pair. For U+1F600, 0xF600 >> 10
                // is 0x3D, giving 0xD83D, and 0xF600 & 0x3FF is 0x200, giving 0xDE00.
                text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
            }
        }
        const Gb18030Encoded encoded = EncodeGb18030(text);
        if (!encoded.exact) continue;  // one of the few characters without a code
        const Gb18030Decoded decoded = DecodeGb18030(encoded.bytes);
        ASSERT_TRUE(decoded.exact);
        ASSERT_EQ(decoded.text, text);

        // Random bytes, 0 to 16 of them with any values: decoding may be inexact, yet encoding the
        // result must give back the same bytes.
        std::string bytes(pick(0, 16), '\0');
        for (char& b : bytes) b = static_cast<char>(pick(0, 255));
        ASSERT_EQ(EncodeGb18030(DecodeGb18030(bytes).text).bytes, bytes);
    }
}

}  // namespace
