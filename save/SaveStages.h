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
#include "save/ContentFormats.h"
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
    // How a save ended: over, or to be tried again once the clipboard is quiet (it could not be
    // opened, or it changed while it was read).
    enum class Ending { Over, TryAgain };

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
    // over, whatever came of it. `program` is the file of the program that copied it (its full
    // path; empty when unknown). False, and nothing runs, while a save runs or when the content
    // was handled already (saved, left alone, or told as unreadable). What the content is comes
    // from its formats first: a document copy, a private one, the program's own put or a copy
    // from an excluded program is left alone without a read.
    bool Start(const SaveOptions& options, const std::u16string& program, std::function<void(Ending)> ended);
    Stage stage() const { return stage_; }
    // True when the clipboard holds a content that no save has looked at yet (the path a save
    // put there itself does not count).
    bool ClipboardChanged();
    // Removes what saves interrupted earlier (killed, or the session ended) left in the folder
    // the text leads to, on the worker, and logs it: at the start. Each save does the same in a
    // folder it is the first to write into since.
    void TidyFolder(const std::u16string& folderText);

private:
    struct Current;

    void CopyOutJob();
    void Copied();
    void LookJob(const Picture& picture);
    void Looked();
    void EncodeJob(const Picture& picture);
    void Encoded();
    void Renamed();
    bool Decided(std::uint32_t sequence);
    void LogStaleRemoved(const std::u16string& folder, int removed);
    void End(const std::u16string& logLine, Ending how = Ending::Over);
    void Refuse(const std::u16string& text, const std::u16string& logLine);
    std::optional<std::uint32_t> Put(const std::u16string& path, std::uint32_t expected);
    std::u16string FreeFileName(const std::u16string& folder, const std::u16string& stem, const std::u16string& extension);

    Ports ports_;
    SaveFolderBases folderBases_;
    Stage stage_ = Stage::Idle;
    std::unique_ptr<Current> current_;  // the picture being saved; null while idle

    // The folder last tidied (on the worker only).
    std::u16string tidiedFolder_;
    // The content last saved, left alone or told as unreadable: the next poll does not read it.
    std::optional<std::uint32_t> handled_;
    // The change counter as the last save left it (after its own put, the put's counter).
    std::optional<std::uint32_t> lastSeen_;
    // The picture last written, and its file. The same pixels copied again, into the same folder,
    // while that file is there (a capture tool's second write, whose header alone differs; Wine's re-import of a copy
    // made in X) are the same picture: no second file, the path put again.
    // Once the user has chosen another folder or format, the picture copied again is saved so.
    struct SavedPicture {
        PictureKey key;
        std::u16string folder;
        ImageFormat format;
        std::u16string path;
    };
    std::optional<SavedPicture> lastPicture_;
};
