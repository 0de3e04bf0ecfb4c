#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "capture/CaptureClipboard.h"
#include "capture/Clock.h"
#include "capture/FileHelper.h"
#include "capture/ImageEncoder.h"
#include "capture/ImageFiles.h"
#include "capture/SaveFolder.h"
#include "capture/SaveWindow.h"
#include "capture/UserPrompts.h"
#include "capture/WindowState.h"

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
// starts the cycle.
class SaveCycle {
public:
    // folderBases: where an empty or relative save folder text leads (capture/SaveFolder.h).
    SaveCycle(CaptureClipboard& clipboard, ImageFiles& files, ImageEncoder& encoder, UserPrompts& prompts,
              SaveWindow& window, const FileHelper& fileHelper, Clock& clock, WindowState& state,
              SaveFolderBases folderBases)
        : clipboard_(clipboard), files_(files), encoder_(encoder), prompts_(prompts), window_(window),
          fileHelper_(fileHelper), clock_(clock), state_(state), folderBases_(std::move(folderBases)) {}

    // True when a file was written; every failure has been shown to the user already.
    bool Run();

    // True while a cycle runs, also while it waits for a box to be closed.
    bool Running() const { return depth_ > 0; }
    // True when the clipboard holds a content that no cycle has looked at yet (the path the
    // cycle put there itself does not count).
    bool ClipboardChanged();
    // The full path of the last file written in this run; empty before the first.
    const std::u16string& LastSavedPath() const { return takenPath_; }

private:
    std::u16string FreeFileName(const std::u16string& folder, const std::u16string& stem, const std::u16string& extension);
    // Saved already, or being saved by a cycle whose box is open (a nested loop runs this one).
    bool Handled(std::uint32_t sequence) const;

    CaptureClipboard& clipboard_;
    ImageFiles& files_;
    ImageEncoder& encoder_;
    UserPrompts& prompts_;
    SaveWindow& window_;
    const FileHelper& fileHelper_;
    Clock& clock_;
    WindowState& state_;
    SaveFolderBases folderBases_;

    int depth_ = 0;
    std::optional<std::uint32_t> taken_;      // the content last written to a file
    std::vector<std::uint32_t> inProgress_;  // the contents of the running cycles, outermost first
    std::optional<std::uint32_t> seen_;       // the change counter as the last cycle left it
    // The picture last written to a file, by size and hash, and that file's path, kept until
    // the path is put: the same picture under a new counter before that (Wine re-imports a copy
    // made in X while the cycle runs) is not saved again.
    std::optional<PictureKey> takenPicture_;
    std::u16string takenPath_;
};
