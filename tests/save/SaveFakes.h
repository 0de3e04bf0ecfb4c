#pragma once
// In-memory stand-ins for the ports of the save cycle. Every visible effect is written to one
// shared event log, so a test states what the user and the system saw, in order.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/MainWindowView.h"
#include "files/Files.h"
#include "picture/ImageEncoder.h"
#include "save/CaptureClipboard.h"
#include "save/ClipboardWatch.h"
#include "save/Clock.h"
#include "save/ProgramLog.h"
#include "save/ProgramStatus.h"
#include "save/SaveMachine.h"
#include "save/SaveStages.h"
#include "save/SaveView.h"
#include "save/UserPrompts.h"
#include "text/ProgramText.h"

namespace fakes {

using Log = std::vector<std::u16string>;

// Every change of content counts the sequence number up, as the system's clipboard does.
// What a content says about itself besides its picture.
struct ContentMarks {
    bool keepOut = false;  // asks clipboard monitors to leave it alone
    bool ownPut = false;   // a copy of this program put it back after saving it
};

class Clipboard : public CaptureClipboard {
public:
    explicit Clipboard(Log& log) : log_(log) {}
    std::uint32_t SequenceNumber() override { return sequence; }
    // The bitmap's bytes are one row of 32-bit pixels. "Opened" and "closed" bracket the life of
    // the copy out of the clipboard (or, read in place, the opening): boxes come after it.
    ClipboardCopy CopyOut(const std::function<void(const Picture&)>& useInPlace) override {
        ClipboardCopy copy;
        copy.sequence = sequence;
        if (marks.keepOut || marks.ownPut) {
            copy.outcome = ClipboardRead::LeftAlone;
        } else if (!bitmap.empty() && (text.empty() || !file.empty())) {
            copy.outcome = ClipboardRead::Picture;
            auto copied = std::make_unique<Copy>(*this, bitmap);
            if (noRoom) useInPlace(copied->picture());  // the copy ends here, as the opening does
            else copy.picture = std::move(copied);
        }
        if (afterRead) std::exchange(afterRead, nullptr)();
        return copy;
    }
    std::optional<std::uint32_t> PutText(const std::u16string& value, std::uint32_t expected) override {
        if (!putSucceeds || expected != sequence) return std::nullopt;
        log_.push_back(u"put " + value);
        CopyText(value);
        return sequence;
    }
    // The picture stays, the path and the file join it, and the content bears the program's mark.
    std::optional<std::uint32_t> PutPathAndPicture(const std::u16string& path, std::uint32_t expected) override {
        if (!putSucceeds || expected != sequence) return std::nullopt;
        log_.push_back(u"put " + path + u" with picture and file");
        text = path;
        file = path;
        marks = {false, true};
        ++sequence;
        return sequence;
    }
    // Another program (or the region capture) copies.
    void CopyBitmap(const ImageBytes& value, ContentMarks withMarks = {}) {
        bitmap = value;
        text.clear();
        file.clear();
        marks = withMarks;
        ++sequence;
    }
    void CopyText(const std::u16string& value) {
        bitmap.clear();
        text = value;
        file.clear();
        marks = {};
        ++sequence;
    }
    ImageBytes bitmap;
    std::u16string text;
    std::u16string file;   // a file list to paste
    ContentMarks marks;
    std::uint32_t sequence = 1;
    bool putSucceeds = true;
    bool readable = true;              // false: a bitmap whose pixels cannot be read (cut short, compressed)
    bool noRoom = false;               // no memory for a copy: used in place
    bool held = false;                 // the save's copy of the picture is in use
    std::function<void()> afterRead;  // once, as the save has just read: a copy while it works

private:
    // Copied out, as the real clipboard does: a copy made while the picture is used does not
    // change it.
    class Copy : public CopiedPicture {
    public:
        Copy(Clipboard& clipboard, ImageBytes bytes) : clipboard_(clipboard), bytes_(std::move(bytes)) {
            picture_.width = int(bytes_.size() / 4);
            picture_.height = 1;
            picture_.top = clipboard.readable ? bytes_.data() : nullptr;
            picture_.stride = std::ptrdiff_t(bytes_.size());
            clipboard_.log_.push_back(u"clipboard opened");
            clipboard_.held = true;
        }
        ~Copy() override {
            clipboard_.held = false;
            clipboard_.log_.push_back(u"clipboard closed");
        }
        const Picture& picture() const override { return picture_; }

