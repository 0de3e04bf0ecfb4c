/*
 * Each class implements one capture port, records its visible effects as strings in the shared
 * Log, and exposes public fields that a test sets to choose outcomes, such as whether writes
 * succeed. World builds one of each and wires them into a SaveCycle together with a FileHelper
 * over Files and a WindowState. Because every fake holds a reference to World's log, the log must
 * outlive all of them.
 */
#pragma once
// In-memory stand-ins for the ports of the save cycle. Every visible effect is written to one
// shared event log, so a test states what the user and the system saw, in order.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "capture/CaptureClipboard.h"
#include "capture/Clock.h"
#include "capture/FileHelper.h"
#include "capture/FolderCreator.h"
#include "capture/ImageEncoder.h"
#include "capture/ImageFiles.h"
#include "capture/PollTimer.h"
#include "capture/SaveCycle.h"
#include "capture/SaveWindow.h"
#include "capture/UserPrompts.h"
#include "capture/WindowState.h"

namespace fakes {

using Log = std::vector<std::string>;

class Clipboard : public CaptureClipboard {
public:
    explicit Clipboard(Log& log) : log_(log) {}
    // The bitmap is returned only while no text is held, so after a successful PutText the
    // clipboard reads as empty.
    ImageBytes ReadBitmap() override { return text.empty() ? bitmap : ImageBytes{}; }
    bool PutText(const std::string& value) override {
        log_.push_back("put " + value);
        // A failed put is still logged, but the bitmap and text are left as they were.
        if (!putSucceeds) return false;
        bitmap.clear();
        text = value;
        return true;
    }
    ImageBytes bitmap;
    std::string text;
    bool putSucceeds = true;

private:
    Log& log_;
};

class Files : public ImageFiles, public FolderCreator {
public:
    explicit Files(Log& log) : log_(log) {}
    // A path counts as existing if it is a created folder or a written file.
    bool Exists(const std::string& path) override { return folders.count(path) || written.count(path); }
    bool WriteNewFile(const std::string& path, const ImageBytes& bytes) override {
        log_.push_back("write " + path);
        // As on a disk: a file cannot be written into a folder that does not exist.
        const bool folderExists = folders.count(path.substr(0, path.find_last_of('\\')));
        // Writing never overwrites: a path that already exists makes the write fail.
        if (!writeSucceeds || !folderExists || Exists(path)) return false;
        written[path] = bytes;
        return true;
    }
    void CreateFolder(const std::string& path) override {
        log_.push_back("mkdir " + path);
        // The final character is dropped because MakeFolders passes "D:\\shots\\", and
        // WriteNewFile looks folders up without the trailing backslash.
        if (createSucceeds) folders.insert(path.substr(0, path.size() - 1));
    }
    std::set<std::string> folders;
    std::map<std::string, ImageBytes> written;
    bool writeSucceeds = true;
    bool createSucceeds = true;

private:
    Log& log_;
};

class Encoder : public ImageEncoder {
public:
    explicit Encoder(Log& log) : log_(log) {}
    bool Encode(const ImageBytes& source, int formatCode, ImageBytes& out) override {
        log_.push_back("encode " + std::to_string(formatCode));
        if (!succeeds) return false;
        out = source;
        // The output is the source with the format code prepended as one byte, so each encode adds
        // exactly one byte.
        out.insert(out.begin(), std::uint8_t(formatCode));
        return true;
    }
    bool succeeds = true;

private:
    Log& log_;
};

class Prompts : public UserPrompts {
public:
    explicit Prompts(Log& log) : log_(log) {}
    bool AskYesNo(const std::string& text, const std::string& title) override {
        log_.push_back("ask " + text + " | " + title);
        return answerYes;
    }
    void ShowError(const std::string& text, const std::string& title) override {
        log_.push_back("error " + text + " | " + title);
    }
    void ShowNotice(const std::string& text, const std::string& title) override {
        log_.push_back("notice " + text + " | " + title);
        // The hook runs inside ShowNotice, so a test can fire other events while the notice is
        // open.
        if (onNotice) onNotice();
    }
    bool answerYes = false;
    std::function<void()> onNotice;  // what happens while the box is open

private:
    Log& log_;
};

class Window : public SaveWindow {
public:
    explicit Window(Log& log) : log_(log) {}
    void ShowPreview(const ImageBytes& image) override {
        log_.push_back(image.empty() ? "preview cleared" : "preview " + std::to_string(image.size()) + " bytes");
        preview = image;
    }
    std::string SaveFolderText() override { return folderText; }
    bool JpgChecked() override { return jpg; }
    bool SaveNoticeChecked() override { return notice; }
    bool ClearPreviewChecked() override { return clearPreview; }
    void SetCaption(const std::string& text) override { log_.push_back("caption " + text); }
    void SetDetectionButtonText(const std::string& text) override { log_.push_back("button " + text); }
    ImageBytes preview;
    std::string folderText = "D:\\shots";
    bool jpg = false;
    bool notice = false;
    bool clearPreview = false;

private:
    Log& log_;
};

class FixedClock : public Clock {
public:
    LocalDateTime Now() override { return moment; }
    // Matches the stem that NamingTest expects for this moment.
    LocalDateTime moment{2022, 11, 1, 1, 2, 3};  // stem "2022111123"
};

class Timer : public PollTimer {
public:
    explicit Timer(Log& log) : log_(log) {}
    void SetPeriod(std::int32_t periodMs) override { log_.push_back("timer " + std::to_string(periodMs)); }

private:
    Log& log_;
};

// All fakes wired to one save cycle; the clipboard starts with a 5-byte "bitmap".
struct World {
    Log log;
    Clipboard clipboard{log};
    Files files{log};
    Encoder encoder{log};
    Prompts prompts{log};
    Window window{log};
    FixedClock clock;
    Timer timer{log};
    FileHelper fileHelper{files};
    WindowState state;
    // Members are constructed in declaration order, so log exists before any fake binds to it, and
    // the cycle is built last, after everything it refers to.
    SaveCycle cycle{clipboard, files, encoder, prompts, window, fileHelper, clock, state};

    World() {
        clipboard.bitmap = {'B', 'M', 1, 2, 3};
        // Matches the default folderText, so the first save can write without creating folders.
        files.folders.insert("D:\\shots");
    }
};

}  // namespace fakes
