// The system's reason for a failed file operation, on the real file system: the code the call
// failed with and the system's own words for it, which the failure boxes show.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/ByteSink.h"
#include "picture/Picture.h"
#include "picture/PngEncoder.h"
#include "platform/ScopedHandle.h"
#include "platform/SystemError.h"
#include "platform/Win32Files.h"
#include "tests/win/WinTestSupport.h"

namespace {

using namespace win_test;

// FormatMessageW's own text for the code, as it comes: the reason must be all of it but the
// line end after it.
std::u16string RawSystemText(DWORD code) {
    // The buffer holds 1024 wide characters. FormatMessageW returns the count written without the
    // terminating null, or 0 on failure, so a code without text yields an empty string.
    wchar_t text[1024];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, DWORD(std::size(text)), nullptr);
    return TextOf(text, length);
}

void ExpectTheSystemsReason(const FileError& error, DWORD code) {
    EXPECT_EQ(error.code, code);
    const std::u16string raw = RawSystemText(code);
    // Asserted first, since back() below would be undefined on an empty reason.
    ASSERT_FALSE(error.reason.empty()) << "the system has words for " << code;
    // The reason must be a prefix of the system's text: if that text is a sentence followed by CR
    // LF, the reason is the sentence alone.
    EXPECT_EQ(raw.substr(0, error.reason.size()), error.reason);
    // Searching from the end of the reason, any character other than CR, LF or space means more
    // than the line end was cut; npos also covers a reason equal to the whole text.
    EXPECT_EQ(raw.find_first_not_of(u"\r\n ", error.reason.size()), std::u16string::npos) << "only the line end is cut";
    EXPECT_NE(error.reason.back(), u'\n');
    EXPECT_NE(error.reason.back(), u' ');
}

TEST(SystemError, NoErrorHasNoReason) {
    // Success gives code 0 and no reason at all.
    const FileError none = SystemError(ERROR_SUCCESS);
    EXPECT_EQ(none.code, 0u);
    EXPECT_EQ(none.reason, u"");
}

TEST(SystemError, ACodeTheSystemHasNoWordsForKeepsItsCodeOnly) {
    const FileError unknown = SystemError(0x2000FFFF);  // the bit for codes of applications
    EXPECT_EQ(unknown.code, 0x2000FFFFu);
    EXPECT_EQ(unknown.reason, u"");
}

TEST(SystemError, TheLastErrorIsTheSystemsWordsForIt) {
    // The last error is kept per thread, and LastSystemError() is evaluated as the argument before
    // ExpectTheSystemsReason runs, so nothing in between can change it.
    SetLastError(ERROR_ACCESS_DENIED);
    ExpectTheSystemsReason(LastSystemError(), ERROR_ACCESS_DENIED);
}

struct FailureCase {
    const char* name;
    // Prepares the scratch folder and fails there.
    std::function<FileStatus(Win32Files& files, const std::u16string& folder)> fail;
    DWORD code;
};

// Google Test finds this PrintTo by argument-dependent lookup and prints the case's name, instead
// of the struct's raw bytes, in test names and failure messages.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FileFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(FileFailures, GiveTheSystemsReason) {
    // Each case gets its own fresh folder, since several cases use the same System.ini name.
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.created());
    Win32Files files;
    const FileStatus status = GetParam().fail(files, scratch.path());
    EXPECT_FALSE(status);
    ExpectTheSystemsReason(status.error, GetParam().code);
    // Any name beginning with yx left in the folder afterwards counts as a writer's leftover
    // temporary file.
    for (const std::u16string& name : NamesIn(scratch.path())) {
        EXPECT_NE(name.substr(0, 2), u"yx") << "a temporary file was left behind";
    }
}

const std::string kText = "[A]\r\nk=v";

