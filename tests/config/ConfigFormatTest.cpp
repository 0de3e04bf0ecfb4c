/*
 * Tests ParseConfigText, ConfigTextOf and FormatConfigText. Parsing splits on CR, LF or CRLF. A
 * line starting with '[' is a header named by the bytes after '[' except the last byte. Any other
 * line containing '=' splits at its first '='; remaining lines are skipped, and nothing is
 * trimmed. Entries before the first header get an empty section, and sectionNames lists every
 * header in order, repeats included. Formatting writes a header for each run of entries with the
 * same section and joins lines with CRLF, with no break at the end.
 */
#include "config/ConfigFormat.h"
#include "tests/config/PrintConfigEntry.h"
#include <gtest/gtest.h>

using Entries = std::vector<ConfigEntry>;
using Names = std::vector<std::string>;

namespace {

struct ParseCase {
    const char* name;
    std::string text;
    Entries entries;
    // Every header name in file order, including repeats and headers with no entries after them.
    Names sectionNames;
};

class ParseConfigTextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseConfigTextTest, ReadsLines) {
    const ParseCase& c = GetParam();
    const ParsedConfig parsed = ParseConfigText(c.text);
    EXPECT_EQ(parsed.entries, c.entries);
    EXPECT_EQ(parsed.sectionNames, c.sectionNames);
}

