// Image files, folder creation and the whole save cycle on the real file system and clipboard.
#include <gtest/gtest.h>

#include <algorithm>

#include "capture/FileHelper.h"
#include "capture/SaveCycle.h"
#include "platform/GdiplusEncoder.h"
#include "platform/LocalClock.h"
#include "platform/MessageOnlyWindow.h"
#include "platform/Win32CaptureClipboard.h"
#include "platform/Win32FolderCreator.h"
#include "platform/Win32ImageFiles.h"
#include "tests/capture/SaveFakes.h"
#include "tests/win/CaptureTestSupport.h"
#include "tests/win/WinTestSupport.h"

namespace {

using namespace capture_test;
using namespace win_test;

TEST(Win32ImageFiles, ExistsForFilesFoldersAndDriveRoots) {
    ScratchFolder scratch;
    WriteFileBytes(scratch.path() + u"\\a.png", "x");
    CreateDirectoryW(Wide(scratch.path() + u"\\sub"), nullptr);
    Win32ImageFiles files;
    EXPECT_TRUE(files.Exists(scratch.path()));
    EXPECT_TRUE(files.Exists(scratch.path() + u"\\a.png"));
    EXPECT_TRUE(files.Exists(scratch.path() + u"\\sub"));
    EXPECT_FALSE(files.Exists(scratch.path() + u"\\b.png"));
    EXPECT_FALSE(files.Exists(scratch.path() + u"\\missing\\a.png"));
    EXPECT_FALSE(files.Exists(scratch.path() + u"\\a*")) << "no patterns";
    EXPECT_TRUE(files.Exists(u"C:")) << "a save folder typed as C:\\ must not be asked for";
}

TEST(Win32ImageFiles, WritesTheWholeFileAndNothingElse) {
    ScratchFolder scratch;
    ImageBytes bytes(3 * 1024 * 1024 + 7);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 31 + 7);
    const std::u16string path = scratch.path() + u"\\20221124953.png";

    ASSERT_TRUE(Win32ImageFiles().WriteNewFile(path, bytes));
    EXPECT_EQ(ReadWholeFile(path), bytes);
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::u16string>{u"20221124953.png"});
}

TEST(Win32ImageFiles, NeverReplacesAnExistingFile) {
    ScratchFolder scratch;
    const std::u16string path = scratch.path() + u"\\20221124953.png";
    WriteFileBytes(path, "earlier screenshot");

    EXPECT_FALSE(Win32ImageFiles().WriteNewFile(path, ImageBytes(1000, 0xAB)));
    const ImageBytes kept = ReadWholeFile(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier screenshot");
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::u16string>{u"20221124953.png"}) << "no leftovers";
}

TEST(Win32ImageFiles, MissingFolderFailsWithoutCreatingAnything) {
    ScratchFolder scratch;
    EXPECT_FALSE(Win32ImageFiles().WriteNewFile(scratch.path() + u"\\missing\\1.png", ImageBytes(10, 1)));
    EXPECT_TRUE(NamesIn(scratch.path()).empty());
}

TEST(FileHelper, MakesEveryMissingFolderOfAPath) {
    ScratchFolder scratch;
    Win32FolderCreator creator;
    // 好運 ends in GBK's backslash byte; / separates folders as \ does.
    const std::u16string deep = scratch.path() + u"\\截图/好運\\스크린샷";
    FileHelper(creator).MakeFolders(deep);
    EXPECT_TRUE(GetFileAttributesW(Wide(deep)) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_NE(GetFileAttributesW(Wide(deep)), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(NamesIn(scratch.path() + u"\\截图"), std::vector<std::u16string>{u"好運"});
    FileHelper(creator).MakeFolders(deep + u"\\");  // all there already: nothing changes
    EXPECT_EQ(NamesIn(deep).size(), 0u);
}

// The cycle with every real part but the window and its message boxes.
TEST(SaveCycle, SavesTheClipboardPictureAndPutsItsPath) {
    ScratchFolder scratch;
    MessageOnlyWindow mainWindow;
    fakes::Log log;
    fakes::Window window(log);
    fakes::Prompts prompts(log);
    prompts.answerYes = true;
    window.folderText = scratch.path() + u"\\新建\\";
    Win32CaptureClipboard clipboard(mainWindow.get());
    Win32ImageFiles files;
    GdiplusEncoder encoder;
    Win32FolderCreator creator;
    FileHelper fileHelper(creator);
    LocalClock clock;
    WindowState state;
    SaveCycle cycle(clipboard, files, encoder, prompts, window, fileHelper, clock, state);

    const dib::Picture picture = dib::WiderPicture();
    for (int save = 1; save <= 2; ++save) {
        ASSERT_TRUE(PutDibOnClipboard(mainWindow.get(), dib::Pack(picture, dib::Bits(24))));
        ASSERT_TRUE(cycle.Run());
        const std::u16string path = ClipboardUnicodeText(mainWindow.get());
        ASSERT_EQ(path.rfind(scratch.path() + u"\\新建\\", 0), 0u);
        EXPECT_EQ(path.substr(path.size() - 4), u".png");
        EXPECT_EQ(PixelDifferences(Decode(ReadWholeFile(path)), picture), "");
        EXPECT_FALSE(cycle.Run()) << "the path replaced the picture";
    }
    EXPECT_EQ(state.saveCount, 2);
    EXPECT_EQ(NamesIn(scratch.path() + u"\\新建").size(), 2u);
}

}  // namespace
