#pragma once
#include "capture/CaptureClipboard.h"
#include "capture/Clock.h"
#include "capture/FileHelper.h"
#include "capture/ImageEncoder.h"
#include "capture/ImageFiles.h"
#include "capture/SaveFolder.h"
#include "capture/SaveWindow.h"
#include "capture/UserPrompts.h"
#include "capture/WindowState.h"

// One pass of the save pipeline: the clipboard's bitmap is previewed, encoded as JPEG or PNG
// under a date-time name in the save folder (always as a full path), counted in the caption, optionally confirmed,
// and replaced on the clipboard by the new file's full path (so the next poll skips it).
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

private:
    std::u16string FreeFileName(const std::u16string& folder, const std::u16string& stem, const std::u16string& extension);

    CaptureClipboard& clipboard_;
    ImageFiles& files_;
    ImageEncoder& encoder_;
    UserPrompts& prompts_;
    SaveWindow& window_;
    const FileHelper& fileHelper_;
    Clock& clock_;
    WindowState& state_;
    SaveFolderBases folderBases_;
};
