// Whatever starts the save cycle (the poll timer, a clipboard notification, a tick inside an
// open box, the capture button), a picture is saved at most once, a picture that cannot be read
// is reported once, other failures mark nothing, and the path never replaces something copied
// after the picture. After a save the clipboard holds the path alone, or with 剪贴板内容=路径和图片
// the path, the picture and the file, which no later cycle takes for a new picture. A content
// marked private, or put by another copy of the program, is left alone in both modes.
#include <gtest/gtest.h>

#include "tests/save/SaveFakes.h"

namespace {

using fakes::Log;

enum class Trigger { Tick, Notification, TickInsideABox, CaptureButton };
enum class Content { New, AlreadyTaken, ChangedDuringTheCycle, Private, AnotherCopysPut };
enum class Outcome { Saved, FolderDeclined, EncodeFailed, Unreadable, WriteFailed };

const ImageBytes kPicture = {'B', 'M', 7, 7};
const std::u16string kPath = u"D:\\shots\\2022111123.png";
const std::u16string kNewer = u"text copied later";

struct TriggerCase {
    Trigger trigger;
    Content content;
    Outcome outcome;
    bool keepPicture;
};

// Contents that no cycle reads.
bool LeftAlone(Content content) { return content == Content::Private || content == Content::AnotherCopysPut; }

std::string Name(const TriggerCase& c) {
    const char* triggers[] = {"Tick", "Notification", "TickInsideABox", "CaptureButton"};
    const char* contents[] = {"New", "AlreadyTaken", "ChangedDuringTheCycle", "Private", "AnotherCopysPut"};
    const char* outcomes[] = {"Saved", "FolderDeclined", "EncodeFailed", "Unreadable", "WriteFailed"};
    return std::string(c.keepPicture ? "PathAndPicture_" : "Path_") + triggers[int(c.trigger)] + "_" +
           contents[int(c.content)] + "_" + outcomes[int(c.outcome)];
}

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << Name(c); }

