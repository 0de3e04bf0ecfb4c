/*
 * Tests two naming helpers. MakeTimestampName joins year, month, day, hour, minute and second
 * without any zero padding, so different moments can give the same stem. FileHelper::MakeFolders
 * asks a FolderCreator to create every backslash-terminated prefix of a path, shortest first; a
 * recording creator captures these requests without touching the disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/FileHelper.h"
#include "capture/TimestampName.h"

namespace {

struct NameCase {
    const char* name;
    LocalDateTime moment;
    const char* stem;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class TimestampNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(TimestampNameCases, WritesSixUnpaddedFields) {
    EXPECT_EQ(MakeTimestampName(GetParam().moment), GetParam().stem);
}

// JanuaryEleventh and NovemberFirstSameStem collide: 2022|1|11|1|2|3 and 2022|11|1|1|2|3 both give
// "2022111123".
INSTANTIATE_TEST_SUITE_P(
    Moments, TimestampNameCases,
    testing::Values(NameCase{"Morning", {2022, 11, 24, 9, 5, 3}, "20221124953"},
                    NameCase{"NewYearMidnight", {2023, 1, 1, 0, 0, 0}, "202311000"},
                    NameCase{"LastSecondOfYear", {2023, 12, 31, 23, 59, 59}, "20231231235959"},
                    NameCase{"AllSingleDigits", {2024, 3, 5, 7, 8, 9}, "202435789"},
                    NameCase{"JanuaryEleventh", {2022, 1, 11, 1, 2, 3}, "2022111123"},
                    NameCase{"NovemberFirstSameStem", {2022, 11, 1, 1, 2, 3}, "2022111123"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only records each path it is asked to create, in call order.
class RecordingFolderCreator : public FolderCreator {
public:
    void CreateFolder(const std::string& path) override { created.push_back(path); }
    std::vector<std::string> created;
};

struct FoldersCase {
    const char* name;
    const char* path;
    std::vector<std::string> attempts;
};

void PrintTo(const FoldersCase& c, std::ostream* os) { *os << c.name; }

class MakeFoldersCases : public testing::TestWithParam<FoldersCase> {};

TEST_P(MakeFoldersCases, AttemptsEveryPrefixShortestFirst) {
    RecordingFolderCreator creator;
    const std::string path = GetParam().path;
    FileHelper(creator).MakeFolders(path);
    EXPECT_EQ(creator.created, GetParam().attempts);
}

// A missing final backslash is added, and every backslash ends a prefix, including doubled ones
// and both leading backslashes of a network path; an empty path gives a single attempt, a lone
// backslash.
INSTANTIATE_TEST_SUITE_P(
    Paths, MakeFoldersCases,
    testing::Values(
        FoldersCase{"NoTrailingBackslash", "D:\\shots\\2022", {"D:\\", "D:\\shots\\", "D:\\shots\\2022\\"}},
        FoldersCase{"TrailingBackslash", "D:\\shots\\2022\\", {"D:\\", "D:\\shots\\", "D:\\shots\\2022\\"}},
        FoldersCase{"Empty", "", {"\\"}},
        FoldersCase{"NetworkPath", "\\\\host\\share\\a",
                    {"\\", "\\\\", "\\\\host\\", "\\\\host\\share\\", "\\\\host\\share\\a\\"}},
        FoldersCase{"DoubledBackslash", "C:\\a\\\\b", {"C:\\", "C:\\a\\", "C:\\a\\\\", "C:\\a\\\\b\\"}},
        FoldersCase{"ChineseNames", "D:\\截图\\新建", {"D:\\", "D:\\截图\\", "D:\\截图\\新建\\"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
