#include "save/SaveStages.h"

#include <cstring>
#include <utility>

#include "save/FileSink.h"
#include "save/TimestampName.h"
#include "text/ProgramText.h"
#include "text/UiText.h"

namespace {

// Enough for any burst of saves within one second; past it the write reports the clash.
constexpr int kMaxNameSuffix = 9999;

std::u16string Number(std::int64_t value) { return TextFromAscii(std::to_string(value)); }

std::u16string FormatName(ImageFormat format) { return format == ImageFormat::Jpeg ? u"jpg" : u"png"; }

}  // namespace

// FNV-1a over 64-bit words in four lanes: a 4K picture is hashed in a millisecond or two, not
// the tens a byte at a time would take.
PictureKey KeyOf(const Picture& picture) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t lanes[4] = {14695981039346656037ull, 1, 2, 3};
    const auto mix = [&](const std::uint8_t* bytes, std::size_t size) {
        std::size_t i = 0;
        for (; i + 32 <= size; i += 32)
            for (int lane = 0; lane < 4; ++lane) {
                std::uint64_t word;
                std::memcpy(&word, bytes + i + 8 * lane, 8);
                lanes[lane] = (lanes[lane] ^ word) * kPrime;
            }
        for (; i < size; ++i) lanes[0] = (lanes[0] ^ bytes[i]) * kPrime;
    };
    const std::uint64_t shape[2] = {std::uint64_t(picture.layout) << 8 | std::uint64_t(picture.bitCount),
                                    std::uint64_t(picture.paletteSize)};
    mix(reinterpret_cast<const std::uint8_t*>(shape), sizeof shape);
    if (picture.palette) mix(picture.palette, std::size_t(picture.paletteSize) * picture.paletteEntryBytes);
    if (picture.HasPixels()) {
        const std::size_t rowBytes = (std::size_t(picture.width) * picture.bitCount + 7) / 8;
        for (int y = 0; y < picture.height; ++y) mix(picture.Row(y), rowBytes);
    }
    std::uint64_t hash = 0;
    for (const std::uint64_t lane : lanes) hash = (hash ^ lane) * kPrime;
    return {picture.width, picture.height, hash};
}

// Everything one save knows, from its start to its end; the jobs fill in what they find.
struct SaveStages::Current {
    SaveOptions options;
    std::u16string folder;  // the full path the folder text leads to
    PreviewRoom room{};
    std::int64_t startedMs = 0;
    std::function<void()> ended;
    std::optional<TakenPicture> taken;  // the last file's picture, which may come back once
    // Copy out
    ClipboardCopy copy;
    bool usedInPlace = false;  // looked at and encoded while the clipboard was open
    // Look
    PictureKey key{};
    Thumbnail preview;
    bool readable = false;
    // Encode and write
    std::unique_ptr<NewFileWriter> file;  // into the folder while encoding, when it is there
    ImageBytes encoded;                   // else in memory, until the folder is asked for
    EncodeResult result = EncodeResult::kFailed;
    // Rename
    FileStatus folderMade = FileStatus::Done();
    std::u16string fileName;
    std::u16string fullPath;
    FileStatus written;
};

SaveStages::SaveStages(const Ports& ports, SaveFolderBases folderBases)
    : ports_(ports), folderBases_(std::move(folderBases)) {}

SaveStages::~SaveStages() = default;

bool SaveStages::ClipboardChanged() { return ports_.clipboard.SequenceNumber() != lastSeen_; }

bool SaveStages::Start(const SaveOptions& options, std::function<void()> ended) {
    if (stage_ != Stage::Idle) return false;
    // Checked before reading: a saved 4K picture left on the clipboard is not read at every poll.
    if (ports_.clipboard.SequenceNumber() == handled_) return false;
    auto current = std::make_unique<Current>();
    current->options = options;
    // The box may hold an empty or a relative text; the question, the file, the notice and the
    // clipboard all use the full path.
    current->folder = ResolveSaveFolder(options.folderText, folderBases_);
    current->room = ports_.view.RoomForPreview();
    current->startedMs = ports_.clock.SteadyMs();
    current->ended = std::move(ended);
    current->taken = std::exchange(takenPicture_, std::nullopt);
    if (current->taken && !ports_.files.Exists(current->taken->path)) current->taken.reset();
    current_ = std::move(current);
    stage_ = Stage::CopyOut;
    ports_.work.Post([this] { CopyOutJob(); }, [this] { Copied(); });
    return true;
}

