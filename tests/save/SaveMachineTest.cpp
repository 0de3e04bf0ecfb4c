#include "save/SaveMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "tests/save/SaveFakes.h"

namespace {

using fakes::Log;

struct PeriodCase {
    const char* name;
    std::int32_t periodMs;
    const char16_t* seconds;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class DetectionSwitchedOn : public testing::TestWithParam<PeriodCase> {};

TEST_P(DetectionSwitchedOn, StartsTheTimerAndListensThenShowsThePeriod) {
    fakes::World w;
    w.machine.SetPollPeriod(GetParam().periodMs);
    w.machine.OnDetectionButton();
    w.Settle();
    EXPECT_TRUE(w.Detecting());
    EXPECT_EQ(w.log, fakes::Log({u"button 停止", u"timer " + TextFromAscii(std::to_string(GetParam().periodMs)),
                                 u"listen on",
                                 std::u16string(u"notice 开启第三方检测成功! 检测周期 [ ") + GetParam().seconds +
                                     u" 秒 ] | 系统提示!!"}));
}

INSTANTIATE_TEST_SUITE_P(Periods, DetectionSwitchedOn,
                         testing::Values(PeriodCase{"TwoSeconds", 2000, u"2"}, PeriodCase{"OneAndAHalf", 1500, u"1.5"},
                                         PeriodCase{"HalfSecond", 500, u"0.5"}, PeriodCase{"OneMillisecond", 1, u"0.001"},
                                         PeriodCase{"Zero", 0, u"0"}, PeriodCase{"Negative", -1500, u"-1.5"},
                                         PeriodCase{"Largest", 2147483647, u"2147483.647"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Detection, SecondClickStopsWithoutMessage) {
    fakes::World w;
    w.machine.SetPollPeriod(2000);
    w.machine.OnDetectionButton();
    w.Settle();
    w.log.clear();
    w.machine.OnDetectionButton();
    w.Settle();
    EXPECT_FALSE(w.Detecting());
    EXPECT_EQ(w.log, fakes::Log({u"button 检测", u"timer 0", u"listen off"}));
}

TEST(Detection, TickStopsTheTimerForTheWholeCycle) {
    fakes::World w;
    w.machine.SetPollPeriod(2000);
    w.options.saveNotice = true;
    w.machine.OnDetectionButton();
    w.Settle();
    w.log.clear();
    w.machine.OnTimerTick();
    w.Settle();
    EXPECT_EQ(w.log, fakes::Log({u"timer 0", u"clipboard opened", u"preview 2x1", u"encode png", u"clipboard closed", u"write D:\\shots\\2022111123.png",
                                 u"caption 映匣 V 1.0 第 [ 1 ] 个.", u"notice  [ 2022111123.png ] 保存成功! | D:\\shots",
                                 u"put D:\\shots\\2022111123.png", u"timer 2000"}));
    w.log.clear();
    w.machine.OnTimerTick();
    w.Settle();
    EXPECT_EQ(w.log, fakes::Log({u"timer 0", u"timer 2000"})) << "the path replaced the bitmap: nothing to save";
}

// The detection notice is a box of ours: a picture a tick finds while it is open (the timer
// runs already) is saved once it is closed, and its own notice is not shown on top of it.
TEST(Detection, PictureATickFindsWhileTheDetectionNoticeIsOpenIsSavedOnceItCloses) {
    fakes::World w;
    w.machine.SetPollPeriod(2000);
    w.options.saveNotice = true;
    int savedWhileOpen = -1;
    w.prompts.onNotice = [&] {
        w.prompts.onNotice = nullptr;
        w.machine.OnTimerTick();
        savedWhileOpen = w.Saved();
    };
    w.machine.OnDetectionButton();
    w.Settle();
    EXPECT_EQ(savedWhileOpen, 0);
    EXPECT_EQ(w.Saved(), 1);
    EXPECT_EQ(w.prompts.mostOpen, 1);
    EXPECT_EQ(w.log.end()[-2], u"notice  [ 2022111123.png ] 保存成功! | D:\\shots");
    EXPECT_EQ(w.log.back(), u"put D:\\shots\\2022111123.png");
}

TEST(Detection, LateTickAfterSwitchingOffDoesNotRestartPolling) {
    fakes::World w;
    w.machine.SetPollPeriod(2000);
    w.machine.OnDetectionButton();
    w.Settle();
    w.machine.OnDetectionButton();
    w.Settle();
    w.log.clear();
    w.machine.OnTimerTick();
    w.Settle();
    EXPECT_EQ(w.log, fakes::Log({u"timer 0"}));
    EXPECT_EQ(w.Saved(), 0);
}

// Detection on at a 0.5 s period with the notice checked; the log starts empty.
void DetectingWithNotice(fakes::World& w) {
    w.machine.SetPollPeriod(500);
    w.options.saveNotice = true;
    w.machine.OnDetectionButton();
    w.Settle();
    w.log.clear();
}

// A capture whose overlay copies the region onto the clipboard (and announces it) while it is open.
void CaptureCopies(fakes::World& w, const ImageBytes& region) {
    w.machine.SetCapture([&w, region] {
        w.clipboard.CopyBitmap(region);
        w.machine.OnClipboardUpdate();  // the overlay's own copy
        return true;
    });
}

TEST(Detection, RegionCaptureWithTicksWhileItsNoticeIsOpenGivesOneFileAndOneNotice) {
    fakes::World w;
    DetectingWithNotice(w);
    CaptureCopies(w, {'B', 'M', 9, 9});
    int ticks = 0;
    w.prompts.onNotice = [&] {
        for (; ticks < 6; ++ticks) w.machine.OnTimerTick();  // 3 s of polls, each with its own save
        w.machine.OnClipboardUpdate();
    };
    w.machine.OnCaptureAsked();
    w.Settle();
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(w.files.written.size(), 1u);
    EXPECT_EQ(std::count_if(w.log.begin(), w.log.end(), [](const std::u16string& e) { return e.rfind(u"notice", 0) == 0; }), 1);
    EXPECT_EQ(w.log.back(), u"put D:\\shots\\2022111123.png");
}

TEST(Detection, QuestionOfTheCaptureCycleIsNotAskedAgainByATickWhileItIsOpen) {
    fakes::World w;
    DetectingWithNotice(w);
    w.options.folderText = u"D:\\new";
    w.prompts.answerYes = true;
    CaptureCopies(w, {'B', 'M', 9, 9});
    w.prompts.onBox = [&] { w.machine.OnTimerTick(); };
    w.machine.OnCaptureAsked();
    w.Settle();
    EXPECT_EQ(std::count_if(w.log.begin(), w.log.end(), [](const std::u16string& e) { return e.rfind(u"ask", 0) == 0; }), 1);
    EXPECT_EQ(w.files.written.size(), 1u);
}

// A picture copied while a box is open is saved once the box is closed, after what the box
// was about, and once only.
struct BoxCase {
    const char* name;
    std::function<void(fakes::World&)> setUp;  // the first picture's cycle opens a box
    Log firstCycle;
    bool firstPathPut;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class PictureCopiedWhileABoxIsOpen : public testing::TestWithParam<BoxCase> {};

TEST_P(PictureCopiedWhileABoxIsOpen, IsSavedWhenTheBoxCloses) {
    fakes::World w;
    DetectingWithNotice(w);
    GetParam().setUp(w);
    w.prompts.onBox = [&] {
        // Only the first picture's cycle fails; the second meets an existing folder and a working encoder.
        w.options.folderText = u"D:\\shots";
        w.encoder.result = EncodeResult::kEncoded;
        w.clipboard.CopyBitmap({'B', 'M', 2, 2, 2, 2, 2, 2});
        w.machine.OnClipboardUpdate();
        w.machine.OnClipboardUpdate();  // several announcements of one change
        w.machine.OnTimerTick();        // and a poll: the timer runs during a cycle a change started
    };
    w.clipboard.CopyBitmap({'B', 'M', 1, 1});
    w.machine.OnClipboardUpdate();
    w.Settle();
    const std::u16string second = GetParam().firstPathPut ? u"D:\\shots\\2022111123_2.png" : u"D:\\shots\\2022111123.png";
    Log expected = GetParam().firstCycle;
    for (const std::u16string& e : {std::u16string(u"clipboard opened"), std::u16string(u"preview 2x1"), std::u16string(u"encode png"), std::u16string(u"clipboard closed"), u"write " + second})
        expected.push_back(e);
    Log withoutThePoll;
    std::copy_if(w.log.begin(), w.log.end(), std::back_inserter(withoutThePoll),
                 [](const std::u16string& e) { return e.rfind(u"timer", 0) != 0 && e.rfind(u"clipboard", 0) != 0; });
    std::erase_if(expected, [](const std::u16string& e) { return e.rfind(u"clipboard", 0) == 0; });
    EXPECT_EQ(Log(withoutThePoll.begin(), withoutThePoll.begin() + std::min(withoutThePoll.size(), expected.size())),
              expected);
    EXPECT_EQ(w.prompts.mostOpen, 1) << "the second picture's box waits for the first one";
    EXPECT_EQ(w.clipboard.text, second);
    w.log.clear();
    w.machine.OnTimerTick();
    w.Settle();
    w.machine.OnClipboardUpdate();
    w.Settle();
    EXPECT_EQ(w.log, Log({u"timer 0", u"timer 500"})) << "nothing is saved twice";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PictureCopiedWhileABoxIsOpen,
    testing::Values(
        BoxCase{"Notice", [](fakes::World&) {}, {u"clipboard opened", u"preview 1x1", u"encode png", u"clipboard closed", u"write D:\\shots\\2022111123.png",
                 u"caption 映匣 V 1.0 第 [ 1 ] 个.", u"notice  [ 2022111123.png ] 保存成功! | D:\\shots"}, true},
        BoxCase{"Question", [](fakes::World& w) { w.options.folderText = u"D:\\new"; w.prompts.answerYes = false; },
                {u"clipboard opened", u"preview 1x1", u"encode png", u"clipboard closed", u"ask [ D:\\new\\ ] 不存在,是否创建？ | 系统提示!!"}, false},
        BoxCase{"Error", [](fakes::World& w) { w.encoder.result = EncodeResult::kFailed; },
                {u"clipboard opened", u"preview 1x1", u"encode png", u"clipboard closed", u"error 截图转换为 png 失败! | 系统提示!!"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A second picture copied while the folder question is open, polls coming meanwhile: one
// question at a time, and both pictures saved once it is answered, each once.
TEST(Detection, SecondPictureWaitsForTheFolderQuestionAndIsSavedAfterIt) {
    fakes::World w;
    w.machine.SetPollPeriod(500);
    w.machine.OnDetectionButton();
    w.Settle();
    w.options.folderText = u"D:\\new";
    w.prompts.answerYes = true;
    w.prompts.onBox = [&] {
        w.clipboard.CopyBitmap({'B', 'M', 2, 2});
        w.machine.OnClipboardUpdate();
        for (int i = 0; i < 3; ++i) w.machine.OnTimerTick();
    };
    w.log.clear();
    w.clipboard.CopyBitmap({'B', 'M', 1, 1});
    w.machine.OnClipboardUpdate();
    w.Settle();
    EXPECT_EQ(std::count_if(w.log.begin(), w.log.end(), [](const std::u16string& e) { return e.rfind(u"ask", 0) == 0; }), 1);
    EXPECT_EQ(w.prompts.mostOpen, 1);
    EXPECT_EQ(w.files.written, (std::map<std::u16string, ImageBytes>{{u"D:\\new\\2022111123.png", {'P', 'B', 'M', 1, 1}},
                                                                     {u"D:\\new\\2022111123_2.png", {'P', 'B', 'M', 2, 2}}}));
    EXPECT_EQ(w.clipboard.text, u"D:\\new\\2022111123_2.png");
    w.log.clear();
    w.machine.OnTimerTick();
    w.Settle();
    w.machine.OnClipboardUpdate();
    w.Settle();
    EXPECT_EQ(w.log, Log({u"timer 0", u"timer 500"})) << "nothing is saved twice";
}

// A picture copied while the first one is looked at (its key and preview), encoded or written
// (the window answering meanwhile, so its notification and the poll's ticks arrive then) is
// saved after it, once, and its path is what the clipboard holds at the end.
enum class Job { CopyOut = 1, Look = 2, Encode = 3, Write = 4 };
enum class Announced { Notification, Ticks, Both };

struct WorkCase {
    Job job;
    Announced announced;
};

std::string Name(const testing::TestParamInfo<WorkCase>& info) {
    const char* announced[] = {"Notification", "Ticks", "Both"};
    const char* job[] = {"", "CopyOut", "Look", "Encode", "Write"};
    return std::string(job[int(info.param.job)]) + "_" + announced[int(info.param.announced)];
}

class PictureCopiedWhileASaveWorks : public testing::TestWithParam<WorkCase> {};

TEST_P(PictureCopiedWhileASaveWorks, IsSavedAfterItOnce) {
    fakes::World w;
    w.machine.SetPollPeriod(500);
    w.machine.OnDetectionButton();
    w.Settle();
    w.work.during = [&](int job) {
        if (job != int(GetParam().job)) return;
        w.clipboard.CopyBitmap({'B', 'M', 2, 2});
        if (GetParam().announced != Announced::Ticks) w.machine.OnClipboardUpdate();
        if (GetParam().announced != Announced::Notification)
            for (int i = 0; i < 2; ++i) w.machine.OnTimerTick();
    };
    w.clipboard.CopyBitmap({'B', 'M', 1, 1});
    w.machine.OnClipboardUpdate();
    w.Settle();
    if (GetParam().announced == Announced::Ticks) w.machine.OnTimerTick();  // the poll that finds it
    w.Settle();
    EXPECT_EQ(w.files.written, (std::map<std::u16string, ImageBytes>{{u"D:\\shots\\2022111123.png", {'P', 'B', 'M', 1, 1}},
                                                                     {u"D:\\shots\\2022111123_2.png", {'P', 'B', 'M', 2, 2}}}));
    EXPECT_EQ(w.Saved(), 2);
    EXPECT_EQ(w.clipboard.text, u"D:\\shots\\2022111123_2.png") << "the first path never replaced the newer picture";
    w.log.clear();
    w.machine.OnTimerTick();
    w.Settle();
    w.machine.OnClipboardUpdate();
    w.Settle();
    EXPECT_EQ(w.log, Log({u"timer 0", u"timer 500"})) << "nothing is saved twice";
}

INSTANTIATE_TEST_SUITE_P(Jobs, PictureCopiedWhileASaveWorks,
                         testing::Values(WorkCase{Job::Look, Announced::Notification}, WorkCase{Job::Look, Announced::Ticks},
                                         WorkCase{Job::Look, Announced::Both}, WorkCase{Job::Encode, Announced::Notification}, WorkCase{Job::Encode, Announced::Ticks},
                                         WorkCase{Job::Encode, Announced::Both}, WorkCase{Job::Write, Announced::Notification},
                                         WorkCase{Job::Write, Announced::Ticks}, WorkCase{Job::Write, Announced::Both}),
                         Name);

// Each picture's notice copies the next picture: the changes announced meanwhile are taken up
// until the clipboard is quiet, not once.
TEST(Detection, ChangesAnnouncedWhileAChangeAnnouncedMeanwhileIsSavedAreSavedToo) {
    fakes::World w;
    DetectingWithNotice(w);
    std::uint8_t next = 2;
    w.prompts.onNotice = [&] {
        if (next > 3) return;
        w.clipboard.CopyBitmap({'B', 'M', next, next});
        ++next;
        w.machine.OnClipboardUpdate();
    };
    w.clipboard.CopyBitmap({'B', 'M', 1, 1});
    w.machine.OnClipboardUpdate();
    w.Settle();
    EXPECT_EQ(w.files.written, (std::map<std::u16string, ImageBytes>{{u"D:\\shots\\2022111123.png", {'P', 'B', 'M', 1, 1}},
                                                                     {u"D:\\shots\\2022111123_2.png", {'P', 'B', 'M', 2, 2}},
                                                                     {u"D:\\shots\\2022111123_3.png", {'P', 'B', 'M', 3, 3}}}));
    EXPECT_EQ(w.clipboard.text, u"D:\\shots\\2022111123_3.png");
}

TEST(Detection, TheCyclesOwnPathStartsNothing) {
    fakes::World w;
    w.machine.SetPollPeriod(2000);
    w.options.clearPreview = true;
    w.machine.OnDetectionButton();
    w.Settle();
    w.clipboard.CopyBitmap({'B', 'M', 1, 1});
    w.machine.OnClipboardUpdate();
    w.Settle();
    ASSERT_EQ(w.files.written.size(), 1u);
    w.log.clear();
    w.machine.OnClipboardUpdate();  // the path's own change
    w.Settle();
    EXPECT_EQ(w.log, Log{});
    w.clipboard.CopyText(u"copied by the user");
    w.machine.OnClipboardUpdate();
    w.Settle();
    EXPECT_EQ(w.log, Log({u"preview cleared"})) << "another program's text does start a cycle";
}

TEST(Detection, NotificationsStartNothingOnceSwitchedOff) {
    fakes::World w;
    w.machine.SetPollPeriod(2000);
    w.machine.OnDetectionButton();
    w.Settle();
    w.machine.OnDetectionButton();
    w.Settle();
    w.log.clear();
    w.clipboard.CopyBitmap({'B', 'M', 1, 1});
    w.machine.OnClipboardUpdate();
    w.Settle();
    EXPECT_EQ(w.log, Log{});
    w.machine.SetCapture([] { return true; });
    w.machine.OnCaptureAsked();
    w.Settle();
    EXPECT_EQ(w.files.written.size(), 1u) << "the capture button still saves";
}

TEST(Detection, BurstIsSavedInOrderUnderNamesOfItsOwn) {
    fakes::World w;
    w.machine.SetPollPeriod(2000);
    w.machine.OnDetectionButton();
    w.Settle();
    for (std::uint8_t i = 1; i <= 5; ++i) {
        w.clipboard.CopyBitmap({'B', 'M', i, i});
        w.machine.OnClipboardUpdate();
        w.Settle();
        w.machine.OnClipboardUpdate();  // the path's own change
        w.Settle();
    }
    const std::vector<std::u16string> names = {u"2022111123.png", u"2022111123_2.png", u"2022111123_3.png",
                                            u"2022111123_4.png", u"2022111123_5.png"};
    for (std::uint8_t i = 1; i <= 5; ++i)
        EXPECT_EQ(w.files.written.at(u"D:\\shots\\" + names[i - 1]), ImageBytes({'P', 'B', 'M', i, i}));
    EXPECT_EQ(w.files.written.size(), 5u);
    EXPECT_EQ(w.clipboard.text, u"D:\\shots\\2022111123_5.png");
    EXPECT_EQ(w.Saved(), 5);
}

}  // namespace

namespace {

// The same pixels copied again, while the file of the last picture saved is there, are that
// picture: no second file, no second notice, and its path goes on the clipboard again (a capture
// tool's second write, whose header alone differs; Wine's re-import of a copy made in X under a
// new counter). A different picture, or the same once its file is gone, is saved.
struct ReimportCase {
    const char* name;
    std::function<void(fakes::World&)> during;  // set up before the picture {'B', 'M', 1} is copied
    std::function<void(fakes::World&)> after;   // once its save has ended
    std::size_t files;                          // on the disk at the end
    std::u16string clipboardText;
    int saves = int(files);                     // files written, each with its notice
};

void PrintTo(const ReimportCase& c, std::ostream* os) { *os << c.name; }

const ImageBytes kXPicture = {'B', 'M', 1, 1};
const std::u16string kFirst = u"D:\\shots\\2022111123.png";
const std::u16string kSecond = u"D:\\shots\\2022111123_2.png";

void Nothing(fakes::World&) {}

// Copied, announced and handled; inside a box, the change waits for it.
void CopyAndAnnounce(fakes::World& w, const ImageBytes& picture) {
    w.clipboard.CopyBitmap(picture);
    w.machine.OnClipboardUpdate();
    w.Settle();
}

void Poll(fakes::World& w) {
    w.machine.OnTimerTick();
    w.Settle();
}

class PictureCopiedAgain : public testing::TestWithParam<ReimportCase> {};

TEST_P(PictureCopiedAgain, IsOneFileWithItsPathOnTheClipboard) {
    fakes::World w;
    DetectingWithNotice(w);
    GetParam().during(w);
    CopyAndAnnounce(w, kXPicture);
    GetParam().after(w);
    Poll(w);
    EXPECT_EQ(w.files.written.size(), GetParam().files);
    EXPECT_EQ(std::count_if(w.log.begin(), w.log.end(), [](const std::u16string& e) { return e.rfind(u"notice", 0) == 0; }),
              static_cast<long>(GetParam().saves));
    EXPECT_EQ(w.Saved(), GetParam().saves);
    EXPECT_EQ(w.clipboard.text, GetParam().clipboardText);
    // In 路径和图片 mode the path goes back with the picture, put again or not.
    EXPECT_EQ(w.clipboard.bitmap.empty(), !w.options.keepPicture);
}

INSTANTIATE_TEST_SUITE_P(
    Reimports, PictureCopiedAgain,
    testing::Values(
        // Written again while it was read: the read starts over, and reads it once.
        ReimportCase{"WrittenAgainWhileItWasRead",
                     [](fakes::World& w) { w.clipboard.afterRead = [&w] { CopyAndAnnounce(w, kXPicture); }; }, Nothing, 1,
                     kFirst},
        ReimportCase{"WrittenAgainWhileItWasEncoded",
                     [](fakes::World& w) {
                         w.work.during = [&w](int job) {
                             if (job == 3) w.clipboard.CopyBitmap(kXPicture);
                         };
                     },
                     Nothing, 1, kFirst},
        ReimportCase{"WrittenAgainWhileTheNoticeIsOpen",
                     [](fakes::World& w) { w.prompts.onBox = [&w] { CopyAndAnnounce(w, kXPicture); }; }, Nothing, 1,
                     kFirst},
        ReimportCase{"CopiedAgainAfterThePathWasPut", Nothing, [](fakes::World& w) { CopyAndAnnounce(w, kXPicture); }, 1,
                     kFirst},
        ReimportCase{"CopiedAgainWithThePathAndPictureKept", [](fakes::World& w) { w.options.keepPicture = true; },
                     [](fakes::World& w) { CopyAndAnnounce(w, kXPicture); }, 1, kFirst},
        // Changes while the notice is open wait as one: only the last content is read, once.
        ReimportCase{"CopiedAgainAndAgainWhileTheNoticeIsOpen",
                     [](fakes::World& w) {
                         w.prompts.onBox = [&w] {
                             CopyAndAnnounce(w, kXPicture);
                             w.machine.OnTimerTick();
                             CopyAndAnnounce(w, kXPicture);
                         };
                     },
                     Nothing, 1, kFirst},
        ReimportCase{"ADifferentPictureWhileItWasEncoded",
                     [](fakes::World& w) {
                         w.work.during = [&w](int job) {
                             if (job == 3) CopyAndAnnounce(w, {'B', 'M', 2, 2});
                         };
                     },
                     Nothing, 2, kSecond},
        ReimportCase{"ADifferentPictureAfterThePathWasPut", Nothing,
                     [](fakes::World& w) { CopyAndAnnounce(w, {'B', 'M', 2}); }, 2, kSecond},
        ReimportCase{"CopiedAgainOnceAnotherFolderIsChosen", Nothing,
                     [](fakes::World& w) {
                         w.options.folderText = u"D:\\other";
                         w.files.folders.insert(u"D:\\other");
                         CopyAndAnnounce(w, kXPicture);
                     },
                     2, u"D:\\other\\2022111123.png"},
        ReimportCase{"CopiedAgainOnceJpegIsChosen", Nothing,
                     [](fakes::World& w) {
                         w.options.format = ImageFormat::Jpeg;
                         CopyAndAnnounce(w, kXPicture);
                     },
                     2, u"D:\\shots\\2022111123.jpg"},
        ReimportCase{"CopiedAgainAfterItsFileWasDeleted", Nothing,
                     [](fakes::World& w) {
                         w.files.written.clear();
                         CopyAndAnnounce(w, kXPicture);
                     },
                     1, kFirst, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The stage machine: for each stage of a save, an input that arrives while its job runs, and
// what runs next. Whatever arrives, the save goes on to its file and its path; a change or a tick
// is taken up once after it, a capture or a close runs after it, and a box that opens meanwhile
// holds the next stage back until it is closed.
using Stage = SaveStages::Stage;
enum class Input { Change, Tick, Capture, Close, Box, SessionEnd };

struct StageCase {
    Stage stage;
    Input input;
};

std::string StageCaseName(const testing::TestParamInfo<StageCase>& info) {
    const char* stages[] = {"Idle", "CopyOut", "Look", "EncodeAndWrite", "RenameAndPut"};
    const char* inputs[] = {"Change", "Tick", "Capture", "Close", "Box", "SessionEnd"};
    return std::string(stages[int(info.param.stage)]) + "_" + inputs[int(info.param.input)];
}

class InputDuringAStage : public testing::TestWithParam<StageCase> {};

TEST_P(InputDuringAStage, RunsAfterTheSave) {
    const StageCase c = GetParam();
    fakes::World w;
    w.status.Update([](ProgramStatus& status) { status.detectionOn = true; });
    w.machine.SetClose([&] { w.log.push_back(u"close"); });
    w.machine.SetCapture([&] {
        w.log.push_back(u"overlay");
        w.clipboard.CopyBitmap({'B', 'M', 3, 3});
        return true;
    });
    bool arrived = false;
    w.work.afterJob = [&](int job) {
        if (job != int(c.stage)) return;  // the stages' jobs are numbered as they come, from 1
        arrived = true;
        EXPECT_EQ(w.machine.stage(), c.stage);
        w.log.push_back(u"input");
        switch (c.input) {
        case Input::Change:
            w.clipboard.CopyBitmap({'B', 'M', 2, 2});
            w.machine.OnClipboardUpdate();
            break;
        case Input::Tick:
            w.clipboard.CopyBitmap({'B', 'M', 2, 2});
            w.machine.OnTimerTick();
            break;
        case Input::Capture: w.machine.OnCaptureAsked(); break;
        case Input::Close: EXPECT_FALSE(w.machine.OnCloseAsked()) << "the window closed under the save"; break;
        case Input::Box:
            w.prompts.onNotice = [&] {
                w.work.CompleteNow();  // the stage's job completes while the box is open
                EXPECT_TRUE(w.work.queue.empty()) << "the next stage ran under the box";
                EXPECT_EQ(w.machine.stage(), c.stage);
            };
            w.machine.prompts().ShowNotice(u"another box", u"t");
            w.prompts.onNotice = nullptr;
            break;
        case Input::SessionEnd:
            // The save is finished before the session's end returns; a capture, a tick and a
            // notice asked for meanwhile start nothing and show nothing.
            EXPECT_TRUE(w.machine.OnSessionEnding());
            w.machine.OnCaptureAsked();
            w.machine.OnTimerTick();
            w.machine.prompts().ShowNotice(u"another box", u"t");
            w.machine.OnSessionEnd(true);
            EXPECT_FALSE(w.machine.Saving()) << "the session ended before the save";
            EXPECT_EQ(w.prompts.mostOpen, 0);
            break;
        }
    };
    w.clipboard.CopyBitmap({'B', 'M', 1, 1});
    w.machine.OnClipboardUpdate();
    w.Settle();
    ASSERT_TRUE(arrived);

    const std::u16string write1 = u"write D:\\shots\\2022111123.png", put1 = u"put D:\\shots\\2022111123.png";
    const std::u16string write2 = u"write D:\\shots\\2022111123_2.png", put2 = u"put D:\\shots\\2022111123_2.png";
    // The first picture's path is not put over a newer copy.
    const std::map<Input, Log> afterTheInput = {{Input::Change, {write1, write2, put2}},
                                                {Input::Tick, {write1, write2, put2}},
                                                {Input::Capture, {write1, put1, u"overlay", write2, put2}},
                                                {Input::Close, {write1, put1, u"close"}},
                                                {Input::Box, {write1, put1}},
                                                {Input::SessionEnd, {write1, put1}}};
    Log expected = afterTheInput.at(c.input);
    // A copy made while the first picture is read makes the read start over: only it is saved.
    if (c.stage == Stage::CopyOut && (c.input == Input::Change || c.input == Input::Tick)) expected = {write1, put1};
    // The file has its name once its rename ran: before an input that came after that job.
    expected.insert(expected.begin() + (c.stage == Stage::RenameAndPut ? 1 : 0), u"input");
    Log seen = w.log;
    std::erase_if(seen, [](const std::u16string& e) {
        return e.rfind(u"put", 0) != 0 && e.rfind(u"write", 0) != 0 && e != u"input" && e != u"overlay" && e != u"close";
    });
    EXPECT_EQ(seen, expected);
    EXPECT_LE(w.prompts.mostOpen, 1);
    EXPECT_FALSE(w.machine.Saving());
    EXPECT_EQ(w.machine.Held(), c.input == Input::SessionEnd) << "held by nothing, or by the session's end";
}

std::vector<StageCase> StageCases() {
    std::vector<StageCase> cases;
    for (Stage stage : {Stage::CopyOut, Stage::Look, Stage::EncodeAndWrite, Stage::RenameAndPut})
        for (Input input : {Input::Change, Input::Tick, Input::Capture, Input::Close, Input::Box, Input::SessionEnd})
            cases.push_back({stage, input});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, InputDuringAStage, testing::ValuesIn(StageCases()), StageCaseName);

// The session's end under a box of ours: the save that completed under it is finished all the
// same, with no box of its own; should the session go on, what waited meanwhile is saved.
TEST(SaveMachine, TheSessionsEndFinishesTheSaveUnderABoxAndItsGoingOnTakesUpWhatWaited) {
    fakes::World w;
    w.options.saveNotice = true;
    w.status.Update([](ProgramStatus& status) { status.detectionOn = true; });
    w.clipboard.CopyBitmap({'B', 'M', 1, 1});
    w.work.afterJob = [&](int job) {
        if (job != 3) return;  // encoded and written; the rename comes next
        w.prompts.onNotice = [&] {
            w.work.CompleteNow();  // under the box: held back, as ever
            EXPECT_TRUE(w.machine.OnSessionEnding());
            w.clipboard.CopyBitmap({'B', 'M', 2, 2});
            w.machine.OnClipboardUpdate();
            w.machine.OnSessionEnd(true);
            EXPECT_FALSE(w.machine.Saving()) << "the session ended before the save";
        };
        w.machine.prompts().ShowNotice(u"another box", u"t");
        w.prompts.onNotice = nullptr;
    };
    w.machine.OnClipboardUpdate();
    w.Settle();
    EXPECT_EQ(w.files.written.size(), 1u);
    EXPECT_EQ(w.work.finishedPending, 1);
    EXPECT_EQ(w.prompts.mostOpen, 1) << "the save's notice was shown on top of the box";
    const auto& lines = w.programLog.lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"not shown, the session ends:  [ 2022111123.png ] 保存成功!"), lines.end());

    w.work.afterJob = nullptr;
    w.machine.OnSessionEnd(false);
    w.Settle();
    EXPECT_EQ(w.files.written.size(), 2u) << "the change that waited was not taken up";
}

// Every kind of box is counted while it is open, the one without an owner window too: what
// would open another waits for it.
TEST(SaveMachine, EveryKindOfBoxHoldsWhileItIsOpen) {
    const std::function<void(UserPrompts&)> boxes[] = {
        [](UserPrompts& p) { p.AskYesNo(u"q", u"t"); },
        [](UserPrompts& p) { p.ShowError(u"e", u"t"); },
        [](UserPrompts& p) { p.ShowNotice(u"n", u"t"); },
        [](UserPrompts& p) { p.ShowSaveNotice(u"s", u"t", u"D:\\a.png"); },
        [](UserPrompts& p) { p.ShowOwnerless(u"o", u"t"); },
    };
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        SCOPED_TRACE(i);
        fakes::World w;
        bool heldWhileOpen = false;
        w.prompts.onBox = [&] { heldWhileOpen = w.machine.Held(); };
        boxes[i](w.machine.prompts());
        EXPECT_TRUE(heldWhileOpen);
        EXPECT_FALSE(w.machine.Held()) << "still held once closed";
    }
}

// A close asked for while no save runs closes at once; under a box, once it is closed.
TEST(SaveMachine, ACloseUnderABoxFollowsTheBox) {
    fakes::World w;
    int closes = 0;
    w.machine.SetClose([&] { ++closes; });
    EXPECT_TRUE(w.machine.OnCloseAsked());
    w.prompts.onNotice = [&] { EXPECT_FALSE(w.machine.OnCloseAsked()); };
    w.machine.OnDetectionButton();  // its notice is the box
    EXPECT_EQ(closes, 1);
}

}  // namespace

namespace {

// The quiet timer, over time: a notification reads nothing, the read comes once the clipboard
// has been quiet for SaveMachine::kQuietMs (at most kMostWaitMs after a burst's first change),
// a read that the clipboard changes under is thrown away and waited for again, a tick inside a
// burst leaves it to the timer, and a capture replaces the burst.
struct Moment {
    std::int64_t ms;
    std::function<void(fakes::World&)> input;
};

struct QuietCase {
    const char* name;
    std::vector<Moment> moments;
    std::vector<std::int64_t> readsAt;       // when the clipboard was opened for a read
    std::vector<std::u16string> files;       // written, by content: "1" for {'B','M',1,1}
    std::vector<std::u16string> logLines;    // the program's log, each line's number left out
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

void Copy(fakes::World& w, std::uint8_t picture, fakes::ContentMarks marks = {}) {
    w.clipboard.CopyBitmap({'B', 'M', picture, picture}, marks);
    w.machine.OnClipboardUpdate();
}

// The same pixels in another write, as a capture tool's second write (only its header differs).
void CopyAgain(fakes::World& w, std::uint8_t picture) { Copy(w, picture); }

std::function<void(fakes::World&)> Copying(std::uint8_t picture) {
    return [picture](fakes::World& w) { Copy(w, picture); };
}

class QuietClipboard : public testing::TestWithParam<QuietCase> {};

TEST_P(QuietClipboard, IsReadOnceItIsQuiet) {
    const QuietCase& c = GetParam();
    fakes::World w;
    w.status.Update([](ProgramStatus& status) { status.detectionOn = true; });
    std::vector<std::int64_t> readsAt;
    w.clipboard.beforeRead = [&] { readsAt.push_back(w.clock.steadyMs); };
    for (const Moment& moment : c.moments) {
        w.SettleUntil(moment.ms);
        w.clock.steadyMs = moment.ms;
        moment.input(w);
    }
    w.Settle();
    EXPECT_EQ(readsAt, c.readsAt);
    std::vector<std::u16string> files;
    for (const auto& [path, bytes] : w.files.written) files.push_back(TextFromAscii(std::to_string(bytes.back())));
    EXPECT_EQ(files, c.files);
    std::vector<std::u16string> lines;
    for (const std::u16string& line : w.programLog.lines) lines.push_back(line.substr(line.find(u' ') + 1));
    EXPECT_EQ(lines, c.logLines);
}

const std::u16string kSaved1 = u"saved D:\\shots\\2022111123.png in 0 ms";

INSTANTIATE_TEST_SUITE_P(
    Times, QuietClipboard,
    testing::Values(
        QuietCase{"OneWrite", {{0, Copying(1)}}, {150}, {u"1"}, {kSaved1}},
        // A capture tool's two writes 60 ms apart are one burst: one read, after the second.
        QuietCase{"TwoWrites60msApart", {{0, Copying(1)}, {60, [](fakes::World& w) { CopyAgain(w, 1); }}}, {210}, {u"1"},
                  {kSaved1}},
        // 300 ms apart they are two reads; the second finds the same picture and puts its path again.
        QuietCase{"TwoWrites300msApart",
                  {{0, Copying(1)}, {300, [](fakes::World& w) { CopyAgain(w, 1); }}},
                  {150, 450},
                  {u"1"},
                  {kSaved1, u"the same picture as D:\\shots\\2022111123.png: its path put again"}},
        // A write while the clipboard is read: the read is thrown away, and the newer picture read
        // once the clipboard is quiet again.
        QuietCase{"AWriteDuringTheRead",
                  {{0,
                    [](fakes::World& w) {
                        w.clipboard.afterRead = [&w] { Copy(w, 2); };
                        Copy(w, 1);
                    }}},
                  {150, 300},
                  {u"2"},
                  {u"changed while it was read: read again once it is quiet", kSaved1}},
        // Writes every 100 ms: read at the cap, the first burst's last; then the next burst's last.
        QuietCase{"ABurstLongerThanTheCap",
                  {{0, Copying(1)}, {100, Copying(2)}, {200, Copying(3)}, {300, Copying(4)}, {400, Copying(5)},
                   {500, Copying(6)}, {650, Copying(7)}, {750, Copying(8)}, {850, Copying(9)}},
                  {600, 1000},
                  {u"6", u"9"},
                  {kSaved1, u"saved D:\\shots\\2022111123_2.png in 0 ms"}},
        // The poll inside a burst reads nothing: the quiet timer does.
        QuietCase{"ATickInsideABurst",
                  {{0, Copying(1)}, {50, [](fakes::World& w) { w.machine.OnTimerTick(); }}},
                  {150},
                  {u"1"},
                  {kSaved1}},
        // The overlay's region replaces what the burst left: it alone is read, at once.
        QuietCase{"ACaptureInsideABurst",
                  {{0, Copying(1)},
                   {50,
                    [](fakes::World& w) {
                        w.machine.SetCapture([&w] {
                            Copy(w, 3);  // the overlay's own copy, announced while it is open
                            return true;
                        });
                        w.machine.OnCaptureAsked();
                    }}},
                  {50},
                  {u"3"},
                  {u"saved D:\\shots\\2022111123.png in 0 ms [映匣]"}},
        // Held by another program: tried again once the clipboard is quiet, never given up silently.
        QuietCase{"AnOpeningRefusedTwice",
                  {{0,
                    [](fakes::World& w) {
                        w.clipboard.refusals = 2;
                        Copy(w, 1);
                    }}},
                  {150, 300, 450},
                  {u"1"},
                  {u"the clipboard could not be opened (5 tries): again once it is quiet",
                   u"the clipboard could not be opened (5 tries): again once it is quiet", kSaved1}}),
    [](const testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

// The program that copied a content is asked at its notification; a copy from an excluded
// program is left alone unread, and the next copy from another is saved.
TEST(SaveMachine, AnExcludedProgramsCopyIsLeftAloneAndTheNextIsSaved) {
    fakes::World w;
    w.status.Update([](ProgramStatus& status) { status.detectionOn = true; });
    w.options.excludedPrograms = u"photoshop.exe; EXCEL.EXE";
    int reads = 0;
    w.clipboard.beforeRead = [&] { ++reads; };
    w.clipboard.owner = u"C:\\Program Files\\Office\\excel.exe";
    Copy(w, 1);
    w.clipboard.owner = u"C:\\Windows\\mspaint.exe";  // by the time of the read another owns it
    w.Settle();
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(w.files.written.empty());
    Copy(w, 2);
    w.Settle();
    EXPECT_EQ(w.files.written.size(), 1u);
    ASSERT_EQ(w.programLog.lines.size(), 2u);
    EXPECT_EQ(w.programLog.lines[0], u"#2 left alone: copied by an excluded program [excel.exe]");
    EXPECT_EQ(w.programLog.lines[1], u"#3 saved D:\\shots\\2022111123.png in 0 ms [mspaint.exe]");
}

}  // namespace