// A leading BOM makes the first line neither a header nor a '[' line, so "[A]" is skipped and x=1
// falls in the empty section; "[x" gives an empty name because its last byte is dropped.
INSTANTIATE_TEST_SUITE_P(Lines, ParseConfigTextTest, testing::Values(
    ParseCase{"EmptyAndCommentLinesIgnored", "[A]\r\nx=1\r\n\r\n;note\r\n[B]\r\ny=2=3",
              {{"A", "x", "1"}, {"B", "y", "2=3"}}, {"A", "B"}},
    ParseCase{"BlankLineInsideSection", "[A]\r\na=1\r\n\r\nb=2", {{"A", "a", "1"}, {"A", "b", "2"}}, {"A"}},
    ParseCase{"BlankLineBeforeFirstHeader", "\r\n[A]\r\na=1", {{"A", "a", "1"}}, {"A"}},
    ParseCase{"SemicolonIsNoComment", "[A]\r\n;x=1", {{"A", ";x", "1"}}, {"A"}},
    ParseCase{"LfEndsLines", "[A]\nx=1\ny=2\n", {{"A", "x", "1"}, {"A", "y", "2"}}, {"A"}},
    ParseCase{"CrEndsLines", "[A]\rx=1\ry=2\r", {{"A", "x", "1"}, {"A", "y", "2"}}, {"A"}},
    ParseCase{"MixedLineEnds", "[A]\r\nx=1\n[B]\ry=2\r\nz=3", {{"A", "x", "1"}, {"B", "y", "2"}, {"B", "z", "3"}},
              {"A", "B"}},
    ParseCase{"CrBeforeCrLfEndsAnEmptyLine", "a=1\r\r\nb=2", {{"", "a", "1"}, {"", "b", "2"}}, {}},
    ParseCase{"LfCrIsTwoBreaks", "[A]\n\rk=v", {{"A", "k", "v"}}, {"A"}},
    ParseCase{"HeaderLastByteBeforeLfDropped", "[AB\nk=v", {{"A", "k", "v"}}, {"A"}},
    ParseCase{"FinalCrLf", "[A]\r\nk=v\r\n", {{"A", "k", "v"}}, {"A"}},
    ParseCase{"GbkCharactersBesideLineEnds", "[\xCF\xB5]\n\xB1\xA3=\xB5\\\n", {{"\xCF\xB5", "\xB1\xA3", "\xB5\\"}},
              {"\xCF\xB5"}},
    ParseCase{"HeaderLastByteDroppedWhateverItIs", "[A] \r\nk=v", {{"A]", "k", "v"}}, {"A]"}},
    ParseCase{"HeaderWithoutBracket", "[ABC\r\nk=v", {{"AB", "k", "v"}}, {"AB"}},
    ParseCase{"OneByteHeader", "[\r\nk=v", {{"", "k", "v"}}, {""}},
    ParseCase{"TwoByteHeader", "[x\r\nk=v", {{"", "k", "v"}}, {""}},
    ParseCase{"EmptyBracketsHeader", "[A]\r\na=1\r\n[]\r\nk=v", {{"A", "a", "1"}, {"", "k", "v"}}, {"A", ""}},
    ParseCase{"HeaderWinsOverEquals", "[a=b]\r\nk=v", {{"a=b", "k", "v"}}, {"a=b"}},
    ParseCase{"NothingTrimmed", "[ A\t]\r\n k = v ", {{" A\t", " k ", " v "}}, {" A\t"}},
    ParseCase{"EmptyValue", "[A]\r\nk=", {{"A", "k", ""}}, {"A"}},
    ParseCase{"EmptyKey", "[A]\r\n=v", {{"A", "", "v"}}, {"A"}},
    ParseCase{"DuplicatesKeptInOrder", "[A]\r\nk=1\r\nk=2", {{"A", "k", "1"}, {"A", "k", "2"}}, {"A"}},
    ParseCase{"RepeatedSectionGivesTwoNames", "[A]\r\na=1\r\n[B]\r\nb=1\r\n[A]\r\ne=1",
              {{"A", "a", "1"}, {"B", "b", "1"}, {"A", "e", "1"}}, {"A", "B", "A"}},
    ParseCase{"HeaderWithoutEntriesKeptAsName", "[A]\r\n[B]\r\nb=1", {{"B", "b", "1"}}, {"A", "B"}},
    ParseCase{"KeysBeforeFirstHeader", "k=1\r\n[A]\r\nm=2", {{"", "k", "1"}, {"A", "m", "2"}}, {"A"}},
    ParseCase{"ByteOrderMarkHidesFirstHeader", "\xEF\xBB\xBF[A]\r\nx=1", {{"", "x", "1"}}, {}},
    ParseCase{"ByteOrderMarkBelongsToKey", "\xEF\xBB\xBFk=v", {{"", "\xEF\xBB\xBFk", "v"}}, {}},
    ParseCase{"OnlyIgnoredLines", "\r\n\r\nplain text", {}, {}},
    ParseCase{"EmptyText", "", {}, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ConfigTextOfTest, EndsAtFirstZeroByte) {
    using namespace std::string_view_literals;
    // The sv literals keep the embedded zeros, so the cut at the first zero is really tested; a
    // leading zero gives empty text.
    EXPECT_EQ(ConfigTextOf("a=1\0b=2\0"sv), "a=1");
    EXPECT_EQ(ConfigTextOf("\0a=1"sv), "");
    EXPECT_EQ(ConfigTextOf("a=1\r\n"sv), "a=1\r\n");
}

struct FormatCase {
    const char* name;
    Entries entries;
    std::string text;
};

class FormatConfigTextTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatConfigTextTest, WritesLines) {
    EXPECT_EQ(FormatConfigText(GetParam().entries), GetParam().text);
}

// An empty section is written as "[]", which parses back as the empty section, so such entries
// survive a round trip.
INSTANTIATE_TEST_SUITE_P(Lines, FormatConfigTextTest, testing::Values(
    FormatCase{"NoEntriesNoBytes", {}, ""},
    FormatCase{"HeaderPerRunNoFinalBreak", {{"A", "x", "1"}, {"B", "y", "2=3"}}, "[A]\r\nx=1\r\n[B]\r\ny=2=3"},
    FormatCase{"SectionMetTwiceGetsTwoHeaders", {{"A", "a", "1"}, {"B", "b", "1"}, {"A", "e", "1"}},
               "[A]\r\na=1\r\n[B]\r\nb=1\r\n[A]\r\ne=1"},
    FormatCase{"EmptySectionFirst", {{"", "k", "1"}, {"A", "m", "2"}}, "[]\r\nk=1\r\n[A]\r\nm=2"},
    FormatCase{"EmptySectionLater", {{"A", "a", "1"}, {"", "b", "2"}}, "[A]\r\na=1\r\n[]\r\nb=2"},
    FormatCase{"EmptyKeyAndValue", {{"A", "", "v"}, {"A", "k", ""}}, "[A]\r\n=v\r\nk="},
    FormatCase{"DuplicatesWritten", {{"A", "k", "1"}, {"A", "k", "2"}}, "[A]\r\nk=1\r\nk=2"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