    private:
        Clipboard& clipboard_;
        ImageBytes bytes_;
        Picture picture_;
    };
    Log& log_;
};

// Each folder MakeFolders tries is logged as "mkdir"; a failed write or folder gives its cause.
class Files : public ::Files {
public:
    explicit Files(Log& log) : log_(log) {}
    bool Exists(const std::u16string& path) override { return folders.count(path) || written.count(path); }
    std::string ReadAll(const std::u16string&) override { return {}; }
    FileStatus MakeFolders(const std::u16string& path) override {
        for (const std::u16string& folder : FoldersAlong(path)) {
            log_.push_back(u"mkdir " + folder);
            if (createSucceeds) folders.insert(folder.substr(0, folder.size() - 1));
        }
        return Exists(path) ? FileStatus::Done() : FileStatus::Failed(createFailure);
    }
    FileStatus WriteNewFile(const std::u16string& path, std::span<const std::uint8_t> bytes) override {
        log_.push_back(u"write " + path);
        // As on a disk: a file cannot be written into a folder that does not exist.
        const bool folderExists = folders.count(path.substr(0, path.find_last_of(u'\\')));
        if (!writeSucceeds || !folderExists || Exists(path)) return FileStatus::Failed(writeFailure);
        written[path] = ImageBytes(bytes.begin(), bytes.end());
        return FileStatus::Done();
    }
    // A started file logs nothing until Finish, which writes it as WriteNewFile does; how many
    // pieces it got, and the files dropped unfinished, are counted.
    std::unique_ptr<NewFileWriter> StartNewFile(const std::u16string& folder) override {
        started.push_back(folder);
        return std::make_unique<StartedFile>(*this);
    }
    FileStatus ReplaceAll(const std::u16string&, std::span<const std::uint8_t>) override { return FileStatus::Failed(); }
    FileStatus KeepCopy(const std::u16string&, const std::u16string&) override { return FileStatus::Failed(); }
    std::vector<std::u16string> started;  // folders of StartNewFile, in order
    std::map<std::u16string, int> pieces;  // of each file finished from StartNewFile
    int droppedUnfinished = 0;
    int takesPieces = INT_MAX;     // pieces a started file takes before its disk is full
    int refusedPieces = 0;  // pieces a full file was offered, the first refused one included
    std::set<std::u16string> folders;
    std::map<std::u16string, ImageBytes> written;
    bool writeSucceeds = true;
    bool createSucceeds = true;
    FileError writeFailure;   // none by default: the box says what it always said
    FileError createFailure;

private:
    class StartedFile : public NewFileWriter {
    public:
        explicit StartedFile(Files& files) : files_(files) {}
        ~StartedFile() override { files_.droppedUnfinished += !finished_; }
        // As a disk that fills: the pieces past `takesPieces` are refused, and so is the file.
        bool Append(std::span<const std::uint8_t> bytes) override {
            if (refused_ || pieces_ >= files_.takesPieces) {
                refused_ = true;
                ++files_.refusedPieces;
                return false;
            }
            bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
            ++pieces_;
            return true;
        }
        FileStatus Finish(const std::u16string& path) override {
            finished_ = true;
            if (refused_) {
                files_.log_.push_back(u"refused " + path);
                return FileStatus::Failed(files_.writeFailure);
            }
            const FileStatus status = files_.WriteNewFile(path, bytes_);
            if (status) files_.pieces[path] = pieces_;
            return status;
        }

