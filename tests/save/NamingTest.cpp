#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/FileHelper.h"
#include "save/TimestampName.h"

namespace {

struct NameCase {
    const char* name;
    LocalDateTime moment;
    const char16_t* stem;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class TimestampNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(TimestampNameCases, WritesSixUnpaddedFields) {
    EXPECT_EQ(MakeTimestampName(GetParam().moment), GetParam().stem);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, TimestampNameCases,
    testing::Values(NameCase{"Morning", {2022, 11, 24, 9, 5, 3}, u"20221124953"},
                    NameCase{"NewYearMidnight", {2023, 1, 1, 0, 0, 0}, u"202311000"},
                    NameCase{"LastSecondOfYear", {2023, 12, 31, 23, 59, 59}, u"20231231235959"},
                    NameCase{"AllSingleDigits", {2024, 3, 5, 7, 8, 9}, u"202435789"},
                    NameCase{"JanuaryEleventh", {2022, 1, 11, 1, 2, 3}, u"2022111123"},
                    NameCase{"NovemberFirstSameStem", {2022, 11, 1, 1, 2, 3}, u"2022111123"}),
    [](const auto& info) { return std::string(info.param.name); });

class RecordingFolderCreator : public FolderCreator {
public:
    void CreateFolder(const std::u16string& path) override { created.push_back(path); }
    std::vector<std::u16string> created;
};

struct FoldersCase {
    const char* name;
    const char16_t* path;
    std::vector<std::u16string> attempts;
};

void PrintTo(const FoldersCase& c, std::ostream* os) { *os << c.name; }

class MakeFoldersCases : public testing::TestWithParam<FoldersCase> {};

TEST_P(MakeFoldersCases, AttemptsEveryPrefixShortestFirst) {
    RecordingFolderCreator creator;
    const std::u16string path = GetParam().path;
    FileHelper(creator).MakeFolders(path);
    EXPECT_EQ(creator.created, GetParam().attempts);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MakeFoldersCases,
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

}  // namespace