INSTANTIATE_TEST_SUITE_P(
    Cases, FileFailures,
    testing::Values(
        FailureCase{"SettingsOverAFolder",
                    [](Win32Files& files, const std::u16string& folder) {
                        // A folder occupies the settings file's name.
                        CreateDirectoryW(Wide(folder + u"\\System.ini"), nullptr);
                        return files.ReplaceAll(folder + u"\\System.ini", BytesOf(kText));
                    },
                    ERROR_ACCESS_DENIED},
        FailureCase{"SettingsOverAReadOnlyFile",
                    [](Win32Files& files, const std::u16string& folder) {
                        WriteFileBytes(folder + u"\\System.ini", "old");
                        SetFileAttributesW(Wide(folder + u"\\System.ini"), FILE_ATTRIBUTE_READONLY);
                        return files.ReplaceAll(folder + u"\\System.ini", BytesOf(kText));
                    },
                    ERROR_ACCESS_DENIED},
        FailureCase{"SettingsInUseElsewhere",
                    [](Win32Files& files, const std::u16string& folder) {
                        WriteFileBytes(folder + u"\\System.ini", "old");
                        // Share mode 0 opens the file exclusively. The handle lives until the
                        // lambda returns, so it is held throughout ReplaceAll, and this case
                        // expects access denied.
                        ScopedHandle other(CreateFileW(Wide(folder + u"\\System.ini"), GENERIC_READ, 0, nullptr,
                                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
                        return files.ReplaceAll(folder + u"\\System.ini", BytesOf(kText));
                    },
                    ERROR_ACCESS_DENIED},
        FailureCase{"SettingsInAMissingFolder",
                    [](Win32Files& files, const std::u16string& folder) {
                        // ReplaceAll makes no missing parent folder, so the result is path not
                        // found.
                        return files.ReplaceAll(folder + u"\\none\\System.ini", BytesOf(kText));
                    },
                    ERROR_PATH_NOT_FOUND},
        FailureCase{"PictureOverAFolder",
                    [](Win32Files& files, const std::u16string& folder) {
                        CreateDirectoryW(Wide(folder + u"\\1.png"), nullptr);
                        // WriteNewFile takes only a name not yet in use, so a folder there gives
                        // already exists.
                        return files.WriteNewFile(folder + u"\\1.png", BytesOf(kText));
                    },
                    ERROR_ALREADY_EXISTS},
        FailureCase{"PictureUnderAFile",
                    [](Win32Files& files, const std::u16string& folder) {
                        WriteFileBytes(folder + u"\\not-a-folder", "x");
                        // A path that runs through an existing file gives path not found.
                        return files.WriteNewFile(folder + u"\\not-a-folder\\1.png", BytesOf(kText));
                    },
                    ERROR_PATH_NOT_FOUND},
        FailureCase{"FoldersUnderAFile",
                    [](Win32Files& files, const std::u16string& folder) {
                        WriteFileBytes(folder + u"\\not-a-folder", "x");
                        // MakeFolders meets a file where its first folder should go and reports
                        // already exists.
                        return files.MakeFolders(folder + u"\\not-a-folder\\a\\b");
                    },
                    ERROR_ALREADY_EXISTS}),
    [](const auto& info) { return std::string(info.param.name); });

// A full disk needs a small volume: YX_FULL_DISK names a folder on one of a few KB (as root,
// a "mount -t tmpfs -o size=64k" folder linked as a Wine drive, dosdevices/q: -> it).
std::u16string FullDiskFolder() {
    const char* folder = std::getenv("YX_FULL_DISK");
    // Each byte becomes one UTF-16 unit, so the folder name is read as ASCII; an unset variable
    // gives the empty string and the tests skip.
    return folder ? std::u16string(folder, folder + std::char_traits<char>::length(folder)) : std::u16string();
}

TEST(FullDisk, BothWritersGiveTheSystemsReasonAndLeaveNothing) {
    const std::u16string folder = FullDiskFolder();
    if (folder.empty()) GTEST_SKIP() << "YX_FULL_DISK names no small volume";
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(Wide(folder), &free, nullptr, nullptr));
    // Free space under 1 MiB guarantees that the write below exceeds it.
    ASSERT_LT(free.QuadPart, 1u << 20) << "the volume is larger than the test's write";
    // The size is free space plus 1 MiB: with 40,000 bytes free, the write is 1,088,576 bytes of
    // 0x5A.
    const std::vector<std::uint8_t> larger(std::size_t(free.QuadPart) + (1u << 20), 0x5A);
    // This listing is taken before both writes and compared after them, to show that neither left
    // a file.
    const std::vector<std::u16string> before = NamesIn(folder);

    Win32Files files;
    const FileStatus picture = files.WriteNewFile(folder + u"\\1.png", larger);
    EXPECT_FALSE(picture);
    ExpectTheSystemsReason(picture.error, ERROR_DISK_FULL);
    const FileStatus settings = files.ReplaceAll(folder + u"\\System.ini", larger);
    EXPECT_FALSE(settings);
    ExpectTheSystemsReason(settings.error, ERROR_DISK_FULL);
    EXPECT_EQ(NamesIn(folder), before) << "no partial file";
}

// A picture encoded into its file as it is made: the full disk stops the encode at the piece it
// refused, and finishing gives the system's reason and leaves nothing.
TEST(FullDisk, AnEncodeIntoAFullDiskStopsAndLeavesNothing) {
    const std::u16string folder = FullDiskFolder();
    if (folder.empty()) GTEST_SKIP() << "YX_FULL_DISK names no small volume";
    const std::vector<std::u16string> before = NamesIn(folder);
    // Noise does not compress: many times the volume's few KB.
    const int side = 1024;
    // 1024 x 1024 pixels of 4 bytes each, 4,194,304 bytes in all.
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4);
    std::uint32_t seed = 12345;
    // Each byte takes one linear congruential step and keeps its top 8 bits; the fixed seed gives
    // the same noise on every run.
    for (std::uint8_t& byte : pixels) byte = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    Picture noise;
    noise.width = noise.height = side;
    noise.top = pixels.data();
    // Rows start at top and lie 4,096 bytes apart.
    noise.stride = side * 4;

    struct Counting : ByteSink {
        explicit Counting(NewFileWriter& file) : file(file) {}
        bool Append(const std::uint8_t* data, std::size_t size) override {
            // refused adds 1 for each call made after the refusal and 0 for each call before it.
            offeredAfterRefusal += refused;
            // Once refused is set, the short circuit skips file.Append, so nothing more reaches
            // the file.
            refused = refused || !file.Append({data, size});
            return !refused;
        }
        NewFileWriter& file;
        bool refused = false;
        int offeredAfterRefusal = 0;
    };
    Win32Files files;
    // The writer starts in the folder before its final name is known; Finish gives it that name.
    const std::unique_ptr<NewFileWriter> file = files.StartNewFile(folder);
    Counting sink(*file);
    // The sink's false return must end the encode with kWriteFailed.
    EXPECT_EQ(EncodePng(noise, sink, 2), EncodeResult::kWriteFailed);
    EXPECT_TRUE(sink.refused);
    EXPECT_EQ(sink.offeredAfterRefusal, 0) << "the encode went on after the disk was full";
    // Finishing after a refused append must fail with the disk-full reason and leave no file
    // behind.
    const FileStatus finished = file->Finish(folder + u"\\1.png");
    EXPECT_FALSE(finished);
    ExpectTheSystemsReason(finished.error, ERROR_DISK_FULL);
    EXPECT_EQ(NamesIn(folder), before) << "no partial or temporary file";
}

}  // namespace
