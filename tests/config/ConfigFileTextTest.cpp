/*
 * Tests DecodeConfigFile. Bytes without a BOM are kept as they are, cut at the first zero byte.
 * UTF-8 and UTF-16 files with a BOM are converted to the store's GB18030 text and the BOM is
 * dropped. needsBackup is set when the bytes are not plainly text: invalid or truncated sequences,
 * a zero byte with more data after it, lone surrogates, characters that come out as '?', an odd
 * UTF-16 length, or a UTF-32 BOM.
 */
#include "config/ConfigFileText.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

struct DecodeCase {
    const char* name;
    std::string file;
    std::string text;  // the store's text: GB18030 bytes
    // True when the file's bytes could not all be read as the text they claim to be, as the cases
    // below show.
    bool needsBackup;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeConfigFileTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeConfigFileTest, GivesTheStoresText) {
    const ConfigFileText decoded = DecodeConfigFile(GetParam().file);
    EXPECT_EQ(decoded.text, GetParam().text);
    EXPECT_EQ(decoded.needsBackup, GetParam().needsBackup);
}

// "[A]\r\nk=v" and its pieces in UTF-16.
const std::string kLeAsciiFile = "\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0v\0"s;
// The s suffix keeps the embedded zero bytes; a plain literal would end the string at the first
// zero.
const std::string kBeAsciiFile = "\xFE\xFF\0[\0A\0]\0\r\0\n\0k\0=\0v"s;

// Zeros only at the end are dropped without a backup, but a zero followed by more data also cuts
// the text short and sets needsBackup; an odd trailing UTF-16 byte is dropped and also sets it.
INSTANTIATE_TEST_SUITE_P(Files, DecodeConfigFileTest, testing::Values(
    // Without a BOM the bytes are the store's text as they stand.
    DecodeCase{"GbkCrLf", "[\xCF\xB5]\r\n\xB1\xA3=D:\\\xBD\xD8\xCD\xBC", "[\xCF\xB5]\r\n\xB1\xA3=D:\\\xBD\xD8\xCD\xBC", false},
    DecodeCase{"GbkLf", "[A]\nk=v\n", "[A]\nk=v\n", false},
    DecodeCase{"GbkCr", "[A]\rk=v", "[A]\rk=v", false},
    DecodeCase{"GbkWithFourByteCharacter", "k=\x81\x30\x81\x30\x82\x35\x8F\x33", "k=\x81\x30\x81\x30\x82\x35\x8F\x33", false},
    DecodeCase{"Cp936EuroSign", "k=\x80", "k=\x80", false},
    DecodeCase{"Empty", "", "", false},
    DecodeCase{"TrailingZerosOnly", "k=v\0\0"s, "k=v", false},
    // With a BOM: decoded, the BOM dropped.
    DecodeCase{"Utf8BomLf", "\xEF\xBB\xBF[A]\nk=v\n", "[A]\nk=v\n", false},
    DecodeCase{"Utf8BomAlone", "\xEF\xBB\xBF", "", false},
    DecodeCase{"Utf16LeBom", kLeAsciiFile, "[A]\r\nk=v", false},
    DecodeCase{"Utf16BeBom", kBeAsciiFile, "[A]\r\nk=v", false},
    DecodeCase{"Utf8BomChinese", "\xEF\xBB\xBF[系统配置]\n保存地址=D:\\截图",
               "[\xCF\xB5\xCD\xB3\xC5\xE4\xD6\xC3]\n\xB1\xA3\xB4\xE6\xB5\xD8\xD6\xB7=D:\\\xBD\xD8\xCD\xBC", false},
    DecodeCase{"Utf16LeChinese", "\xFF\xFE\x2D\x4E\x87\x65\x3D\x00\x4B\x90"s, "\xD6\xD0\xCE\xC4=\xDF\x5C", false},
    DecodeCase{"Utf16BeChinese", "\xFE\xFF\x4E\x2D\x65\x87\x00\x3D\x90\x4B"s, "\xD6\xD0\xCE\xC4=\xDF\x5C", false},
    DecodeCase{"Utf16SurrogatePairGivesFourBytes", "\xFF\xFEk\0=\0\x3D\xD8\x00\xDE"s, "k=\x94\x39\xFC\x36", false},
    DecodeCase{"Utf16LeEndsAtZeroUnit", "\xFF\xFEk\0=\0v\0\0\0"s, "k=v", false},
    // Not plainly text: read as well as it goes, and marked for a backup.
    DecodeCase{"BomLessUtf8", "[A]\r\nk=\xE4\xB8\xAD\xE6\x96\x87", "[A]\r\nk=\xE4\xB8\xAD\xE6\x96\x87", true},
    DecodeCase{"InvalidGbkByte", "[A]\r\nk=\xFF", "[A]\r\nk=\xFF", true},
    DecodeCase{"TruncatedGbkCharacter", "k=\xB1", "k=\xB1", true},
    DecodeCase{"TruncatedFourByteCharacter", "k=\x81\x30\x81", "k=\x81\x30\x81", true},
    DecodeCase{"ZeroByteWithMoreAfter", "k=v\0w=x"s, "k=v", true},
    DecodeCase{"Utf8BomWithGbkValue", "\xEF\xBB\xBFk=\xB1\xA3", "k=\xB1\xA3", true},
    DecodeCase{"Utf8BomZeroWithMoreAfter", "\xEF\xBB\xBFk=v\0w"s, "k=v", true},
    DecodeCase{"Utf16LoneSurrogateBecomesReplacement", "\xFF\xFEk\0=\0\x3D\xD8k\0"s, "k=\x84\x31\xA4\x37k", true},
    DecodeCase{"Utf8CharacterWithoutCode", "\xEF\xBB\xBFk=\xC7\xB9", "k=?", true},
    DecodeCase{"Utf16LeOddLength", kLeAsciiFile + "x", "[A]\r\nk=v", true},
    DecodeCase{"Utf16LeZeroUnitWithMoreAfter", "\xFF\xFEk\0\0\0w\0"s, "k", true},
    DecodeCase{"Utf32LeBom", "\xFF\xFE\0\0k\0\0\0"s, "", true}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

}  // namespace