    private:
        Files& files_;
        ImageBytes bytes_;
        int pieces_ = 0;
        bool finished_ = false;
        bool refused_ = false;
    };
    Log& log_;
};

class Encoder : public ImageEncoder {
public:
    explicit Encoder(Log& log) : log_(log) {}
    // The "file" is the format's letter (J or P) followed by the picture's bytes.
    EncodeResult Encode(const Picture& picture, ImageFormat format, ImageBytes& out) override {
        log_.push_back(format == ImageFormat::Png ? u"encode png" : u"encode jpg");
        if (!picture.HasPixels()) return EncodeResult::kFailed;
        if (result != EncodeResult::kEncoded) return result;
        out.assign(1, std::uint8_t(format == ImageFormat::Png ? 'P' : 'J'));
        for (int y = 0; y < picture.height; ++y)
            out.insert(out.end(), picture.Row(y), picture.Row(y) + std::size_t(picture.width) * 4);
        return result;
    }
    // The same file handed out as the letter, then row by row.
    EncodeResult EncodeTo(const Picture& picture, ImageFormat format, ByteSink& out) override {
        ImageBytes file;
        const EncodeResult encoded = Encode(picture, format, file);
        if (encoded != EncodeResult::kEncoded) return encoded;
        if (!out.Append(file.data(), 1)) return EncodeResult::kWriteFailed;
        const std::size_t row = std::size_t(picture.width) * 4;
        for (std::size_t at = 1; at < file.size(); at += row)
            if (!out.Append(file.data() + at, row)) return EncodeResult::kWriteFailed;
        return encoded;
    }
    EncodeResult result = EncodeResult::kEncoded;

private:
    Log& log_;
};

// A box shown while the picture's copy is in use would hold that copy (and, were the clipboard
// read in place, the clipboard) while the user reads: such a box is logged with "while the
// clipboard is held".
class Prompts : public UserPrompts {
public:
    explicit Prompts(Log& log, const Clipboard* clipboard = nullptr) : log_(log), clipboard_(clipboard) {}
    bool AskYesNo(const std::u16string& text, const std::u16string& title) override {
        log_.push_back(u"ask " + text + u" | " + title + Held());
        WhileOpen(nullptr);
        return answerYes;
    }
    void ShowError(const std::u16string& text, const std::u16string& title) override {
        log_.push_back(u"error " + text + u" | " + title + Held());
        WhileOpen(nullptr);
    }
    void ShowNotice(const std::u16string& text, const std::u16string& title) override {
        log_.push_back(u"notice " + text + u" | " + title + Held());
        WhileOpen(onNotice);
    }
    void ShowOwnerless(const std::u16string& text, const std::u16string& title) override {
        log_.push_back(u"ownerless " + text + u" | " + title + Held());
        WhileOpen(nullptr);
    }
    bool answerYes = false;
    std::function<void()> onNotice;  // what happens while a notice is open
    std::function<void()> onBox;     // once, while the next box of any kind is open
    int mostOpen = 0;                // the most boxes open at once, one on top of another

private:
    std::u16string Held() const { return clipboard_ && clipboard_->held ? u" while the clipboard is held" : u""; }
    void WhileOpen(const std::function<void()>& whileThisOne) {
        mostOpen = std::max(mostOpen, ++openBoxes_);
        // A copy: what runs may replace the hook it came from.
        if (const std::function<void()> run = whileThisOne) run();
        if (onBox) std::exchange(onBox, nullptr)();
        --openBoxes_;
    }
    int openBoxes_ = 0;
    Log& log_;
    const Clipboard* clipboard_;
};

// A picture's bytes as the preview keeps them: the fourth byte of each pixel is not kept.
inline ImageBytes AsPreviewed(ImageBytes bytes) {
    for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0;
    return bytes;
}

// The main window: control texts and checks in maps; what the user sees change (preview,
// caption, the detection button, the poll timer, notifications, hiding and showing) is logged.
class MainWindow : public MainWindowView, public SaveView, public ClipboardWatch {
public:
    explicit MainWindow(Log& log) : log_(log) {}
    void SetCaption(const std::u16string& text) override {
        caption = text;
        log_.push_back(u"caption " + text);
    }
    std::u16string Text(Control c) override { return texts[c]; }
    void SetText(Control c, const std::u16string& text) override {
        texts[c] = text;
        if (c == Control::DetectionButton) log_.push_back(u"button " + text);
    }
    bool IsChecked(Control c) override { return checks[c]; }
    void SetChecked(Control c, bool checked) override {
        // The two options share their parent: checking one unchecks the other.
        if (checked && c == Control::JpgOption) checks[Control::PngOption] = false;
        if (checked && c == Control::PngOption) checks[Control::JpgOption] = false;
        checks[c] = checked;
    }
    void Hide() override {
        log_.push_back(u"hide");
        visible = false;
    }
    void Show() override {
        log_.push_back(u"show");
        visible = true;
    }
    bool IsVisible() override { return visible; }
    PreviewRoom RoomForPreview() override { return {1000, 1000}; }
    // The kept pixels as bytes: B, G, R, 0 each.
    void ShowPreview(Thumbnail thumbnail) override {
        log_.push_back(u"preview " + TextFromAscii(std::to_string(thumbnail.pictureWidth)) + u"x" +
                       TextFromAscii(std::to_string(thumbnail.pictureHeight)));
        preview.clear();
        for (const std::uint32_t pixel : thumbnail.pixels)
            for (int shift = 0; shift < 32; shift += 8) preview.push_back(std::uint8_t(pixel >> shift));
    }
    void ClearPreview() override {
        log_.push_back(u"preview cleared");
        preview.clear();
    }
    void SetPollPeriod(std::int32_t periodMs) override { log_.push_back(u"timer " + TextFromAscii(std::to_string(periodMs))); }
    void ListenToClipboard(bool on) override { log_.push_back(on ? u"listen on" : u"listen off"); }

