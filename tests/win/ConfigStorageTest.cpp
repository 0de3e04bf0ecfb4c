// Win32ConfigStorage on real files in a fresh temporary folder, and ConfigStore saving through it.
#include "config/ConfigStore.h"
#include "platform/Win32ConfigStorage.h"
#include "tests/win/WinTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {

using namespace win_test;

// Bytes of every value, CR and LF among them, and long enough to need several writes.
std::string AllByteValues(size_t size) {
    // Within each aligned run of 256 bytes, i*7 reaches every byte value once because 7 is odd,
    // and the i/256 term shifts each run by one so that neighbouring runs differ: i = 1 gives 7,
    // and i = 256 gives 1793 & 0xFF = 1.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

class ConfigStorageTest : public testing::Test {
protected:
    // Every test builds its paths with In() inside this folder, so without it there is nothing to
    // test.
    void SetUp() override { ASSERT_TRUE(folder_.created()); }

    std::u16string In(const std::u16string& name) const { return folder_.path() + u"\\" + name; }

    ScratchFolder folder_;
    Win32ConfigStorage storage_;
};

TEST_F(ConfigStorageTest, ReplaceAllThenReadAllGivesSameBytes) {
    const std::u16string path = In(u"System.ini");
    // 3u << 20 is 3,145,728 bytes, or 12,288 runs of 256.
    const std::string bytes = AllByteValues(3u << 20);

    ASSERT_TRUE(storage_.ReplaceAll(path, bytes));
    EXPECT_TRUE(storage_.Exists(path));
    EXPECT_EQ(storage_.ReadAll(path), bytes);
    // The folder must hold only the target afterwards, so no temporary or extra file is left
    // beside it.
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});

    // A second, much shorter replacement must leave exactly the new bytes, with nothing of the 3
    // MB content remaining.
    ASSERT_TRUE(storage_.ReplaceAll(path, "[A]\r\nk=v"));
    // Read back through the test helper rather than through the storage, so this check does not
    // depend on ReadAll.
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=v");
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});
}

TEST_F(ConfigStorageTest, MissingFileIsEmptyAndAbsent) {
    EXPECT_FALSE(storage_.Exists(In(u"none.ini")));
    EXPECT_EQ(storage_.ReadAll(In(u"none.ini")), "");
}

TEST_F(ConfigStorageTest, ExistenceTakesNoPatternsAndKnowsDriveRoots) {
    WriteFileBytes(In(u"System.ini"), "[A]");
    // Exists takes * and ? literally, so names that would match System.ini as patterns count as
    // absent.
    EXPECT_FALSE(storage_.Exists(In(u"Sys*.ini")));
    EXPECT_FALSE(storage_.Exists(In(u"System.in?")));
    EXPECT_TRUE(storage_.Exists(u"C:\\"));
}

TEST_F(ConfigStorageTest, FolderExistsButReadsEmptyAndCannotBeReplaced) {
    const std::u16string sub = In(u"sub");
    ASSERT_TRUE(CreateDirectoryW(Wide(sub), nullptr));

    EXPECT_TRUE(storage_.Exists(sub));
    // A folder reads as "", the same as a missing file does.
    EXPECT_EQ(storage_.ReadAll(sub), "");
    // Replacing a folder fails, and the listing shows that no file was made beside it.
    EXPECT_FALSE(storage_.ReplaceAll(sub, "k=v"));
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"sub"});
}

TEST_F(ConfigStorageTest, MissingFolderFailsAndIsNotCreated) {
    // ReplaceAll creates no parent folders: the missing one stays missing and the scratch folder
    // stays empty.
    EXPECT_FALSE(storage_.ReplaceAll(In(u"none\\System.ini"), "k=v"));
    EXPECT_FALSE(storage_.Exists(In(u"none")));
    EXPECT_TRUE(NamesIn(folder_.path()).empty());
}

