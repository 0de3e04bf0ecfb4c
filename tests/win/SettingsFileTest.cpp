// Win32Files as System.ini uses it, on real files in a fresh temporary folder, and ConfigStore
// saving through it.
#include "config/ConfigStore.h"
#include "platform/Win32Files.h"
#include "tests/win/WinTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {

using namespace win_test;

// Bytes of every value, CR and LF among them, and long enough to need several writes.
std::string AllByteValues(size_t size) {
    // Values follow (i * 7 + i / 256) & 0xFF. Because 7 is odd, each 256-byte block holds every
    // byte value once, and i / 256 shifts each block by one; for example, i = 256 gives (1792 + 1)
    // & 0xFF = 1.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// Each test gets a new ScratchFolder, and SetUp stops the test if the folder could not be created.
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.created()); }

    std::u16string In(const std::u16string& name) const { return folder_.path() + u"\\" + name; }

    ScratchFolder folder_;
    Win32Files storage_;
};

TEST_F(SettingsFileTest, ReplaceAllThenReadAllGivesSameBytes) {
    const std::u16string path = In(u"System.ini");
    // 3u << 20 is 3 MiB.
    const std::string bytes = AllByteValues(3u << 20);

    ASSERT_TRUE(storage_.ReplaceAll(path, BytesOf(bytes)));
    EXPECT_TRUE(storage_.Exists(path));
    EXPECT_EQ(storage_.ReadAll(path), bytes);
    // Only the target name must remain in the folder, with no side files left by the replacement.
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});

    // A much shorter replacement must truncate the file, not leave the tail of the 3 MiB content.
    ASSERT_TRUE(storage_.ReplaceAll(path, BytesOf("[A]\r\nk=v")));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=v");
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});
}

TEST_F(SettingsFileTest, MissingFileIsEmptyAndAbsent) {
    EXPECT_FALSE(storage_.Exists(In(u"none.ini")));
    // A missing file reads as an empty string, the same as an empty file.
    EXPECT_EQ(storage_.ReadAll(In(u"none.ini")), "");
}

TEST_F(SettingsFileTest, ExistenceTakesNoPatternsAndKnowsDriveRoots) {
    WriteFileBytes(In(u"System.ini"), "[A]");
    // Wildcard characters are taken literally, so the names fail to match even though System.ini
    // exists.
    EXPECT_FALSE(storage_.Exists(In(u"Sys*.ini")));
    EXPECT_FALSE(storage_.Exists(In(u"System.in?")));
    EXPECT_TRUE(storage_.Exists(u"C:\\"));
}

TEST_F(SettingsFileTest, FolderExistsButReadsEmptyAndCannotBeReplaced) {
    const std::u16string sub = In(u"sub");
    ASSERT_TRUE(CreateDirectoryW(Wide(sub), nullptr));

    EXPECT_TRUE(storage_.Exists(sub));
    EXPECT_EQ(storage_.ReadAll(sub), "");
    EXPECT_FALSE(storage_.ReplaceAll(sub, BytesOf("k=v")));
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"sub"});
}

TEST_F(SettingsFileTest, MissingFolderFailsAndIsNotCreated) {
    // The parent folder is missing, so the write fails and does not create that folder.
    EXPECT_FALSE(storage_.ReplaceAll(In(u"none\\System.ini"), BytesOf("k=v")));
    EXPECT_FALSE(storage_.Exists(In(u"none")));
    EXPECT_TRUE(NamesIn(folder_.path()).empty());
}

TEST_F(SettingsFileTest, EmptyPathFails) {
    EXPECT_FALSE(storage_.ReplaceAll(u"", BytesOf("k=v")));
}

TEST_F(SettingsFileTest, ReadOnlyFileIsKept) {
    const std::u16string path = In(u"System.ini");
    WriteFileBytes(path, "[A]\r\nold=1");
    ASSERT_TRUE(SetFileAttributesW(Wide(path), FILE_ATTRIBUTE_READONLY));

    // The read-only attribute makes the replacement fail, and the old content and the single file
    // name must remain.
    EXPECT_FALSE(storage_.ReplaceAll(path, BytesOf("[A]\r\nnew=2")));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nold=1");
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});
}

// Another program holding the file open for writing: the read is refused, not torn, and the
// replacement fails with the old content intact.
TEST_F(SettingsFileTest, FileOpenForWritingElsewhere) {
    const std::u16string path = In(u"System.ini");
    WriteFileBytes(path, "[A]\r\nold=1");
    HANDLE writer = CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);

    // While another handle has write access, ReadAll returns empty instead of partial content.
    EXPECT_EQ(storage_.ReadAll(path), "");
    EXPECT_FALSE(storage_.ReplaceAll(path, BytesOf("[A]\r\nnew=2")));
    CloseHandle(writer);
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nold=1");
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});
}

TEST_F(SettingsFileTest, KeepCopyCopiesOnceAndNeverOverwrites) {
    const std::u16string path = In(u"System.ini");
    WriteFileBytes(path, "first");
    EXPECT_TRUE(storage_.KeepCopy(path, In(u"System.ini.bak")));
    WriteFileBytes(path, "second");
    EXPECT_TRUE(storage_.KeepCopy(path, In(u"System.ini.bak")));
    EXPECT_EQ(ReadFileBytes(In(u"System.ini.bak")), "first");
    // KeepCopy fails both when the source is missing and when the destination folder is missing.
    EXPECT_FALSE(storage_.KeepCopy(In(u"none.ini"), In(u"none.ini.bak")));
    EXPECT_FALSE(storage_.KeepCopy(path, In(u"none\\System.ini.bak")));
}

TEST_F(SettingsFileTest, StoreSavesThroughRealFiles) {
    ConfigStore store(storage_);
    const std::u16string path = In(u"System.ini");
    EXPECT_FALSE(store.Load(path));
    store.WriteValue("系统配置", "检测周期(秒)", "2");
    store.WriteValue("系统配置", "保存位置", "1");

    EXPECT_TRUE(store.Save());
    // Lines are joined by CRLF with no trailing line break, and 保存位置 comes first even though it
    // was written second, so writing order is not kept.
    EXPECT_EQ(ReadFileBytes(path), "[系统配置]\r\n保存位置=1\r\n检测周期(秒)=2");
    EXPECT_TRUE(store.Load(path));
    EXPECT_EQ(store.ReadValue("系统配置", "检测周期(秒)"), "2");

    // An explicit path into a missing folder fails with ERROR_PATH_NOT_FOUND and a non-empty
    // system message, and no file is created.
    const FileStatus saved = store.Save(In(u"none\\System.ini"));
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.error.code, ERROR_PATH_NOT_FOUND);
    EXPECT_NE(saved.error.reason, u"") << "the system's words for a missing folder";
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});
}

}  // namespace
