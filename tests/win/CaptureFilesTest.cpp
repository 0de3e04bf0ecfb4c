// Picture files, folder creation and the whole save cycle on the real file system and clipboard.
#include <gtest/gtest.h>

#include <algorithm>

#include "save/SaveStages.h"
#include "picture/PictureEncoder.h"
#include "platform/LocalClock.h"
#include "platform/LongPath.h"
#include "platform/Win32CaptureClipboard.h"
#include "platform/ScopedHandle.h"
#include "platform/TemporaryFile.h"
#include "platform/Win32Files.h"
#include "platform/Win32LongWork.h"
#include "tests/save/SaveFakes.h"
#include "tests/win/CaptureTestSupport.h"
#include "tests/win/WinTestSupport.h"
#include "tests/win/support/MessageOnlyWindow.h"

namespace {

using namespace capture_test;
using namespace win_test;

// Exists answers true for a file, a folder and a bare drive name, and false for a missing file, a
// file under a missing folder, and a wildcard that would match a.png if it were taken as a search
// pattern.
TEST(Win32Files, ExistsForFilesFoldersAndDriveRoots) {
    ScratchFolder scratch;
    WriteFileBytes(scratch.path() + u"\\a.png", "x");
    CreateDirectoryW(Wide(scratch.path() + u"\\sub"), nullptr);
    Win32Files files;
    EXPECT_TRUE(files.Exists(scratch.path()));
    EXPECT_TRUE(files.Exists(scratch.path() + u"\\a.png"));
    EXPECT_TRUE(files.Exists(scratch.path() + u"\\sub"));
    EXPECT_FALSE(files.Exists(scratch.path() + u"\\b.png"));
    EXPECT_FALSE(files.Exists(scratch.path() + u"\\missing\\a.png"));
    EXPECT_FALSE(files.Exists(scratch.path() + u"\\a*")) << "no patterns";
    EXPECT_TRUE(files.Exists(u"C:")) << "a save folder typed as C:\\ must not be asked for";
}

TEST(Win32Files, WritesTheWholeFileAndNothingElse) {
    ScratchFolder scratch;
    // The size is a few megabytes plus an odd 7 bytes, and each byte is i * 31 + 7 cut to 8 bits
    // (byte 9 is 286 - 256 = 30), so a chunk that is dropped, doubled or misplaced shows up as a
    // mismatch.
    ImageBytes bytes(3 * 1024 * 1024 + 7);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 31 + 7);
    const std::u16string path = scratch.path() + u"\\20221124953.png";

    ASSERT_TRUE(Win32Files().WriteNewFile(path, bytes));
    EXPECT_EQ(ReadFileBytes(path), std::string(bytes.begin(), bytes.end()));
    // Only the target name may be in the folder, so no temporary file is left beside it.
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::u16string>{u"20221124953.png"});
}

TEST(Win32Files, NeverReplacesAnExistingFile) {
    ScratchFolder scratch;
    const std::u16string path = scratch.path() + u"\\20221124953.png";
    WriteFileBytes(path, "earlier screenshot");

    // WriteNewFile refuses a taken name and returns false, and the earlier file keeps its content.
    EXPECT_FALSE(Win32Files().WriteNewFile(path, ImageBytes(1000, 0xAB)));
    EXPECT_EQ(ReadFileBytes(path), "earlier screenshot");
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::u16string>{u"20221124953.png"}) << "no leftovers";
}

TEST(Win32Files, MissingFolderFailsWithoutCreatingAnything) {
    ScratchFolder scratch;
    // WriteNewFile does not make the missing folder, so the scratch folder stays empty.
    EXPECT_FALSE(Win32Files().WriteNewFile(scratch.path() + u"\\missing\\1.png", ImageBytes(10, 1)));
    EXPECT_TRUE(NamesIn(scratch.path()).empty());
}