    std::u16string caption;
    std::map<Control, std::u16string> texts;
    std::map<Control, bool> checks;
    bool visible = true;
    ImageBytes preview;

private:
    Log& log_;
};

// The save's long work as a queue the test drains: each job runs, then its completion, in the
// order posted, as the worker thread and the message loop take them. `during` runs as each job
// runs and `afterJob` once it has run, its completion not yet taken, each given the job's number
// from 1: the messages the window answers meanwhile.
class Work : public LongWork {
public:
    void Post(std::function<void()> job, std::function<void()> done) override {
        queue.push_back({std::move(job), std::move(done)});
    }
    // Until nothing is posted any more.
    void Drain() {
        while (!queue.empty()) {
            Posted next = std::move(queue.front());
            queue.pop_front();
            ++jobs;
            if (during) during(jobs);
            next.job();
            completion = std::move(next.done);
            if (afterJob) afterJob(jobs);
            CompleteNow();
        }
    }
    // The completion of the job that has just run, now (from `afterJob`: inside a box, say).
    void CompleteNow() {
        if (completion) std::exchange(completion, nullptr)();
    }
    struct Posted {
        std::function<void()> job;
        std::function<void()> done;
    };
    std::deque<Posted> queue;
    int jobs = 0;
    std::function<void(int job)> during;
    std::function<void(int job)> afterJob;
    std::function<void()> completion;
};

// The program's log: its lines, each without the time the real one puts in front.
class ProgramLog : public ::ProgramLog {
public:
    void Write(const std::u16string& line) override { lines.push_back(line); }
    std::vector<std::u16string> lines;
};

class FixedClock : public Clock {
public:
    LocalDateTime Now() override { return moment; }
    std::int64_t SteadyMs() override { return steadyMs; }
    LocalDateTime moment{2022, 11, 1, 1, 2, 3};  // stem "2022111123"
    std::int64_t steadyMs = 0;
};

// All fakes wired to the save machine, as the program wires the real ones: the status shown in
// the caption and on the detection button. The clipboard starts with a 2 x 1 bitmap, the options
// are PNG into D:\shots, and the poll period is 2 s.
struct World {
    Log log;
    Clipboard clipboard{log};
    Files files{log};
    Encoder encoder{log};
    Work work;
    Prompts prompts{log, &clipboard};
    MainWindow window{log};
    FixedClock clock;
    StatusBoard status;
    ProgramLog programLog;
    SaveOptions options{ImageFormat::Png, u"D:\\shots"};
    const SaveFolderBases bases{u"C:\\yx", u"C:\\Users\\me\\Documents\\"};
    SaveMachine machine{{clipboard, files, encoder, work, prompts, window, window, clock, status, programLog}, options, bases};
    // One save on its own, outside the machine, for the tests of a single save.
    SaveStages stages{{clipboard, files, encoder, work, prompts, window, clock, status, programLog}, bases};

    World() {
        clipboard.bitmap = {'B', 'M', 1, 2, 3, 4, 5, 6};
        files.folders.insert(u"D:\\shots");
        machine.SetPollPeriod(2000);
        status.Listen([this](const ProgramStatus& now) {
            if (window.caption != CaptionOf(now)) window.SetCaption(CaptionOf(now));
            if (window.texts[Control::DetectionButton] != DetectionButtonTextOf(now))
                window.SetText(Control::DetectionButton, DetectionButtonTextOf(now));
        });
        window.caption = CaptionOf(status.Now());
        window.texts[Control::DetectionButton] = DetectionButtonTextOf(status.Now());
    }
    // Runs what is posted until nothing is, as the worker and the message loop would.
    void Settle() { work.Drain(); }
    // One save of what the clipboard holds, to its end: true when a file was written.
    bool SaveOnce() {
        const std::size_t before = files.written.size();
        if (!stages.Start(options, nullptr)) return false;
        Settle();
        return files.written.size() > before;
    }
    int Saved() const { return status.Now().savedCount; }
    bool Detecting() const { return status.Now().detectionOn; }
};

}  // namespace fakes
