/*
 * Checks the names one copy of the program uses to find another copy started from the same folder.
 * The mutex name and the show-request message name come from the folder's file ID when one is
 * given, else from its path as NormalizedFolder spells it. The file also checks the Run value for
 * starting at logon, RunValueStarts, which tells whether a value starts this exe, and
 * StartsInTray, which finds the tray switch on a command line.
 */
#include "app/StartupIdentity.h"

#include <gtest/gtest.h>

namespace {

struct SameFolderCase {
    std::u16string a, b;
    bool same;
};

class InstanceKeyTest : public testing::TestWithParam<SameFolderCase> {};

TEST_P(InstanceKeyTest, OneKeyPerFolder) {
    const SameFolderCase& c = GetParam();
    EXPECT_EQ(InstanceMutexName(c.a, std::nullopt) == InstanceMutexName(c.b, std::nullopt), c.same);
    EXPECT_EQ(ShowRequestMessageName(c.a, std::nullopt) == ShowRequestMessageName(c.b, std::nullopt), c.same);
}

// Over 300 characters long, to show that length changes neither the name's size nor the
// comparison.
const std::u16string kLong = u"C:\\" + std::u16string(300, u'd') + u"\\映匣";

INSTANTIATE_TEST_SUITE_P(
    Table, InstanceKeyTest,
    testing::Values(SameFolderCase{u"C:\\Tools\\映匣", u"c:\\tools\\映匣", true},
                    SameFolderCase{u"C:\\Tools\\映匣", u"C:\\Tools\\映匣\\", true},
                    SameFolderCase{u"C:\\Tools\\映匣", u"C:/Tools/映匣/", true},
                    SameFolderCase{u"C:\\Tools\\映匣", u"\\\\?\\C:\\TOOLS\\映匣", true},
                    SameFolderCase{u"\\\\srv\\share\\yx", u"\\\\?\\UNC\\SRV\\share\\yx", true},
                    SameFolderCase{u"C:\\Ünïcode\\Проба", u"c:\\üNÏCODE\\пРОБА", true},
                    SameFolderCase{u"C:\\Zoo\\z", u"c:\\zOO\\Z", true},
                    // Latin Extended-A: pairs upper-first, except these two runs, lower-first
                    SameFolderCase{u"C:\\ĹĻĽĿŁŃŅŇ\\ŹŻŽ", u"c:\\ĺļľŀłńņň\\źżž", true},
                    SameFolderCase{u"C:\\Tools\\映匣", u"C:\\Tools\\映匣\\\\", true},
                    SameFolderCase{u"C:\\Tools\\映匣", u"D:\\Tools\\映匣", false},
                    SameFolderCase{u"C:\\Tools\\映匣", u"C:\\Tools\\映匣2", false},
                    SameFolderCase{u"C:\\Tools\\映", u"C:\\Tools\\匣", false},
                    SameFolderCase{kLong, kLong + u"\\", true},
                    SameFolderCase{kLong, kLong + u"x", false}));

// What the file system says the folder is decides, not how the path to it is spelled: a link
// or a junction to the folder is the folder.
TEST(InstanceKeyByFileId, TheFolderNotItsSpelling) {
    const FolderFileId tools{0x1234ABCD, 0x0001000000000123};
    const std::u16string folder = u"C:\\Tools\\映匣", link = u"D:\\link-to-tools";
    // Given an ID, the path does not count: a different path with the same ID gives the same
    // names.
    EXPECT_EQ(InstanceMutexName(folder, tools), InstanceMutexName(link, tools));
    EXPECT_EQ(ShowRequestMessageName(folder, tools), ShowRequestMessageName(link, tools));
    // Changing either part of the ID alone changes both names, so both parts go into the key.
    for (const FolderFileId other : {FolderFileId{0x1234ABCD, 0x124}, FolderFileId{0x1234ABCE, 0x0001000000000123}}) {
        EXPECT_NE(InstanceMutexName(folder, tools), InstanceMutexName(folder, other));
        EXPECT_NE(ShowRequestMessageName(folder, tools), ShowRequestMessageName(folder, other));
    }
}

TEST(InstanceKeyNames, AreShortAndInTheSessionNamespace) {
    // Run once without and once with a file ID.
    for (const std::optional<FolderFileId> id : {std::optional<FolderFileId>(), std::optional(FolderFileId{7, 9})}) {
        const std::u16string name = InstanceMutexName(kLong, id);
        EXPECT_TRUE(name.starts_with(u"Local\\yingxia-"));
        // The name is the prefix plus 16 characters whatever the path's length, and the mutex and
        // message names differ.
        EXPECT_EQ(name.size(), std::u16string(u"Local\\yingxia-").size() + 16);
        EXPECT_NE(name, ShowRequestMessageName(kLong, id));
    }
    // NormalizedFolder uppercases the path and drops the trailing backslash.
    EXPECT_EQ(NormalizedFolder(u"c:\\a\\"), u"C:\\A");
}

// Each letter becomes the uppercase of its pair, as the file system's own table has it.
TEST(InstanceKeyNames, FolderLettersTakeTheirUppercase) {
    EXPECT_EQ(NormalizedFolder(u"c:\\zĺň\\źž\\āś"), u"C:\\ZĹŇ\\ŹŽ\\ĀŚ");
}

struct RunValueCase {
    std::u16string value;
    bool startsThisExe;
};

class RunValueTest : public testing::TestWithParam<RunValueCase> {};

const std::u16string kExe = u"C:\\Program Files\\映匣\\yingxia.exe";

TEST_P(RunValueTest, StartsThisExe) { EXPECT_EQ(RunValueStarts(GetParam().value, kExe), GetParam().startsThisExe); }

// A value matches when its first path, quoted or not, names the exe in any letter case; arguments
// after it are ignored. An empty value or an empty pair of quotes gives false.
INSTANTIATE_TEST_SUITE_P(
    Table, RunValueTest,
    testing::Values(RunValueCase{u"\"C:\\Program Files\\映匣\\yingxia.exe\" /tray", true},
                    RunValueCase{u"\"c:\\program files\\映匣\\YINGXIA.EXE\"", true},
                    RunValueCase{u"C:\\Program Files\\映匣\\yingxia.exe /tray", true},
                    RunValueCase{u"\"D:\\portable\\yingxia.exe\" /tray", false},
                    RunValueCase{u"\"C:\\Program Files\\映匣\\yingxia2.exe\" /tray", false},
                    RunValueCase{u"", false}, RunValueCase{u"\"\"", false}));

// RunValueFor quotes the path, which can hold spaces, and adds /tray; RunValueStarts must accept
// its own output.
TEST(RunValue, IsTheQuotedPathAndTray) {
    EXPECT_EQ(RunValueFor(kExe), u"\"C:\\Program Files\\映匣\\yingxia.exe\" /tray");
    EXPECT_TRUE(RunValueStarts(RunValueFor(kExe), kExe));
}

// The switch is a whole argument led by / or -, in any case, anywhere on the line, quoted or not;
// tray without a lead and /trayx do not count.
TEST(CommandLine, TrayInAnyCase) {
    EXPECT_TRUE(StartsInTray(u"/tray"));
    EXPECT_TRUE(StartsInTray(u"  /TRAY"));
    EXPECT_TRUE(StartsInTray(u"-tray"));
    EXPECT_TRUE(StartsInTray(u"/x /Tray"));
    EXPECT_TRUE(StartsInTray(u"\"/tray\"")) << "quoted, as a shortcut may pass it";
    EXPECT_FALSE(StartsInTray(u""));
    EXPECT_FALSE(StartsInTray(u"/trayx"));
    EXPECT_FALSE(StartsInTray(u"tray"));
}

}  // namespace