// A picture written while it is encoded sits under a temporary name until its last byte, so
// no partial file ever carries a picture's name; dropped or refused, it leaves nothing.
TEST(Win32Files, AFileWrittenInPiecesTakesItsNameOnlyWhenComplete) {
    ScratchFolder scratch;
    const std::u16string path = scratch.path() + u"\\20221124953.png";
    std::string expected;
    {
        // StartNewFile takes only the folder; the picture's name is given later, to Finish.
        std::unique_ptr<NewFileWriter> file = Win32Files().StartNewFile(scratch.path());
        for (int piece = 0; piece < 3; ++piece) {
            // Piece k holds 1 MiB + k bytes of 'a' + k, so expected ends up 3 MiB + 3 bytes long.
            const ImageBytes bytes(1024 * 1024 + piece, std::uint8_t('a' + piece));
            file->Append(bytes);
            expected.append(bytes.begin(), bytes.end());
            // After each Append there is exactly one entry, and it follows the temporary naming
            // rule.
            const std::vector<std::u16string> names = NamesIn(scratch.path());
            ASSERT_EQ(names.size(), 1u);
            EXPECT_TRUE(IsTemporaryFileName(names[0])) << "unfinished, the file has no picture's name";
        }
        ASSERT_TRUE(file->Finish(path));
        // The file read back below equals expected, so these 10 bytes never reach it.
        file->Append(ImageBytes(10, 9));  // a piece after the end goes nowhere
        EXPECT_FALSE(file->Finish(scratch.path() + u"\\again.png")) << "a file is finished once";
    }
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::u16string>{u"20221124953.png"});

    {
        // The writer is destroyed without Finish, and its temporary file must go with it.
        std::unique_ptr<NewFileWriter> dropped = Win32Files().StartNewFile(scratch.path());
        dropped->Append(ImageBytes(5000, 1));
    }
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::u16string>{u"20221124953.png"}) << "dropped: nothing left";

    // This writer stays alive to the end of the test, yet the check below finds no temporary file,
    // so the failed Finish has already removed it.
    std::unique_ptr<NewFileWriter> clash = Win32Files().StartNewFile(scratch.path());
    clash->Append(ImageBytes(5000, 2));
    EXPECT_FALSE(clash->Finish(path)) << "a taken name is never replaced";
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::u16string>{u"20221124953.png"});

    // StartNewFile on a missing folder still returns a writer, which is used unchecked; the
    // failure only shows at Finish.
    std::unique_ptr<NewFileWriter> nowhere = Win32Files().StartNewFile(scratch.path() + u"\\missing");
    nowhere->Append(ImageBytes(10, 1));
    const FileStatus refused = nowhere->Finish(scratch.path() + u"\\missing\\1.png");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error.code, std::uint32_t(ERROR_PATH_NOT_FOUND)) << "the reason is kept for the box";
}

TEST(TemporaryFiles, OnlyTheProgramsOwnNamesCount) {
    // Accepted: "yx", then one to four hex digits in either case, then ".tmp" in either case.
    for (const char16_t* name : {u"yx1.tmp", u"yx1F3A.tmp", u"YXc0de.TMP", u"yxffff.tmp"}) {
        EXPECT_TRUE(IsTemporaryFileName(name)) << testing::PrintToString(std::u16string(name));
    }
    // Rejected: no digits, five digits, a non-hex letter, text before "yx", anything after ".tmp",
    // a space, and a full-width digit.
    for (const char16_t* name : {u"yx.tmp", u"yx12345.tmp", u"yxG1.tmp", u"ayx1.tmp", u"yx1.tmp.png", u"yx1.tmpx",
                                 u"yx 1.tmp", u"notes.tmp", u"yx１.tmp"}) {
        EXPECT_FALSE(IsTemporaryFileName(name)) << testing::PrintToString(std::u16string(name));
    }
}

// A kill during a save leaves "yx????.tmp"; the next write into the folder removes it, but not
// a file of another name, a folder, or a temporary file another save still has open.
TEST(Win32Files, AWriteRemovesStaleTemporaryFilesThatNobodyHasOpen) {
    ScratchFolder scratch;
    // yx1A2B.tmp and yx7.TMP match the rule and are removed; yx12345.tmp has five digits and
    // notes.tmp another name, so both stay.
    for (const char16_t* name : {u"yx1A2B.tmp", u"yx7.TMP", u"yx12345.tmp", u"notes.tmp"}) {
        WriteFileBytes(scratch.path() + u"\\" + name, std::string(100000, 'x'));
    }
    // A folder with a temporary file's name must survive the cleanup.
    CreateDirectoryW(Wide(scratch.path() + u"\\yxAB.tmp"), nullptr);
    // The handle shares delete access, so a plain DeleteFileW would succeed on it; its survival
    // below shows that the cleanup does more than try a delete.
    ScopedHandle writing(CreateFileW(Wide(scratch.path() + u"\\yxC0DE.tmp"), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writing.valid());

    ASSERT_TRUE(Win32Files().WriteNewFile(scratch.path() + u"\\1.png", ImageBytes(10, 1)));
    std::vector<std::u16string> names = NamesIn(scratch.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"1.png", u"notes.tmp", u"yx12345.tmp", u"yxAB.tmp", u"yxC0DE.tmp"}));
}

