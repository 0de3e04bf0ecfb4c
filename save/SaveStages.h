#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "files/Files.h"
#include "picture/ImageEncoder.h"
#include "picture/Thumbnail.h"
#include "save/CaptureClipboard.h"
#include "save/Clock.h"
#include "save/LongWork.h"
#include "save/ProgramLog.h"
#include "save/ProgramStatus.h"
#include "save/SaveFolder.h"
#include "save/SaveOptions.h"
#include "save/SaveView.h"
#include "save/UserPrompts.h"

// A picture's identity for "the same pixels again": its size and a hash of its rows and colours.
struct PictureKey {
    int width;
    int height;
    std::uint64_t hash;
    bool operator==(const PictureKey&) const = default;
};
PictureKey KeyOf(const Picture& picture);

// One picture's save, in stages along the work that may take long:
//
//   copy out -> look (key, thumbnail, then the preview) -> encode and write -> rename and put
//
// Each stage's job runs as LongWork, and the next stage starts from its completion on the
// window's thread, where the preview, the boxes and the put happen too. The clipboard's bitmap is
// previewed, encoded as JPEG or PNG under a date-time name in the save folder (always as a full
// path), counted, optionally confirmed, and replaced on the clipboard by the new file's full
// path unless something newer was copied meanwhile. Each clipboard content is saved at most
// once; a content that is no readable picture is told once.
class SaveStages {
public:
    enum class Stage { Idle, CopyOut, Look, EncodeAndWrite, RenameAndPut };

    struct Ports {
        CaptureClipboard& clipboard;
        Files& files;
        ImageEncoder& encoder;
        LongWork& work;
        UserPrompts& prompts;
        SaveView& view;
        Clock& clock;
        StatusBoard& status;
        ProgramLog& log;
    };
    // folderBases: where an empty or relative save folder text leads (save/SaveFolder.h).
    SaveStages(const Ports& ports, SaveFolderBases folderBases);
    ~SaveStages();

    // Starts saving the clipboard's content with these options; `ended` runs once the save is
    // over, whatever came of it. False, and nothing runs, while a save runs or when the content
    // was handled already (saved, left alone, or told as unreadable).
    bool Start(const SaveOptions& options, std::function<void()> ended);
    Stage stage() const { return stage_; }
    // True when the clipboard holds a content that no save has looked at yet (the path a save
    // put there itself does not count).
    bool ClipboardChanged();

private:
    struct Current;

    void CopyOutJob();
    void Copied();
    void LookJob(const Picture& picture);
    void Looked();
    void EncodeJob(const Picture& picture);
    void Encoded();
    void Renamed();
    void End(const std::u16string& logLine);
    void Refuse(const std::u16string& text, const std::u16string& logLine);
    std::optional<std::uint32_t> Put(const std::u16string& path, std::uint32_t expected);
    std::u16string FreeFileName(const std::u16string& folder, const std::u16string& stem, const std::u16string& extension);

    Ports ports_;
    SaveFolderBases folderBases_;
    Stage stage_ = Stage::Idle;
    std::unique_ptr<Current> current_;  // the picture being saved; null while idle

    // The content last saved, left alone or told as unreadable: the next poll does not read it.
    std::optional<std::uint32_t> handled_;
    // The change counter as the last save left it (after its own put, the put's counter).
    std::optional<std::uint32_t> lastSeen_;
    // The picture last written, and its file, while its path has not been put. Wine re-imports a
    // copy made in X under a new counter while the save runs, or just after: the next read may
    // take that copy as the same content (no second file, the path put again), and only the next
    // one, and only while the file is there. A copy the user makes later is always saved.
    struct TakenPicture {
        PictureKey key;
        std::u16string path;
    };
    std::optional<TakenPicture> takenPicture_;
};