// On the worker. Should there be no memory for a copy, the picture is looked at and encoded
// here, with the clipboard open, as the only way left to save it.
void SaveStages::CopyOutJob() {
    current_->copy = ports_.clipboard.CopyOut([this](const Picture& picture) {
        current_->usedInPlace = true;
        LookJob(picture);
        EncodeJob(picture);
    });
}

void SaveStages::Copied() {
    Current& c = *current_;
    const std::uint32_t sequence = c.copy.sequence;
    lastSeen_ = sequence;
    if (c.copy.outcome == ClipboardRead::LeftAlone) {
        // A private content and the program's own put stay as they are, and count as handled:
        // no box, no preview, no second look at the next poll.
        handled_ = sequence;
        return End(u"left alone: a private content, or a saved path put back by a copy of yingxia");
    }
    if (c.copy.outcome == ClipboardRead::NoPicture) {
        if (c.options.clearPreview) ports_.view.ClearPreview();
        return End(u"no picture");
    }
    if (c.usedInPlace) return Looked();
    stage_ = Stage::Look;
    ports_.work.Post([this] { LookJob(current_->copy.picture->picture()); }, [this] { Looked(); });
}

// On the worker: both read every pixel, tens of milliseconds for a large picture.
void SaveStages::LookJob(const Picture& picture) {
    Current& c = *current_;
    c.key = KeyOf(picture);
    c.preview = MakeThumbnail(picture, c.room.width, c.room.height);
    c.readable = picture.HasPixels();
}

void SaveStages::Looked() {
    Current& c = *current_;
    if (c.taken && c.key == c.taken->key) {
        // The picture of the last file again under a new counter: the same content, so no box,
        // no file; the path goes back unless something newer was copied since.
        c.copy.picture.reset();
        handled_ = c.copy.sequence;
        const std::optional<std::uint32_t> put = Put(c.taken->path, c.copy.sequence);
        if (put) lastSeen_ = *put;
        return End(u"the picture of " + c.taken->path + (put ? u" again: its path put back" : u" again"));
    }
    ports_.view.ShowPreview(std::move(c.preview));
    if (c.usedInPlace) return Encoded();
    stage_ = Stage::EncodeAndWrite;
    ports_.work.Post([this] { EncodeJob(current_->copy.picture->picture()); }, [this] { Encoded(); });
}

// On the worker. Into the folder while it is encoded when the folder is there: the write
// overlaps the encode and the file is never held whole in memory. A missing folder is asked for
// after, so then the file waits in memory for the answer.
void SaveStages::EncodeJob(const Picture& picture) {
    Current& c = *current_;
    if (ports_.files.Exists(c.folder)) {
        c.file = ports_.files.StartNewFile(c.folder);
        FileSink sink(*c.file);
        c.result = ports_.encoder.EncodeTo(picture, c.options.format, sink);
    } else {
        c.result = ports_.encoder.Encode(picture, c.options.format, c.encoded);
    }
}

