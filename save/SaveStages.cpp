#include "save/SaveStages.h"

#include <cstring>
#include <memory>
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
    std::u16string program;  // the file of the program that copied it; empty when unknown
    std::function<void(SaveStages::Ending)> ended;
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
    int staleRemoved = 0;  // temporary files of interrupted saves removed from the folder first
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

bool SaveStages::Start(const SaveOptions& options, const std::u16string& program, std::function<void(Ending)> ended) {
    if (stage_ != Stage::Idle) return false;
    // Checked before reading: a saved 4K picture left on the clipboard is not read at every poll.
    const std::uint32_t sequence = ports_.clipboard.SequenceNumber();
    if (sequence == handled_) return false;
    auto current = std::make_unique<Current>();
    current->options = options;
    // The box may hold an empty or a relative text; the question, the file, the notice and the
    // clipboard all use the full path.
    current->folder = ResolveSaveFolder(options.folderText, folderBases_);
    current->room = ports_.view.RoomForPreview();
    current->startedMs = ports_.clock.SteadyMs();
    current->program = program;
    current->ended = std::move(ended);
    current->copy.sequence = sequence;
    current_ = std::move(current);
    stage_ = Stage::CopyOut;
    if (Decided(sequence)) return true;
    ports_.work.Post([this] { CopyOutJob(); }, [this] { Copied(); });
    return true;
}

