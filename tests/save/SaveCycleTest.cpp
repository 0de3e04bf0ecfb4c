/*
 * Runs save cycles against the fake world from SaveFakes. For each cycle it checks what SaveOnce
 * returns, the ordered log of what the user and the system saw, the files written, the clipboard
 * text afterwards and the program's one log line. The default world, as these expectations show,
 * holds a 2 x 1 bitmap, a folder text of D:\shots, PNG output and a moment whose stem is
 * 2022111123. In every cycle that reaches the encoder, the clipboard is opened, the preview shown,
 * the picture encoded and the clipboard closed, in that order. Only after that come the questions,
 * the mkdir lines, the writes and the boxes.
 */
#include "save/SaveStages.h"

#include <gtest/gtest.h>

#include "tests/save/SaveFakes.h"

namespace {

using fakes::Log;

// One cycle from a given set-up: what it returns and everything the user and system saw.
struct CycleCase {
    // setUp changes the default world before the cycle. saved is what SaveOnce must return. events
    // is the exact log, compared entry by entry and in order.
    const char* name;
    std::function<void(fakes::World&)> setUp;
    bool saved;
    Log events;
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

// The open, preview and closed entries begin every cycle that has a bitmap to save. title is the
// caption after " | " on every question and error box.
std::vector<CycleCase> CycleCases() {
    const std::u16string title = u"系统提示!!";
    const std::u16string open = u"clipboard opened";
    const std::u16string preview = u"preview 2x1";
    const std::u16string closed = u"clipboard closed";
    return {
        {"NoBitmap", [](fakes::World& w) { w.clipboard.bitmap.clear(); }, false, {}},
        {"NoBitmapClearsPreviewWhenAsked",
         [](fakes::World& w) { w.clipboard.bitmap.clear(); w.options.clearPreview = true; }, false,
         {u"preview cleared"}},
        {"TextOnClipboardIsNoBitmap", [](fakes::World& w) { w.clipboard.text = u"D:\\shots\\1.png"; }, false, {}},
        {"SavesPng", [](fakes::World&) {}, true,
         {open, preview, u"encode png", closed, u"write D:\\shots\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"put D:\\shots\\2022111123.png"}},
        {"SavesJpgWithNotice", [](fakes::World& w) { w.options.format = ImageFormat::Jpeg; w.options.saveNotice = true; }, true,
         {open, preview, u"encode jpg", closed, u"write D:\\shots\\2022111123.jpg", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"notice  [ 2022111123.jpg ] 保存成功! | D:\\shots", u"put D:\\shots\\2022111123.jpg"}},
        {"CountsOnFromEarlierSaves", [](fakes::World& w) {
             // The saved count is set to 41 and the log is then cleared, so events begin with the
             // cycle itself. The caption shows 42, the count once this save is done.
             w.status.Update([](ProgramStatus& status) { status.savedCount = 41; });
             w.log.clear();
         }, true,
         {open, preview, u"encode png", closed, u"write D:\\shots\\2022111123.png", u"caption 映匣 V 1.0 第 [ 42 ] 个.",
          u"put D:\\shots\\2022111123.png"}},
        {"FolderMissingAnswerNo", [](fakes::World& w) { w.options.folderText = u"D:\\new\\sub"; }, false,
         {open, preview, u"encode png", closed, u"ask [ D:\\new\\sub\\ ] 不存在,是否创建？ | " + title}},
        {"FolderMissingAnswerYes",
         [](fakes::World& w) { w.options.folderText = u"D:\\new\\sub"; w.prompts.answerYes = true; }, true,
         {open, preview, u"encode png", closed, u"ask [ D:\\new\\sub\\ ] 不存在,是否创建？ | " + title, u"mkdir D:\\",
          u"mkdir D:\\new\\", u"mkdir D:\\new\\sub\\", u"write D:\\new\\sub\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"put D:\\new\\sub\\2022111123.png"}},
        {"FolderCannotBeCreated",
         [](fakes::World& w) {
             // Here the answer is yes but no folder can be made. Each level is still tried with
             // mkdir, the write is attempted and fails, and the error box names the file, not the
             // folder.
             w.options.folderText = u"Q:\\x";
             w.prompts.answerYes = true;
             w.files.createSucceeds = false;
         },
         false,
         {open, preview, u"encode png", closed, u"ask [ Q:\\x\\ ] 不存在,是否创建？ | " + title, u"mkdir Q:\\",
          u"mkdir Q:\\x\\", u"write Q:\\x\\2022111123.png", u"error 截图保存为 [ 2022111123.png ] 失败! | " + title}},
        {"EncodeFailsJpg", [](fakes::World& w) { w.options.format = ImageFormat::Jpeg; w.encoder.result = EncodeResult::kFailed; }, false,
         {open, preview, u"encode jpg", closed, u"error 截图转换为 jpg 失败! | " + title}},
        {"EncodeFailsPng", [](fakes::World& w) { w.encoder.result = EncodeResult::kFailed; }, false,
         {open, preview, u"encode png", closed, u"error 截图转换为 png 失败! | " + title}},
        {"PictureTooLargeForPng", [](fakes::World& w) { w.encoder.result = EncodeResult::kTooLarge; }, false,
         {open, preview, u"encode png", closed, u"error 截图过大 [ 2 x 1 ],无法保存为 png! | " + title}},
        {"PictureTooLargeForJpg",
         [](fakes::World& w) { w.options.format = ImageFormat::Jpeg; w.encoder.result = EncodeResult::kTooLarge; }, false,
         {open, preview, u"encode jpg", closed, u"error 截图过大 [ 2 x 1 ],无法保存为 jpg! | " + title}},
        {"EncodeFailureComesAfterTheFolderQuestion",
         [](fakes::World& w) {
             // The log shows the encode running before the folder question. Its failure is still
             // shown only after the folders are made, and no write is tried.
             w.options.folderText = u"D:\\new";
             w.prompts.answerYes = true;
             w.encoder.result = EncodeResult::kFailed;
         },
         false,
         {open, preview, u"encode png", closed, u"ask [ D:\\new\\ ] 不存在,是否创建？ | " + title, u"mkdir D:\\",
          u"mkdir D:\\new\\", u"error 截图转换为 png 失败! | " + title}},
        {"WriteFails", [](fakes::World& w) { w.files.writeSucceeds = false; w.options.saveNotice = true; }, false,
         {open, preview, u"encode png", closed, u"write D:\\shots\\2022111123.png", u"error 截图保存为 [ 2022111123.png ] 失败! | " + title}},
        // The system's reason, when it gave one, is the box's second line; the first stays as it was.
        {"WriteFailsWithTheSystemsReason",
         [](fakes::World& w) { w.files.writeSucceeds = false; w.files.writeFailure = {112, u"磁盘空间不足。"}; }, false,
         {open, preview, u"encode png", closed, u"write D:\\shots\\2022111123.png",
          u"error 截图保存为 [ 2022111123.png ] 失败!\n磁盘空间不足。 | " + title}},
        {"WriteFailsWithACodeTheSystemHasNoWordsFor",
         [](fakes::World& w) { w.files.writeSucceeds = false; w.files.writeFailure = {0x20001, u""}; }, false,
         {open, preview, u"encode png", closed, u"write D:\\shots\\2022111123.png",
          u"error 截图保存为 [ 2022111123.png ] 失败! | " + title}},
        // A disk that fills while the file is written stops the encode at the refused piece; the
        // box gives the system's reason and nothing is left.
        {"DiskFillsWhileWriting",
         [](fakes::World& w) { w.files.takesPieces = 1; w.files.writeFailure = {112, u"磁盘空间不足。"}; }, false,
         {open, preview, u"encode png", closed, u"refused D:\\shots\\2022111123.png",
          u"error 截图保存为 [ 2022111123.png ] 失败!\n磁盘空间不足。 | " + title}},
        // The folder's own failure says more than the missing path the write then meets.
        {"FolderCannotBeCreatedGivesTheFoldersReason",
         [](fakes::World& w) {
             // Two reasons are on offer. The box shows the reason the folder could not be made,
             // and the path-not-found reason from the write is dropped.
             w.options.folderText = u"Q:\\x";
             w.prompts.answerYes = true;
             w.files.createSucceeds = false;
             w.files.createFailure = {5, u"拒绝访问。"};
             w.files.writeFailure = {3, u"系统找不到指定的路径。"};
         },
         false,
         {open, preview, u"encode png", closed, u"ask [ Q:\\x\\ ] 不存在,是否创建？ | " + title, u"mkdir Q:\\",
          u"mkdir Q:\\x\\", u"write Q:\\x\\2022111123.png", u"error 截图保存为 [ 2022111123.png ] 失败!\n拒绝访问。 | " + title}},
        {"TrailingBackslashMissingFolder",
         [](fakes::World& w) {
             // A text that already ends in a backslash is asked about with only that one
             // backslash. The notice shows the text as typed.
             w.options.folderText = u"D:\\new\\";
             w.prompts.answerYes = true;
             w.options.saveNotice = true;
         },
         true,
         {open, preview, u"encode png", closed, u"ask [ D:\\new\\ ] 不存在,是否创建？ | " + title, u"mkdir D:\\",
          u"mkdir D:\\new\\", u"write D:\\new\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"notice  [ 2022111123.png ] 保存成功! | D:\\new\\", u"put D:\\new\\2022111123.png"}},
        // The edit box's text is kept; everything the user and the clipboard see is a full path.
        {"EmptyFolderIsTheDocumentsFolder",
         [](fakes::World& w) {
             // An empty text saves to the documents folder. Adding that folder to the fake's
             // folders means no question is asked, and the notice shows the full path without a
             // trailing backslash.
             w.options.folderText = u"";
             w.files.folders.insert(u"C:\\Users\\me\\Documents");
             w.options.saveNotice = true;
         },
         true,
         {open, preview, u"encode png", closed, u"write C:\\Users\\me\\Documents\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"notice  [ 2022111123.png ] 保存成功! | C:\\Users\\me\\Documents",
          u"put C:\\Users\\me\\Documents\\2022111123.png"}},
        {"RelativeFolderIsUnderTheProgramsFolder",
         [](fakes::World& w) {
             // A relative text is resolved under C:\yx, with "rel\.." taken out. The question, the
             // mkdir lines, the notice and the put all use the resolved path with its trailing
             // backslash.
             w.options.folderText = u"rel\\..\\dir\\";
             w.prompts.answerYes = true;
             w.options.saveNotice = true;
         },
         true,
         {open, preview, u"encode png", closed, u"ask [ C:\\yx\\dir\\ ] 不存在,是否创建？ | " + title, u"mkdir C:\\",
          u"mkdir C:\\yx\\", u"mkdir C:\\yx\\dir\\", u"write C:\\yx\\dir\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"notice  [ 2022111123.png ] 保存成功! | C:\\yx\\dir\\", u"put C:\\yx\\dir\\2022111123.png"}},
        {"TwoTrailingBackslashesLoseOnlyOne",
         [](fakes::World& w) { w.options.folderText = u"D:\\shots\\\\"; w.options.saveNotice = true; }, false,
         {open, preview, u"encode png", closed, u"ask [ D:\\shots\\\\ ] 不存在,是否创建？ | " + title}},
        // 運 ends in the byte 0x5C in GBK; the rule takes off the one "\\" character after it.
        {"NameEndingInYunLosesOnlyTheBackslash",
         [](fakes::World& w) {
             // The folder is registered without its trailing backslash, so the text minus one "\"
             // is found. The path then joins that folder and the name with a single backslash.
             w.options.folderText = u"D:\\好運\\";
             w.files.folders.insert(u"D:\\好運");
         },
         true,
         {open, preview, u"encode png", closed, u"write D:\\好運\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"put D:\\好運\\2022111123.png"}},
        {"KoreanFolderCreated",
         [](fakes::World& w) {
             // Folders are made from the drive down, one level per mkdir, with Korean names as
             // with any other.
             w.options.folderText = u"D:\\스크린샷";
             w.prompts.answerYes = true;
         },
         true,
         {open, preview, u"encode png", closed, u"ask [ D:\\스크린샷\\ ] 不存在,是否创建？ | " + title, u"mkdir D:\\",
          u"mkdir D:\\스크린샷\\", u"write D:\\스크린샷\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"put D:\\스크린샷\\2022111123.png"}},
        {"TwoTrailingBackslashesSaved",
         [](fakes::World& w) {
             // Taking one backslash off "D:\shots\\" leaves "D:\shots\", and this case registers
             // exactly that folder, so no question is asked. Without it, as in
             // TwoTrailingBackslashesLoseOnlyOne, the text is asked about unchanged. The file
             // path, the notice and the put keep both typed backslashes.
             w.options.folderText = u"D:\\shots\\\\";
             w.files.folders.insert(u"D:\\shots\\");
             w.options.saveNotice = true;
         },
         true,
         {open, preview, u"encode png", closed, u"write D:\\shots\\\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.",
          u"notice  [ 2022111123.png ] 保存成功! | D:\\shots\\\\", u"put D:\\shots\\\\2022111123.png"}},
    };
}

class SaveCycleCases : public testing::TestWithParam<CycleCase> {};

TEST_P(SaveCycleCases, ShowsAndSavesExactlyThis) {
    fakes::World w;
    // The bitmap is taken before setUp because some set-ups clear it, and the written size is
    // checked against the one the world started with.
    const ImageBytes bitmap = w.clipboard.bitmap;
    GetParam().setUp(w);
    // This text is taken after setUp, so a failed cycle must leave the clipboard exactly as the
    // set-up left it, text included.
    const std::u16string clipboardText = w.clipboard.text;

    EXPECT_EQ(w.SaveOnce(), GetParam().saved);
    EXPECT_EQ(w.log, GetParam().events);
    // The fake counts pieces it refused. More than one would mean the encoder kept writing after
    // the first refusal.
    EXPECT_LE(w.files.refusedPieces, 1) << "the encode went on after its file took no more";

    if (GetParam().saved) {
        ASSERT_EQ(w.files.written.size(), 1u);
        const auto& [path, bytes] = *w.files.written.begin();
        EXPECT_EQ(w.clipboard.text, path);
        // The fake encoder's output is one byte longer than its input, a 'P' in front, as the
        // same-second test shows. So this size check tells that output apart from the raw bitmap.
        EXPECT_EQ(bytes.size(), bitmap.size() + 1) << "the encoder's output is what gets written";
        EXPECT_EQ(w.window.preview, fakes::AsPreviewed(bitmap));
    } else {
        EXPECT_TRUE(w.files.written.empty());
        EXPECT_EQ(w.clipboard.text, clipboardText) << "the clipboard keeps what it held";
        // A failed cycle adds nothing to the saved count.
        EXPECT_EQ(w.Saved(), 0);
    }
}

// ValuesIn takes the vector built by CycleCases, whose set-up lambdas capture nothing.
INSTANTIATE_TEST_SUITE_P(Cycles, SaveCycleCases, testing::ValuesIn(CycleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture goes into its file while it is encoded when the folder is there; a failed encode
// leaves no file behind; a missing folder is asked for first, so then the file waits in memory.
TEST(SaveCycle, ThePictureGoesIntoItsFileWhileItIsEncoded) {
    // started lists the folders in which a file was opened during the encode. dropped counts files
    // begun but not finished. file is the one file expected, empty when none is written.
    const struct {
        const char* name;
        std::function<void(fakes::World&)> setUp;
        std::vector<std::u16string> started;
        int dropped;
        std::u16string file;
        int pieces;  // of the file written, 0 when written in one go
    } cases[] = {
        {"FolderThere", [](fakes::World&) {}, {u"D:\\shots"}, 0, u"D:\\shots\\2022111123.png", 2},
        {"EncodeFails", [](fakes::World& w) { w.encoder.result = EncodeResult::kFailed; }, {u"D:\\shots"}, 1, u"", 0},
        {"TooLarge", [](fakes::World& w) { w.encoder.result = EncodeResult::kTooLarge; }, {u"D:\\shots"}, 1, u"", 0},
        {"WriteFails", [](fakes::World& w) { w.files.writeSucceeds = false; }, {u"D:\\shots"}, 0, u"", 0},
        {"FolderMadeAfterTheQuestion",
         [](fakes::World& w) { w.options.folderText = u"D:\\new"; w.prompts.answerYes = true; }, {}, 0,
         u"D:\\new\\2022111123.png", 0},
    };
    // A fresh world for each case keeps the counters and the written files from carrying over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::World w;
        c.setUp(w);
        // SaveOnce must succeed exactly when a file is expected.
        EXPECT_EQ(w.SaveOnce(), !c.file.empty());
        EXPECT_EQ(w.files.started, c.started);
        EXPECT_EQ(w.files.droppedUnfinished, c.dropped) << "a started file not finished is dropped";
        EXPECT_EQ(w.files.written.size(), c.file.empty() ? 0u : 1u);
        if (c.file.empty()) continue;
        EXPECT_EQ(w.files.written.count(c.file), 1u);
        // A file streamed during the encode arrives in two pieces here. One written after the
        // folder question arrives in one go from memory, counted as 0.
        EXPECT_EQ(w.files.pieces.count(c.file) ? w.files.pieces.at(c.file) : 0, c.pieces);
    }
}

// All three saves fall on the same fake moment. Each new bitmap is new content and is saved, and
// the later ones take the suffixes _2 and _3 instead of overwriting.
TEST(SaveCycle, SavesInTheSameSecondNeverOverwrite) {
    fakes::World w;
    w.options.saveNotice = true;
    for (int i = 0; i < 3; ++i) {
        w.clipboard.CopyBitmap({'B', 'M', std::uint8_t(i), 0});
        ASSERT_TRUE(w.SaveOnce());
    }
    EXPECT_EQ(w.files.written.size(), 3u);
    EXPECT_EQ(w.files.written.at(u"D:\\shots\\2022111123.png"), ImageBytes({'P', 'B', 'M', 0, 0}));
    EXPECT_EQ(w.files.written.at(u"D:\\shots\\2022111123_2.png"), ImageBytes({'P', 'B', 'M', 1, 0}));
    EXPECT_EQ(w.files.written.at(u"D:\\shots\\2022111123_3.png"), ImageBytes({'P', 'B', 'M', 2, 0}));
    EXPECT_EQ(w.Saved(), 3);
    EXPECT_EQ(w.clipboard.text, u"D:\\shots\\2022111123_3.png");
    // The second-to-last event is the notice, which comes just before the put of the path.
    EXPECT_EQ(w.log.end()[-2], u"notice  [ 2022111123_3.png ] 保存成功! | D:\\shots");
}

// Names already taken count even when the write then fails. The error box names the free name _3,
// and the existing file keeps its bytes.
TEST(SaveCycle, TakenNameIsSkippedInTheFailureMessageToo) {
    fakes::World w;
    w.files.written[u"D:\\shots\\2022111123.jpg"] = {1};
    w.files.written[u"D:\\shots\\2022111123_2.jpg"] = {2};
    w.options.format = ImageFormat::Jpeg;
    w.files.writeSucceeds = false;
    EXPECT_FALSE(w.SaveOnce());
    EXPECT_EQ(w.log.back(), u"error 截图保存为 [ 2022111123_3.jpg ] 失败! | 系统提示!!");
    EXPECT_EQ(w.files.written.at(u"D:\\shots\\2022111123.jpg"), ImageBytes{1});
}

// When the path cannot be put back, the save still counts. The next cycle then sees the same
// content and does nothing visible.
TEST(SaveCycle, PathThatCannotBePutStillCountsAndTheBitmapIsNotSavedAgain) {
    fakes::World w;
    w.clipboard.putSucceeds = false;
    EXPECT_TRUE(w.SaveOnce());
    w.log.clear();
    EXPECT_FALSE(w.SaveOnce());
    EXPECT_EQ(w.log, Log{}) << "the same content: no preview, no box, no file";
    EXPECT_EQ(w.Saved(), 1);
    EXPECT_EQ(w.files.written.size(), 1u);
    // The fake's default bitmap is 8 bytes, and it is still there after both cycles.
    EXPECT_EQ(w.clipboard.bitmap.size(), 8u) << "the bitmap stays on the clipboard";
}

}  // namespace

namespace {

// Every save ends with one line of the program's log, the content's number first: what was
// decided, why, the file and how long it took.
TEST(SaveStages, EachSaveWritesOneLineSayingWhatCameOfIt) {
    // Each case sets up one way a save can end. Its line is the one entry the program log must
    // hold.
    const struct {
        const char* name;
        std::function<void(fakes::World&)> setUp;
        std::u16string line;
    } cases[] = {
        {"Saved", [](fakes::World& w) { w.work.during = [&w](int) { w.clock.steadyMs += 10; }; },
         u"#1 saved D:\\shots\\2022111123.png in 40 ms"},
        {"SavedButANewerCopyStays",
         [](fakes::World& w) { w.clipboard.afterRead = [&w] { w.clipboard.CopyText(u"newer"); }; },
         u"#1 saved D:\\shots\\2022111123.png in 0 ms; the path was not put, something newer was copied"},
        {"NoPicture", [](fakes::World& w) { w.clipboard.CopyText(u"text"); }, u"#2 no picture"},
        {"Private", [](fakes::World& w) { w.clipboard.CopyBitmap({'B', 'M', 1, 1}, {true, false}); },
         u"#2 left alone: a private content, or a saved path put back by a copy of yingxia"},
        {"FolderDeclined", [](fakes::World& w) { w.options.folderText = u"D:\\new"; },
         u"#1 not saved: the folder D:\\new is missing and was not to be made"},
        {"TooLarge", [](fakes::World& w) { w.encoder.result = EncodeResult::kTooLarge; },
         u"#1 not saved: 2 x 1 is too large for png"},
        {"EncoderFailed", [](fakes::World& w) { w.encoder.result = EncodeResult::kFailed; },
         u"#1 not saved: the png encoder failed"},
        {"Unreadable", [](fakes::World& w) { w.clipboard.readable = false; }, u"#1 not saved: the bitmap cannot be read"},
        {"WriteFailed",
         [](fakes::World& w) {
             // The system's reason follows the path after "failed: " in the log line.
             w.files.writeSucceeds = false;
             w.files.writeFailure = {112, u"磁盘空间不足。"};
         },
         u"#1 not saved: writing D:\\shots\\2022111123.png failed: 磁盘空间不足。"},
    };
    // In the NoPicture and Private cases, the set-up's own copy makes the content #2. The other
    // cases keep the default content, #1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::World w;
        c.setUp(w);
        w.SaveOnce();
        // Exactly one line per save, whatever the outcome, so an extra line also fails the test.
        EXPECT_EQ(w.programLog.lines, std::vector<std::u16string>{c.line});
    }
}

// With no memory for a copy the bitmap is used in place: looked at and encoded while the
// clipboard is open, its preview shown and its boxes coming only after it is closed.
TEST(SaveStages, ABitmapWithNoRoomForACopyIsSavedInPlace) {
    // With no room for a copy, the encode happens between the clipboard being opened and closed.
    // The preview comes only after the close, and there is no preview entry before the encode as
    // in every other cycle.
    fakes::World w;
    w.clipboard.noRoom = true;
    EXPECT_TRUE(w.SaveOnce());
    EXPECT_EQ(w.log, (Log{u"clipboard opened", u"encode png", u"clipboard closed", u"preview 2x1",
                          u"write D:\\shots\\2022111123.png", u"caption 映匣 V 1.0 第 [ 1 ] 个.", u"put D:\\shots\\2022111123.png"}));
}

}  // namespace
