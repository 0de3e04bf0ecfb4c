/*
 * Tests two path and message helpers against tables of cases. FoldersAlong should give every
 * prefix of a path that ends at a slash or backslash, shortest first, then the whole path ending
 * in a backslash. WithReason should add an error's text to a message only when that text is there.
 * Each table row becomes its own test case, named after its name field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/FileError.h"
#include "files/Files.h"

namespace {

struct FoldersCase {
    const char* name;
    const char16_t* path;
    std::vector<std::u16string> folders;
};

// GoogleTest calls this to print a failing parameter, so a failure shows the case's name and not
// its raw bytes.
void PrintTo(const FoldersCase& c, std::ostream* os) { *os << c.name; }

class FoldersAlongCases : public testing::TestWithParam<FoldersCase> {};

TEST_P(FoldersAlongCases, EveryPrefixShortestFirst) {
    // Every separator ends a prefix, as the network path shows: its two leading backslashes give
    // the prefixes "\" and "\\". A path that does not end in a separator gets a backslash added
    // even when its other separators are forward slashes. An empty path gives just "\".
    EXPECT_EQ(FoldersAlong(GetParam().path), GetParam().folders);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FoldersAlongCases,
    testing::Values(
        FoldersCase{"NoTrailingBackslash", u"D:\\shots\\2022", {u"D:\\", u"D:\\shots\\", u"D:\\shots\\2022\\"}},
        FoldersCase{"TrailingBackslash", u"D:\\shots\\2022\\", {u"D:\\", u"D:\\shots\\", u"D:\\shots\\2022\\"}},
        FoldersCase{"Empty", u"", {u"\\"}},
        FoldersCase{"NetworkPath", u"\\\\host\\share\\a",
                    {u"\\", u"\\\\", u"\\\\host\\", u"\\\\host\\share\\", u"\\\\host\\share\\a\\"}},
        FoldersCase{"DoubledBackslash", u"C:\\a\\\\b", {u"C:\\", u"C:\\a\\", u"C:\\a\\\\", u"C:\\a\\\\b\\"}},
        FoldersCase{"ChineseNames", u"D:\\截图\\新建", {u"D:\\", u"D:\\截图\\", u"D:\\截图\\新建\\"}},
        // 運's second GBK byte is 0x5C, the backslash: in UTF-16 it is one character.
        FoldersCase{"NameEndingInYun", u"D:\\好運", {u"D:\\", u"D:\\好運\\"}},
        FoldersCase{"ForwardSlashes", u"D:/shots/2022", {u"D:/", u"D:/shots/", u"D:/shots/2022\\"}},
        FoldersCase{"TrailingForwardSlash", u"D:/shots/", {u"D:/", u"D:/shots/"}},
        FoldersCase{"MixedSlashes", u"D:\\a/스크린샷\\b", {u"D:\\", u"D:\\a/", u"D:\\a/스크린샷\\", u"D:\\a/스크린샷\\b\\"}},
        FoldersCase{"Emoji", u"D:\\😀", {u"D:\\", u"D:\\😀\\"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReasonCase {
    const char* name;
    FileError error;
    const char16_t* text;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class WithReasonCases : public testing::TestWithParam<ReasonCase> {};

TEST_P(WithReasonCases, TheReasonIsASecondLineOnlyWhenThereIsOne) {
    // "NoError" and "CodeWithoutWords" both leave the message unchanged, so a non-zero code alone
    // does not add a line. Only non-empty text adds a newline and that text.
    EXPECT_EQ(WithReason(u"截图保存为 [ 1.png ] 失败!", GetParam().error), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, WithReasonCases,
    testing::Values(ReasonCase{"NoError", {}, u"截图保存为 [ 1.png ] 失败!"},
                    ReasonCase{"CodeWithoutWords", {5, u""}, u"截图保存为 [ 1.png ] 失败!"},
                    ReasonCase{"Reason", {112, u"磁盘空间不足。"}, u"截图保存为 [ 1.png ] 失败!\n磁盘空间不足。"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