TEST_F(ConfigStorageTest, EmptyPathFails) {
    EXPECT_FALSE(storage_.ReplaceAll(u"", "k=v"));
}

TEST_F(ConfigStorageTest, ReadOnlyFileIsKept) {
    const std::u16string path = In(u"System.ini");
    WriteFileBytes(path, "[A]\r\nold=1");
    ASSERT_TRUE(SetFileAttributesW(Wide(path), FILE_ATTRIBUTE_READONLY));

    // The read-only attribute makes ReplaceAll fail, and both the old content and the lone name
    // remain.
    EXPECT_FALSE(storage_.ReplaceAll(path, "[A]\r\nnew=2"));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nold=1");
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});
}

// Another program holding the file open for writing: the read is refused, not torn, and the
// replacement fails with the old content intact.
TEST_F(ConfigStorageTest, FileOpenForWritingElsewhere) {
    const std::u16string path = In(u"System.ini");
    WriteFileBytes(path, "[A]\r\nold=1");
    // This handle grants both read and write sharing, so an empty ReadAll means the storage's own
    // open declines to share with a writer.
    HANDLE writer = CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);

    EXPECT_EQ(storage_.ReadAll(path), "");
    EXPECT_FALSE(storage_.ReplaceAll(path, "[A]\r\nnew=2"));
    // Closed before the check so that the helper can open the file.
    CloseHandle(writer);
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nold=1");
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});
}

TEST_F(ConfigStorageTest, KeepCopyCopiesOnceAndNeverOverwrites) {
    const std::u16string path = In(u"System.ini");
    WriteFileBytes(path, "first");
    // The second KeepCopy reports success yet leaves the first copy in place; a missing source or
    // a missing target folder gives false.
    EXPECT_TRUE(storage_.KeepCopy(path, In(u"System.ini.bak")));
    WriteFileBytes(path, "second");
    EXPECT_TRUE(storage_.KeepCopy(path, In(u"System.ini.bak")));
    EXPECT_EQ(ReadFileBytes(In(u"System.ini.bak")), "first");
    EXPECT_FALSE(storage_.KeepCopy(In(u"none.ini"), In(u"none.ini.bak")));
    EXPECT_FALSE(storage_.KeepCopy(path, In(u"none\\System.ini.bak")));
}

// The failure box is modal; here it is recorded instead of shown.
class RecordingConfigStorage : public Win32ConfigStorage {
public:
    void ShowWriteFailure(const std::u16string& text, const std::u16string& title) override {
        // Joining text and title with "|" lets one comparison check both.
        boxes.push_back(text + u"|" + title);
    }
    std::vector<std::u16string> boxes;
};

TEST_F(ConfigStorageTest, StoreSavesThroughRealFiles) {
    RecordingConfigStorage storage;
    ConfigStore store(storage);
    const std::u16string path = In(u"System.ini");
    // Loading a missing file returns false, yet values can still be written and saved to that
    // path.
    EXPECT_FALSE(store.Load(path));
    store.WriteValue("系统配置", "检测周期(秒)", "2");
    store.WriteValue("系统配置", "保存位置", "1");

    store.Save();
    // The key written second comes first; lines are separated by CRLF, with no line end after the
    // last one.
    EXPECT_EQ(ReadFileBytes(path), "[系统配置]\r\n保存位置=1\r\n检测周期(秒)=2");
    EXPECT_TRUE(store.Load(path));
    EXPECT_EQ(store.ReadValue("系统配置", "检测周期(秒)"), "2");

    // Saving into a missing folder reports exactly one failure through ShowWriteFailure and leaves
    // System.ini as the only name.
    store.Save(In(u"none\\System.ini"));
    ASSERT_EQ(storage.boxes.size(), 1u);
    EXPECT_EQ(storage.boxes[0], u"写到配置文件出时错: |信息：");
    EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::u16string>{u"System.ini"});
}

}  // namespace