void SaveStages::Encoded() {
    Current& c = *current_;
    // The picture's copy goes before any box: a box may stay open for long.
    c.copy.picture.reset();
    if (!c.file) {
        // A folder that could not be made explains a failed write better than the missing path.
        const std::optional<FileStatus> folder = AskForFolder(ports_.files, ports_.prompts, c.folder);
        if (!folder) return End(u"not saved: the folder " + c.folder + u" is missing and was not to be made");
        c.folderMade = *folder;
    }
    const std::u16string stem = MakeTimestampName(ports_.clock.Now());
    const std::u16string format = FormatName(c.options.format);

    // A file the disk stopped taking is finished all the same: finishing removes it and gives
    // the system's reason. A file started for a picture that could not be encoded goes before
    // its box.
    const bool written = c.result == EncodeResult::kEncoded || (c.result == EncodeResult::kWriteFailed && c.file);
    if (!written) c.file.reset();
    if (c.result == EncodeResult::kTooLarge) {
        const std::u16string size = Number(c.key.width) + u" x " + Number(c.key.height);
        return Refuse(UiText(TextId::PictureTooLarge, {Number(c.key.width), Number(c.key.height), format}),
                      u"not saved: " + size + u" is too large for " + format);
    }
    if (!written) {
        // Damaged or compressed data stays so: told once for this content, not at every poll.
        if (!c.readable) handled_ = c.copy.sequence;
        return Refuse(UiText(TextId::ConversionFailed, {format}),
                      c.readable ? u"not saved: the " + format + u" encoder failed" : u"not saved: the bitmap cannot be read");
    }

    c.fileName = FreeFileName(c.folder, stem, u"." + format);
    c.fullPath = c.folder + u"\\" + c.fileName;
    stage_ = Stage::RenameAndPut;
    ports_.work.Post(
        [this] {
            Current& c = *current_;
            c.written = c.file ? c.file->Finish(c.fullPath) : ports_.files.WriteNewFile(c.fullPath, c.encoded);
        },
        [this] { Renamed(); });
}

void SaveStages::Renamed() {
    Current& c = *current_;
    if (!c.written) {
        const FileError& reason = c.folderMade ? c.written.error : c.folderMade.error;
        return Refuse(WithReason(UiText(TextId::SaveFailed, {c.fileName}), reason),
                      u"not saved: writing " + c.fullPath + u" failed" + (reason.reason.empty() ? u"" : u": " + reason.reason));
    }
    // Before the notice: the saved content is handled whatever happens while it is open.
    handled_ = c.copy.sequence;
    takenPicture_ = TakenPicture{c.key, c.fullPath};
    ports_.status.Update([&](ProgramStatus& status) {
        ++status.savedCount;
        status.lastSaved = c.fullPath;
    });
    if (c.options.saveNotice) {
        const std::u16string& typed = c.options.folderText;
        const bool typedBackslash = !typed.empty() && (typed.back() == u'\\' || typed.back() == u'/');
        ports_.prompts.ShowSaveNotice(UiText(TextId::Saved, {c.fileName}), typedBackslash ? c.folder + u"\\" : c.folder,
                                      c.fullPath);
    }
    // A large file is many megabytes: give it back before the clipboard work.
    ImageBytes().swap(c.encoded);

    // Something copied since the read is newer than the path; a save of its own handles it.
    const std::optional<std::uint32_t> put = Put(c.fullPath, c.copy.sequence);
    if (put) {
        lastSeen_ = *put;
        // Once its path replaced it, the same picture copied again is the user's new copy.
        takenPicture_.reset();
    }
    End(u"saved " + c.fullPath + u" in " + Number(ports_.clock.SteadyMs() - c.startedMs) + u" ms" +
        (put ? u"" : u"; the path was not put, something newer was copied"));
}

void SaveStages::Refuse(const std::u16string& text, const std::u16string& logLine) {
    ports_.prompts.ShowError(text, PromptTitle());
    End(logLine);
}

void SaveStages::End(const std::u16string& logLine) {
    ports_.log.Write(u"#" + Number(current_->copy.sequence) + u" " + logLine);
    stage_ = Stage::Idle;
    const std::function<void()> ended = std::move(current_->ended);
    current_.reset();
    if (ended) ended();
}

std::optional<std::uint32_t> SaveStages::Put(const std::u16string& path, std::uint32_t expected) {
    return current_->options.keepPicture ? ports_.clipboard.PutPathAndPicture(path, expected)
                                         : ports_.clipboard.PutText(path, expected);
}

// Two saves in one second (or two moments with the same unpadded stem) must not overwrite
// each other: a taken name gets "_2", "_3", ... before its extension.
std::u16string SaveStages::FreeFileName(const std::u16string& folder, const std::u16string& stem,
                                        const std::u16string& extension) {
    const auto name = [&](int number) {
        return number == 1 ? stem + extension : stem + u"_" + Number(number) + extension;
    };
    const std::optional<std::u16string> free =
        FirstFreePath(ports_.files, 1, kMaxNameSuffix, [&](int number) { return folder + u"\\" + name(number); });
    return free ? free->substr(folder.size() + 1) : name(kMaxNameSuffix);
}
