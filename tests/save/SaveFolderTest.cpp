/*
 * Checks that ResolveSaveFolder turns the folder text a user types into a full folder path, given
 * a pair of base folders. Each ResolveCase is run against the one fixed kBases, and the result is
 * compared with its expected folder. A separate test uses bases on a network share with an empty
 * second base.
 */
#include "save/SaveFolder.h"

#include <gtest/gtest.h>

namespace {

struct ResolveCase {
    const char* name;
    std::u16string typed;
    std::u16string folder;
};

// Lets gtest print only the case's name in failure messages, rather than the raw contents of its
// u16string fields.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }

// Relative text resolves against the first base ("rel\\dir" gives C:\Tools\yx\rel\dir). Empty text
// gives the second base with its trailing backslash dropped.
const SaveFolderBases kBases{u"C:\\Tools\\yx", u"C:\\Users\\me\\Documents\\"};

class ResolveSaveFolderTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveSaveFolderTest, GivesTheFullPath) {
    EXPECT_EQ(ResolveSaveFolder(GetParam().typed, kBases), GetParam().folder);
}

// The name lambda makes each case's name its test name, so names must be unique identifiers. For
// example, "D:\\shots\\\\" loses only one trailing backslash, and "..\\" four times from
// C:\Tools\yx stops at C:.
INSTANTIATE_TEST_SUITE_P(Texts, ResolveSaveFolderTest, testing::Values(
    ResolveCase{"EmptyIsTheDocumentsFolder", u"", u"C:\\Users\\me\\Documents"},
    ResolveCase{"LoneBackslashIsEmpty", u"\\", u"C:\\Users\\me\\Documents"},
    ResolveCase{"Absolute", u"D:\\shots", u"D:\\shots"},
    ResolveCase{"AbsoluteLosesOneTrailingBackslash", u"D:\\shots\\", u"D:\\shots"},
    ResolveCase{"SecondTrailingBackslashStays", u"D:\\shots\\\\", u"D:\\shots\\"},
    ResolveCase{"DriveRoot", u"D:\\", u"D:"},
    ResolveCase{"ForwardSlashes", u"D:/shots/2024/", u"D:\\shots\\2024"},
    ResolveCase{"Relative", u"rel\\dir", u"C:\\Tools\\yx\\rel\\dir"},
    ResolveCase{"RelativeWithTrailingBackslash", u"rel\\dir\\", u"C:\\Tools\\yx\\rel\\dir"},
    ResolveCase{"Dot", u".", u"C:\\Tools\\yx"},
    ResolveCase{"DotDotRelative", u"..\\shots", u"C:\\Tools\\shots"},
    ResolveCase{"DotDotInsideAbsolute", u"D:\\a\\.\\b\\..\\c", u"D:\\a\\c"},
    ResolveCase{"DotDotStopsAtTheDrive", u"..\\..\\..\\..\\up", u"C:\\up"},
    ResolveCase{"RootedOnTheProgramsDrive", u"\\shots", u"C:\\shots"},
    ResolveCase{"OtherDriveRelative", u"D:shots", u"D:\\shots"},
    ResolveCase{"ProgramDriveRelative", u"c:shots", u"C:\\Tools\\yx\\shots"},
    ResolveCase{"Unc", u"\\\\server\\share\\shots\\", u"\\\\server\\share\\shots"},
    ResolveCase{"UncShareRoot", u"\\\\server\\share\\", u"\\\\server\\share"},
    ResolveCase{"DotDotStopsAtTheShare", u"\\\\server\\share\\a\\..\\..\\b", u"\\\\server\\share\\b"},
    ResolveCase{"ExtendedPathUntouched", u"\\\\?\\D:\\a\\..\\b\\", u"\\\\?\\D:\\a\\..\\b"},
    ResolveCase{"ChineseAndKoreanNames", u"D:\\截图\\스크린샷\\好運\\", u"D:\\截图\\스크린샷\\好運"}),
    [](const testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

// With an empty second base, empty text falls back to the first base. "C:shots", on a drive the
// share base does not name, becomes that drive's root plus the name.
TEST(ResolveSaveFolder, RelativeOnAShareAndEmptyWithoutDocuments) {
    const SaveFolderBases onShare{u"\\\\server\\tools\\yx", u""};
    EXPECT_EQ(ResolveSaveFolder(u"", onShare), u"\\\\server\\tools\\yx");
    EXPECT_EQ(ResolveSaveFolder(u"rel", onShare), u"\\\\server\\tools\\yx\\rel");
    // A rooted path keeps the base's share root, \\server\tools, just as "\\shots" kept drive C:
    // with kBases.
    EXPECT_EQ(ResolveSaveFolder(u"\\rooted", onShare), u"\\\\server\\tools\\rooted");
    EXPECT_EQ(ResolveSaveFolder(u"C:shots", onShare), u"C:\\shots");
}

}  // namespace
