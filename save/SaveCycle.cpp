#include "save/SaveCycle.h"
#include "text/ProgramText.h"
#include "text/ProgramTitle.h"
#include "text/UiText.h"

#include <algorithm>
#include <cstring>

#include "picture/Thumbnail.h"
#include "save/FileSink.h"
#include "save/TimestampName.h"

namespace {


// Enough for any burst of saves within one second; past it the write reports the clash.
constexpr int kMaxNameSuffix = 9999;

// Keeps a count (and, once known, the content being saved) for as long as one cycle runs; every
// return path of the cycle undoes it.
class CycleScope {
public:
    CycleScope(int& depth, std::vector<std::uint32_t>& inProgress) : depth_(depth), inProgress_(inProgress) { ++depth_; }
    ~CycleScope() {
        if (holds_) inProgress_.pop_back();
        --depth_;
    }
    CycleScope(const CycleScope&) = delete;
    CycleScope& operator=(const CycleScope&) = delete;
    void Hold(std::uint32_t sequence) {
        inProgress_.push_back(sequence);
        holds_ = true;
    }

private:
    int& depth_;
    std::vector<std::uint32_t>& inProgress_;
    bool holds_ = false;
};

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

bool SaveCycle::Handled(std::uint32_t sequence) const {
    return sequence == settled_ || std::find(inProgress_.begin(), inProgress_.end(), sequence) != inProgress_.end();
}

std::optional<std::uint32_t> SaveCycle::Put(const std::u16string& path, std::uint32_t expected) {
    return keepPicture_ ? clipboard_.PutPathAndPicture(path, expected) : clipboard_.PutText(path, expected);
}

bool SaveCycle::ClipboardChanged() { return clipboard_.SequenceNumber() != seen_; }

// Two saves in one second (or two moments with the same unpadded stem) must not overwrite
// each other: a taken name gets "_2", "_3", ... before its extension.
std::u16string SaveCycle::FreeFileName(const std::u16string& folder, const std::u16string& stem, const std::u16string& extension) {
    std::u16string name = stem + extension;
    for (int suffix = 2; suffix <= kMaxNameSuffix && files_.Exists(folder + u"\\" + name); ++suffix)
        name = stem + u"_" + TextFromAscii(std::to_string(suffix)) + extension;
    return name;
}

bool SaveCycle::Run() {
    // Started while this cycle encodes or writes (not from a box of its): what it would find
    // waits for the cycle after this one, which the detection runs once this one ends.
    if (depth_ > 0 && !prompts_.AnyOpen()) return false;
    CycleScope scope(depth_, inProgress_);
    // Checked before reading: a taken 4K picture left on the clipboard is not read at every poll.
    std::uint32_t sequence = clipboard_.SequenceNumber();
    if (Handled(sequence)) return false;

    std::optional<TakenPicture> taken = takenPicture_;
    if (takenPicture_ && takenPicture_->cycleEnded) takenPicture_.reset();
    if (taken && !files_.Exists(taken->path)) taken.reset();

    // The picture is a copy of the clipboard's block, which is closed again before it is
    // previewed and encoded; the copy lives only while the read runs, so both happen in it, and
    // every box comes after it.
    const bool jpg = window_.IsChecked(Control::JpgOption);
    const ImageFormat format = jpg ? ImageFormat::Jpeg : ImageFormat::Png;
    const PreviewRoom room = window_.RoomForPreview();
    // The box may hold an empty or a relative text; the question, the file, the notice and
    // the clipboard all use the full path, and the box keeps what the user typed.
    const std::u16string typedFolder = window_.Text(Control::FolderBox);
    const std::u16string folder = ResolveSaveFolder(typedFolder, folderBases_);
    // Into the folder while it is encoded, when the folder is there: the write overlaps the
    // encode and the file is never held whole in memory. A missing folder is asked for after
    // the read, so then the file waits in memory for the answer.
    std::unique_ptr<NewFileWriter> file;
    ImageBytes encoded;
    EncodeResult result = EncodeResult::kFailed;
    std::optional<PictureKey> key;
    bool sameAsTaken = false;
    bool waits = false;
    bool readable = false;
    const ClipboardRead read = clipboard_.ReadBitmap(sequence, [&](const Picture& picture) {
        // Both read every pixel: tens of milliseconds for a large picture, which the window
        // spends answering.
        Thumbnail preview;
        work_.Run([&] {
            key = KeyOf(picture);
            preview = MakeThumbnail(picture, room.width, room.height);
        });
        sameAsTaken = taken && *key == taken->key;
        if (sameAsTaken) return;
        // Inside another box's message loop: this picture's preview and boxes come after it.
        waits = prompts_.AnyOpen();
        if (waits) return;
        window_.ShowPreview(std::move(preview));
        readable = picture.HasPixels();
        work_.Run([&] {
            if (files_.Exists(folder)) {
                file = files_.StartNewFile(folder);
                FileSink sink(*file);
                result = encoder_.EncodeTo(picture, format, sink);
            } else {
                result = encoder_.Encode(picture, format, encoded);
            }
        });
    });
    if (waits) return false;  // still news for the cycle after the box
    seen_ = sequence;
    if (read == ClipboardRead::LeftAlone) {
        // A private content and the program's own put stay as they are, and count as handled:
        // no box, no preview, no second look at the next poll.
        settled_ = sequence;
        return false;
    }
    if (read == ClipboardRead::NoPicture) {
        if (window_.IsChecked(Control::ClearPreviewCheck)) window_.ClearPreview();
        return false;
    }
    if (sameAsTaken) {
        // The picture of the last file again under a new counter: the same content, so no box,
        // no file; the path goes back unless something newer was copied since.
        settled_ = sequence;
        if (const std::optional<std::uint32_t> written = Put(taken->path, sequence)) {
            seen_ = *written;
            takenPicture_.reset();
        }
        return false;
    }
    scope.Hold(sequence);

    // A folder that could not be made explains a failed write better than the missing path.
    FileStatus folderMade = FileStatus::Done();
    if (!file && !files_.Exists(folder)) {
        if (!prompts_.AskYesNo(MissingFolderQuestion(folder), PromptTitle())) return false;
        folderMade = files_.MakeFolders(folder);
    }

    const std::u16string stem = MakeTimestampName(clock_.Now());
    const std::u16string extension = jpg ? u".jpg" : u".png";
    const std::u16string_view formatName = UiText(jpg ? TextId::JpgOption : TextId::PngOption);

    // A file started for a picture that could not be encoded goes before its box.
    if (result != EncodeResult::kEncoded) file.reset();
    if (result == EncodeResult::kTooLarge) {
        prompts_.ShowError(UiText(TextId::PictureTooLarge, {TextFromAscii(std::to_string(key->width)),
                                                             TextFromAscii(std::to_string(key->height)), formatName}),
                           PromptTitle());
        return false;
    }
    if (result != EncodeResult::kEncoded) {
        // Damaged or compressed data stays so: said once for this content, not at every poll.
        if (!readable) settled_ = sequence;
        prompts_.ShowError(UiText(TextId::ConversionFailed, {formatName}), PromptTitle());
        return false;
    }

    const std::u16string fileName = FreeFileName(folder, stem, extension);
    const std::u16string fullPath = folder + u"\\" + fileName;
    FileStatus written = FileStatus::Done();
    work_.Run([&] { written = file ? file->Finish(fullPath) : files_.WriteNewFile(fullPath, encoded); });
    if (!written) {
        prompts_.ShowError(WithReason(UiText(TextId::SaveFailed, {fileName}), folderMade ? written.error : folderMade.error),
                           PromptTitle());
        return false;
    }
    // Before the notice: a cycle nested in it must not save this content again.
    settled_ = sequence;
    takenPicture_ = TakenPicture{*key, fullPath};
    lastSaved_ = fullPath;

    ++state_.saveCount;
    window_.SetCaption(MainWindowCaption(state_.saveCount));

    if (window_.IsChecked(Control::SaveNoticeCheck)) {
        const bool typedBackslash = !typedFolder.empty() && (typedFolder.back() == u'\\' || typedFolder.back() == u'/');
        prompts_.ShowNotice(UiText(TextId::Saved, {fileName}), typedBackslash ? folder + u"\\" : folder);
    }

    // A large file is many megabytes: give it back before the clipboard work.
    ImageBytes().swap(encoded);

    // Something copied since the read is newer than the path; its own cycle handles it.
    if (const std::optional<std::uint32_t> written = Put(fullPath, sequence)) {
        seen_ = *written;
        // Once its path replaced it, the same picture copied again is the user's new copy.
        takenPicture_.reset();
    }
    if (takenPicture_) takenPicture_->cycleEnded = true;
    return true;
}