Log Concat(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What one cycle on the picture shows, up to (not including) the path. The picture is previewed
// and encoded while its copy out of the clipboard lives; every box comes after it.
Log CycleOnThePicture(Outcome outcome) {
    const std::u16string title = u" | 系统提示!!";
    const Log read = {u"clipboard opened", u"preview 1x1", u"encode png", u"clipboard closed"};
    switch (outcome) {
    case Outcome::Saved: return Concat(read, {u"write " + kPath, u"caption 映匣 V 1.0 第 [ 1 ] 个."});
    case Outcome::FolderDeclined: return Concat(read, {u"ask [ D:\\new\\ ] 不存在,是否创建？" + title});
    case Outcome::EncodeFailed:
    case Outcome::Unreadable: return Concat(read, {u"error 截图转换为 png 失败!" + title});
    case Outcome::WriteFailed:
        return Concat(read, {u"write " + kPath, u"error 截图保存为 [ 2022111123.png ] 失败!" + title});
    }
    return {};
}

class SaveTriggers : public testing::TestWithParam<TriggerCase> {
protected:
    fakes::World w;

    // The content as the trigger finds it; for AlreadyTaken an earlier save of the picture (a
    // capture's) whose path could not be put, so the picture is still on the clipboard.
    void SetUpContent() {
        w.options.keepPicture = GetParam().keepPicture;
        switch (GetParam().content) {
        case Content::Private: w.clipboard.CopyBitmap(kPicture, {true, false}); break;
        case Content::AnotherCopysPut: w.clipboard.CopyBitmap(kPicture, {false, true}); break;
        default: w.clipboard.CopyBitmap(kPicture); break;
        }
        if (GetParam().content == Content::AlreadyTaken) {
            w.clipboard.putSucceeds = false;
            w.machine.SetCapture([] { return true; });
            w.machine.OnCaptureAsked();
            w.Settle();
            w.clipboard.putSucceeds = true;
            ASSERT_EQ(w.files.written.size(), 1u);
        }
    }

    // For ChangedDuringTheCycle, a newer copy is made as the picture's save has just read it.
    void ChangeDuringTheCycle() {
        if (GetParam().content == Content::ChangedDuringTheCycle)
            w.clipboard.afterRead = [this] { w.clipboard.CopyText(kNewer); };
    }

    void SetUpOutcome() {
        switch (GetParam().outcome) {
        case Outcome::Saved: break;
        case Outcome::FolderDeclined: w.options.folderText = u"D:\\new"; break;
        case Outcome::EncodeFailed: w.encoder.result = EncodeResult::kFailed; break;
        case Outcome::Unreadable: w.clipboard.readable = false; break;
        case Outcome::WriteFailed: w.files.writeSucceeds = false; break;
        }
    }

    void Fire() {
        switch (GetParam().trigger) {
        case Trigger::Tick: ChangeDuringTheCycle(); w.machine.OnTimerTick(); break;
        case Trigger::Notification: ChangeDuringTheCycle(); w.machine.OnClipboardUpdate(); break;
        case Trigger::TickInsideABox:
            // The tick finds the picture while the box is open: it waits for the box, and its
            // save comes once the box is closed.
            w.prompts.onNotice = [this] {
                w.prompts.onNotice = nullptr;
                w.machine.OnTimerTick();
                ChangeDuringTheCycle();
            };
            w.machine.OnDetectionButton();  // on: its notice is the box
            break;
        case Trigger::CaptureButton:
            ChangeDuringTheCycle();
            w.machine.SetCapture([this] {
                // The region's own copy, announced while the overlay is open.
                if (GetParam().content != Content::AlreadyTaken) w.machine.OnClipboardUpdate();
                return true;
            });
            w.machine.OnCaptureAsked();
            break;
        }
        w.Settle();
    }

    Log Expected() const {
        const TriggerCase& c = GetParam();
        Log cycle;
        const bool read = c.content != Content::AlreadyTaken && !LeftAlone(c.content);
        if (read) cycle = CycleOnThePicture(c.outcome);
        if (c.content == Content::New && c.outcome == Outcome::Saved)
            cycle.push_back(u"put " + kPath + (c.keepPicture ? u" with picture and file" : u""));
        switch (c.trigger) {
        case Trigger::Tick: return Concat(Concat({u"timer 0"}, cycle), {u"timer 2000"});
        case Trigger::TickInsideABox:
            return Concat({u"button 停止", u"timer 2000", u"listen on",
                           u"notice 开启第三方检测成功! 检测周期 [ 2 秒 ] | 系统提示!!", u"timer 0", u"timer 2000"},
                          cycle);
        case Trigger::Notification:
        case Trigger::CaptureButton: return cycle;
        }
        return {};
    }
};

TEST_P(SaveTriggers, SavesOnceAndLeavesNewerCopiesAlone) {
    const TriggerCase& c = GetParam();
    if (c.trigger != Trigger::TickInsideABox) w.status.Update([](ProgramStatus& status) { status.detectionOn = true; });
    SetUpContent();
    SetUpOutcome();
    const std::size_t filesBefore = w.files.written.size();
    const ImageBytes previewBefore = w.window.preview;
    w.log.clear();

    Fire();
    EXPECT_EQ(w.log, Expected());

    const bool saves = (c.content == Content::New || c.content == Content::ChangedDuringTheCycle) && c.outcome == Outcome::Saved;
    EXPECT_EQ(w.files.written.size(), filesBefore + (saves ? 1 : 0));
    if (saves) {
        EXPECT_EQ(w.files.written.at(kPath), ImageBytes({'P', 'B', 'M', 7, 7})) << "the picture's own bytes, encoded";
    }
    const ImageBytes preview = c.outcome == Outcome::Unreadable ? ImageBytes{} : fakes::AsPreviewed(kPicture);
    EXPECT_EQ(w.window.preview, c.content == Content::AlreadyTaken || LeftAlone(c.content) ? previewBefore : preview);
    if (c.content == Content::ChangedDuringTheCycle) {
        EXPECT_EQ(w.clipboard.text, kNewer) << "the newer copy stays";
        EXPECT_TRUE(w.clipboard.bitmap.empty() && w.clipboard.file.empty());
    } else if (saves) {
        EXPECT_EQ(w.clipboard.text, kPath);
        EXPECT_EQ(w.clipboard.bitmap, c.keepPicture ? kPicture : ImageBytes{});
        EXPECT_EQ(w.clipboard.file, c.keepPicture ? kPath : u"");
        EXPECT_EQ(w.clipboard.marks.ownPut, c.keepPicture);
        // The program's own put is announced like any copy: it starts no cycle.
        w.log.clear();
        w.machine.OnClipboardUpdate();
        w.Settle();
        EXPECT_EQ(w.log, Log{});
    } else {
        EXPECT_EQ(w.clipboard.bitmap, kPicture) << "the picture stays on the clipboard";
    }

    // The next poll: a failure on a picture still there is asked or reported again; a saved
    // picture, one taken before, one that cannot be read, or what replaced it is not.
    w.log.clear();
    w.machine.OnTimerTick();
    w.Settle();
    const bool again = c.content == Content::New && c.outcome != Outcome::Saved && c.outcome != Outcome::Unreadable;
    EXPECT_EQ(w.files.written.size(), filesBefore + (saves ? 1 : 0)) << "no second file";
    EXPECT_EQ(w.Saved(), saves ? 1 : int(filesBefore)) << "the caption counts each picture once";
    EXPECT_EQ(w.log, again ? Concat(Concat({u"timer 0"}, CycleOnThePicture(c.outcome)), {u"timer 2000"})
                           : Log({u"timer 0", u"timer 2000"}));

    // What was left alone was looked at: the next ordinary picture is saved.
    if (LeftAlone(c.content)) {
        w.clipboard.CopyBitmap({'B', 'M', 9, 9});
        w.machine.OnTimerTick();
        w.Settle();
        EXPECT_EQ(w.files.written.size(), 1u);
    }
}

std::vector<TriggerCase> AllCases() {
    std::vector<TriggerCase> cases;
    for (bool keepPicture : {false, true})
        for (Trigger t : {Trigger::Tick, Trigger::Notification, Trigger::TickInsideABox, Trigger::CaptureButton}) {
            for (Content c : {Content::New, Content::AlreadyTaken, Content::ChangedDuringTheCycle})
                for (Outcome o : {Outcome::Saved, Outcome::FolderDeclined, Outcome::EncodeFailed, Outcome::Unreadable,
                                  Outcome::WriteFailed})
                    cases.push_back({t, c, o, keepPicture});
            // No outcome of the cycle can matter: it never reads them.
            cases.push_back({t, Content::Private, Outcome::Saved, keepPicture});
            cases.push_back({t, Content::AnotherCopysPut, Outcome::Saved, keepPicture});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, SaveTriggers, testing::ValuesIn(AllCases()),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