// What needs no read: the content's formats, and the program it came from. Whatever is decided
// here counts as handled: a text or a document that stays is not looked at, or logged, again at
// every poll of an office day.
bool SaveStages::Decided(std::uint32_t sequence) {
    Current& c = *current_;
    const ContentDecision decision = DecideContent(ports_.clipboard.Formats(), c.options.saveDocumentPictures);
    const std::u16string formats = FormatList(decision.deciding);
    switch (decision.kind) {
    case ContentKind::Picture: break;
    case ContentKind::NoPicture:
        handled_ = sequence;
        if (c.options.clearPreview) ports_.view.ClearPreview();
        End(u"no picture");
        return true;
    case ContentKind::Document:
        handled_ = sequence;
        End(u"left alone: a document copy (" + formats + u")");
        return true;
    case ContentKind::Private:
        handled_ = sequence;
        End(u"left alone: private (" + formats + u")");
        return true;
    case ContentKind::OwnPut:
        handled_ = sequence;
        End(u"left alone: a path put back by a copy of yingxia");
        return true;
    }
    // A picture: whose program the tray may offer to exclude (not the program's own captures).
    if (!c.program.empty() && c.program != kOwnCaptureProgram)
        ports_.status.Update([&](ProgramStatus& status) { status.lastProgram = c.program; });
    if (!IsExcludedProgram(c.program, c.options.excludedPrograms)) return false;
    handled_ = sequence;
    End(u"left alone: copied by an excluded program");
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
    if (c.copy.outcome == ClipboardRead::Refused)
        return End(u"the clipboard could not be opened (" + Number(c.copy.tries) + u" tries): again once it is quiet",
                   Ending::TryAgain);
    // A content that changed while it was read is not what was read: thrown away, and the wait
    // for a quiet clipboard starts over.
    if (ports_.clipboard.SequenceNumber() != sequence && !c.usedInPlace) {
        c.copy.picture.reset();
        return End(u"changed while it was read: read again once it is quiet", Ending::TryAgain);
    }
    lastSeen_ = sequence;
    if (c.copy.outcome == ClipboardRead::LeftAlone) {
        // Marked private in its data (CanIncludeInClipboardHistory = 0): no box, no preview, no
        // second look at the next poll.
        handled_ = sequence;
        return End(u"left alone: private (CanIncludeInClipboardHistory = 0)");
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
    if (lastPicture_ && c.key == lastPicture_->key && c.folder == lastPicture_->folder &&
        c.options.format == lastPicture_->format &&
        ports_.files.Exists(lastPicture_->path)) {
        // The last file's picture again: no box, no file; its path goes back unless something
        // newer was copied since.
        c.copy.picture.reset();
        handled_ = c.copy.sequence;
        const std::optional<std::uint32_t> put = Put(lastPicture_->path, c.copy.sequence);
        if (put) lastSeen_ = *put;
        return End(u"the same picture as " + lastPicture_->path + (put ? u": its path put again" : u""));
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
    if (c.folder != tidiedFolder_ && ports_.files.Exists(c.folder)) {
        tidiedFolder_ = c.folder;
        c.staleRemoved = ports_.files.RemoveStaleTemporaryFiles(c.folder);
    }
    if (ports_.files.Exists(c.folder)) {
        c.file = ports_.files.StartNewFile(c.folder);
        FileSink sink(*c.file);
        c.result = ports_.encoder.EncodeTo(picture, c.options.format, sink);
    } else {
        c.result = ports_.encoder.Encode(picture, c.options.format, c.encoded);
    }
}

void SaveStages::TidyFolder(const std::u16string& folderText) {
    const std::u16string folder = ResolveSaveFolder(folderText, folderBases_);
    auto removed = std::make_shared<int>(0);
    ports_.work.Post(
        [this, folder, removed] {
            if (!ports_.files.Exists(folder)) return;  // a drive that is not there is left alone
            tidiedFolder_ = folder;
            *removed = ports_.files.RemoveStaleTemporaryFiles(folder);
        },
        [this, folder, removed] { LogStaleRemoved(folder, *removed); });
}

void SaveStages::LogStaleRemoved(const std::u16string& folder, int removed) {
    if (removed > 0)
        ports_.log.Write(u"removed " + Number(removed) + u" temporary file" + (removed > 1 ? u"s" : u"") +
                         u" of an interrupted save from " + folder);
}

void SaveStages::Encoded() {
    Current& c = *current_;
    LogStaleRemoved(c.folder, c.staleRemoved);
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
    if (!written) {
        c.file.reset();
        // Too large, damaged or unreadable stays so: told once for this content, not at every poll.
        handled_ = c.copy.sequence;
    }
    if (c.result == EncodeResult::kTooLarge) {
        const std::u16string size = Number(c.key.width) + u" x " + Number(c.key.height);
        return Refuse(UiText(TextId::PictureTooLarge, {Number(c.key.width), Number(c.key.height), format}),
                      u"not saved: " + size + u" is too large for " + format);
    }
    if (!written) {
        return Refuse(UiText(TextId::ConversionFailed, {format}),
                      c.readable ? u"not saved: the " + format + u" encoder failed"
                                 : u"not saved: the bitmap cannot be read" + (c.copy.fault.empty() ? u"" : u", " + c.copy.fault));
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
    lastPicture_ = SavedPicture{c.key, c.folder, c.options.format, c.fullPath};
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
    if (put) lastSeen_ = *put;
    End(u"saved " + c.fullPath + u" in " + Number(ports_.clock.SteadyMs() - c.startedMs) + u" ms" +
        (put ? u"" : u"; the path was not put, something newer was copied"));
}

void SaveStages::Refuse(const std::u16string& text, const std::u16string& logLine) {
    // A box speaks of its picture: once something newer is copied, it would speak of another.
    if (ports_.clipboard.SequenceNumber() != current_->copy.sequence)
        return End(logLine + u"; no box, something newer was copied");
    ports_.prompts.ShowError(text, PromptTitle());
    End(logLine);
}

void SaveStages::End(const std::u16string& logLine, Ending how) {
    const std::u16string& program = current_->program;
    ports_.log.Write(u"#" + Number(current_->copy.sequence) + u" " + logLine +
                     (program.empty() ? u"" : u" [" + ProgramFileName(program) + u"]"));
    stage_ = Stage::Idle;
    const std::function<void(SaveStages::Ending)> ended = std::move(current_->ended);
    current_.reset();
    if (ended) ended(how);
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