// From CreateDirectoryW's limit on, a full path is passed with the prefix that lifts MAX_PATH
// (Wine needs none, so this rule is checked here rather than by a failing call).
TEST(LongPath, PrefixesFullPathsFromCreateDirectorysLimitOn) {
    // The tail is MAX_PATH - 15 = 245 characters, so "C:\" plus the tail is 248
    // (CreateDirectoryW's limit) and one character less is 247.
    const std::u16string tail(MAX_PATH - 12 - 3, u'd');
    EXPECT_EQ(LongPath(u"C:\\" + tail.substr(1)), u"C:\\" + tail.substr(1));
    EXPECT_EQ(LongPath(u"C:\\" + tail), u"\\\\?\\C:\\" + tail);
    EXPECT_EQ(LongPath(u"\\\\server\\share\\" + tail), u"\\\\?\\UNC\\server\\share\\" + tail);
    // A path that already has the prefix is returned unchanged.
    EXPECT_EQ(LongPath(u"\\\\?\\C:\\" + tail), u"\\\\?\\C:\\" + tail);
    EXPECT_EQ(LongPath(u"rel\\" + tail), u"rel\\" + tail) << "a relative path cannot take the prefix";
}

// Removes a folder tree at any depth (RemoveFolder stops at MAX_PATH on Windows).
void RemoveDeepFolder(const std::u16string& folder) {
    WIN32_FIND_DATAW found;
    // Each call goes through LongPath, so entries past MAX_PATH can still be listed and deleted.
    HANDLE search = FindFirstFileW(Wide(LongPath(folder + u"\\*")), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::u16string name = TextOf(found.cFileName);
            if (name == u"." || name == u"..") continue;
            // Subfolders are emptied first, because RemoveDirectoryW only removes an empty folder.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDeepFolder(folder + u"\\" + name);
            else DeleteFileW(Wide(LongPath(folder + u"\\" + name)));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(Wide(LongPath(folder)));
}

TEST(Win32Files, FoldersOfAnyDepthAreCreatedAndWrittenInto) {
    ScratchFolder scratch;
    const std::u16string top = scratch.path() + u"\\deep";
    // Two lengths lie under MAX_PATH (260) and three above it, around the 248 limit of
    // CreateDirectoryW.
    for (std::size_t length : {250u, 259u, 261u, 300u, 700u}) {
        std::u16string folder = top;
        while (folder.size() + 13 < length) folder.append(u"\\").append(10, u'd');
        folder += u'\\';
        folder.append(length - folder.size(), u'e');
        ASSERT_EQ(folder.size(), length);
        SCOPED_TRACE(length);

        Win32Files files;
        EXPECT_FALSE(files.Exists(folder));
        EXPECT_TRUE(files.MakeFolders(folder));
        EXPECT_TRUE(files.Exists(folder));
        // The file's name adds 16 characters, so even at 250 the file's path passes MAX_PATH.
        const std::u16string path = folder + u"\\20221124953.png";
        ASSERT_TRUE(files.WriteNewFile(path, ImageBytes(5000, 7)));
        EXPECT_TRUE(files.Exists(path));
        EXPECT_FALSE(files.WriteNewFile(path, ImageBytes(10, 1))) << "the name is taken";

        // The size must still be 5000, which shows the refused second write left the file alone.
        ScopedHandle file(CreateFileW(Wide(LongPath(path)), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size{};
        EXPECT_TRUE(file.valid() && GetFileSizeEx(file.get(), &size) && size.QuadPart == 5000);
        // The handle shares only reading, so it is closed before the tree is deleted; otherwise
        // deleting the file would fail.
        file.reset();
        RemoveDeepFolder(top);
    }
}

TEST(Win32Files, MakesEveryMissingFolderOfAPath) {
    ScratchFolder scratch;
    Win32Files files;
    // 好運 ends in GBK's backslash byte; / separates folders as \ does.
    const std::u16string deep = scratch.path() + u"\\截图/好運\\스크린샷";
    // All three levels are missing, and a single call makes them all.
    EXPECT_TRUE(files.MakeFolders(deep));
    EXPECT_TRUE(GetFileAttributesW(Wide(deep)) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_NE(GetFileAttributesW(Wide(deep)), INVALID_FILE_ATTRIBUTES);
    // Exactly one entry under 截图 shows that 好運 was made as one folder, not split at its last byte.
    EXPECT_EQ(NamesIn(scratch.path() + u"\\截图"), std::vector<std::u16string>{u"好運"});
    // A trailing separator is accepted, and a path that exists already counts as success.
    EXPECT_TRUE(files.MakeFolders(deep + u"\\")) << "all there already: nothing changes";
    EXPECT_EQ(NamesIn(deep).size(), 0u);
}

// One save, in stages, with every real part but the window and its message boxes: the jobs on
// the work's thread, each completion from this thread's message loop. True when it wrote a file.
bool SaveAndWait(SaveStages& stages, const SaveOptions& options, const StatusBoard& status) {
    // Success is judged by savedCount going up, not by ended, because a save can end without
    // writing.
    const int before = status.Now().savedCount;
    bool ended = false;
    // When Start refuses, nothing runs and the completion is never called.
    if (!stages.Start(options, [&] { ended = true; })) return false;
    const ULONGLONG until = GetTickCount64() + 30000;
    while (!ended && GetTickCount64() < until) {
        // The completions arrive as messages to this thread, so the loop waits up to 50 ms for
        // input and then dispatches everything queued, with a 30-second deadline overall.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    EXPECT_TRUE(ended) << "the save never ended";
    return status.Now().savedCount > before;
}

TEST(SaveStages, SavesTheClipboardPictureAndPutsItsPath) {
    ScratchFolder scratch;
    MessageOnlyWindow mainWindow;
    fakes::Log log;
    fakes::MainWindow window(log);
    fakes::Prompts boxes(log);
    // Every prompt is answered yes, so a question does not stop the save.
    boxes.answerYes = true;
    fakes::ProgramLog programLog;
    Win32CaptureClipboard clipboard(mainWindow.get());
    Win32Files files;
    PictureEncoder encoder;
    LocalClock clock;
    StatusBoard status;
    Win32LongWork work;
    // The folder 新建 does not exist yet, and the option gives it with a trailing backslash.
    SaveStages stages({clipboard, files, encoder, work, boxes, window, clock, status, programLog}, {scratch.path(), u""});
    const SaveOptions options{ImageFormat::Png, scratch.path() + u"\\新建\\"};

    const dib::Picture picture = dib::WiderPicture();
    for (int save = 1; save <= 2; ++save) {
        // A second round with the same picture must write a second file under a different name, as
        // the count of two files at the end checks.
        ASSERT_TRUE(PutDibOnClipboard(mainWindow.get(), dib::Pack(picture, dib::Bits(24))));
        ASSERT_TRUE(SaveAndWait(stages, options, status));
        const std::u16string path = ClipboardUnicodeText(mainWindow.get());
        // rfind with start 0 returning 0 means the path begins with the save folder.
        ASSERT_EQ(path.rfind(scratch.path() + u"\\新建\\", 0), 0u);
        EXPECT_EQ(path.substr(path.size() - 4), u".png");
        EXPECT_EQ(status.Now().lastSaved, path);
        const std::string file = ReadFileBytes(path);
        EXPECT_EQ(PixelDifferences(Decode(ImageBytes(file.begin(), file.end())), picture), "");
        // A successful save replaces the clipboard's picture with the path as text, so another
        // save at once has nothing to write.
        EXPECT_FALSE(SaveAndWait(stages, options, status)) << "the path replaced the picture";
    }
    EXPECT_EQ(status.Now().savedCount, 2);
    EXPECT_EQ(NamesIn(scratch.path() + u"\\新建").size(), 2u);
}

}  // namespace
