#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "save/CaptureClipboard.h"
#include "save/Clock.h"
#include "save/CountedPrompts.h"
#include "save/LongWork.h"
#include "files/Files.h"
#include "picture/ImageEncoder.h"
#include "save/SaveFolder.h"
#include "save/MainWindowView.h"
#include "save/WindowState.h"

// A picture's identity for "the same pixels again": its size and a hash of its rows and colours.
struct PictureKey {
    int width;
    int height;
    std::uint64_t hash;
    bool operator==(const PictureKey&) const = default;
};
PictureKey KeyOf(const Picture& picture);

// One pass of the save pipeline: the clipboard's bitmap is previewed, encoded as JPEG or PNG
// under a date-time name in the save folder (always as a full path), counted in the caption,
// optionally confirmed, and replaced on the clipboard by the new file's full path, unless
// something newer was copied meanwhile. Each clipboard content is saved at most once, whatever
// starts the cycle; a content that is no readable picture is reported once. A new picture met
// while one of the program's boxes is open is left for a cycle after the box.
class SaveCycle {
public:
    // folderBases: where an empty or relative save folder text leads (save/SaveFolder.h).
    // The encode and the write run as `work`, the window answering meanwhile.
    SaveCycle(CaptureClipboard& clipboard, Files& files, ImageEncoder& encoder, LongWork& work, CountedPrompts& prompts,
              MainWindowView& window, Clock& clock, WindowState& state, SaveFolderBases folderBases)
        : clipboard_(clipboard), files_(files), encoder_(encoder), work_(work), prompts_(prompts), window_(window),
          clock_(clock), state_(state), folderBases_(std::move(folderBases)) {}

    // True when a file was written; every failure has been shown to the user already.
    bool Run();

    // True while a cycle runs, also while it waits for a box to be closed.
    bool Running() const { return depth_ > 0; }
    // True when the clipboard holds a content that no cycle has looked at yet (the path the
    // cycle put there itself does not count).
    bool ClipboardChanged();
    // After a save the clipboard holds the path alone (false, the default) or the path, the
    // picture and the file.
    void KeepPicture(bool on) { keepPicture_ = on; }
    bool KeepsPicture() const { return keepPicture_; }
    // The full path of the last file written in this run; empty before the first.
    const std::u16string& LastSavedPath() const { return lastSaved_; }

private:
    std::u16string FreeFileName(const std::u16string& folder, const std::u16string& stem, const std::u16string& extension);
    // Saved already, or being saved by a cycle whose box is open (a nested loop runs this one).
    bool Handled(std::uint32_t sequence) const;
    std::optional<std::uint32_t> Put(const std::u16string& path, std::uint32_t expected);

    CaptureClipboard& clipboard_;
    Files& files_;
    ImageEncoder& encoder_;
    LongWork& work_;
    CountedPrompts& prompts_;
    MainWindowView& window_;
    Clock& clock_;
    WindowState& state_;
    SaveFolderBases folderBases_;

    // The picture last written to a file, by size and hash, and that file's path. Wine
    // re-imports a copy made in X under a new counter while the cycle that saves it runs, or
    // just after: the same picture then is the same content. Only the saving cycle, the cycles
    // nested in it and the first read after it may take it so, and only while its file is there
    // and its path has not been put; a copy the user makes later is always saved.
    struct TakenPicture {
        PictureKey key;
        std::u16string path;
        bool cycleEnded = false;  // the next read is the last that may take a copy for it
    };

    int depth_ = 0;
    std::optional<std::uint32_t> settled_;    // the content last written to a file, or reported as no readable picture
    std::vector<std::uint32_t> inProgress_;  // the contents of the running cycles, outermost first
    std::optional<std::uint32_t> seen_;       // the change counter as the last cycle left it
    std::optional<TakenPicture> takenPicture_;
    std::u16string lastSaved_;
    bool keepPicture_ = false;
};
