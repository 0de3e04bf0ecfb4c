#include "picture/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "picture/Adler32.h"
#include "picture/ParallelBands.h"
#include "picture/PictureRows.h"
#include "picture/PngRowKernels.h"
#include "picture/ScreenDeflate.h"

namespace {

constexpr std::size_t kChunk = 1 << 20;  // compressed bytes per IDAT chunk

void PutU32(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v >> 24), at[1] = std::uint8_t(v >> 16), at[2] = std::uint8_t(v >> 8), at[3] = std::uint8_t(v);
}

// Appends one chunk: length, type, data, CRC-32 of type and data.
void AppendChunk(ImageBytes& out, const char type[4], const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    PutU32(head, std::uint32_t(size));
    std::memcpy(head + 4, type, 4);
    out.insert(out.end(), head, head + 8);
    if (size) out.insert(out.end(), data, data + size);
    std::uint8_t tail[4];
    PutU32(tail, std::uint32_t(crc32_z(0, out.data() + out.size() - size - 4, size + 4)));
    out.insert(out.end(), tail, tail + 4);
}

// The compressed stream as IDAT chunks of kChunk bytes; each chunk goes to the file as soon as
// it is full, so at most one is held.
class IdatChunks : public ByteSink {
public:
    explicit IdatChunks(ByteSink& file) : file_(file) {}
    bool Append(const std::uint8_t* data, std::size_t size) override {
        while (size > 0 && !failed_) {
            if (chunk_.empty()) {
                chunk_.reserve(kChunk + 12);
                const std::uint8_t head[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
                chunk_.insert(chunk_.end(), head, head + 8);
            }
            const std::size_t n = std::min(size, kChunk + 8 - chunk_.size());
            chunk_.insert(chunk_.end(), data, data + n);
            data += n;
            size -= n;
            if (chunk_.size() == kChunk + 8) Close();
        }
        return !failed_;
    }
    // False when the file took no more bytes.
    bool Close() {
        if (chunk_.empty() || failed_) return !failed_;
        const std::size_t size = chunk_.size() - 8;
        PutU32(chunk_.data(), std::uint32_t(size));
        std::uint8_t tail[4];
        PutU32(tail, std::uint32_t(crc32_z(0, chunk_.data() + 4, size + 4)));
        chunk_.insert(chunk_.end(), tail, tail + 4);
        failed_ = !file_.Append(chunk_.data(), chunk_.size());
        chunk_.clear();
        return !failed_;
    }

private:
    ByteSink& file_;
    ImageBytes chunk_;
    bool failed_ = false;
};

// A row as the compressor takes it: its filter byte, then the row filtered, and how it is coded.
struct FilteredRow {
    const std::uint8_t* bytes;
    ScreenDeflate::Coding coding;
};

// Bytes of filtered rows in one band compressed on its own: a join costs a few bytes and 32 KB
// of dictionary, so bands can be small enough that a 1080p picture gives every core work.
constexpr std::uint64_t kBandBytes = 1 << 20;

// The picture's rows as the compressor takes them, made one after another from any row on. A
// row's filter and coding depend only on it and the row above, so a band's rows are the same as
// the whole picture's.
//
// Each row is filtered by a rough count of the bits each way would cost (in tenths). Unfiltered,
// screens compress best: flat colour and text repeat byte for byte, which the compressor finds,
// and only pixels that repeat neither the one to the left nor the one above are paid for, at about
// 7 bits a byte as literals. Where most pixels are new (photos, gradients), Sub and Paeth pay for
// every byte by its magnitude. Sub rows are searched for matches too: a gradient's differences
// repeat. A Paeth row that costs less than Sub is a photo's: matches there are rare and short,
// so it is coded as literals alone, many times faster. (GDI+ never filters; Up and Paeth were
// measured to lose on screens' matches to Sub.)
class RowFilter {
public:
    RowFilter(const Picture& picture, bool alpha)
        : picture_(picture), alpha_(alpha), bpp_(alpha ? 4 : 3), length_(std::size_t(picture.width) * std::size_t(bpp_)),
          // The row filtered as Sub and as Paeth (their filter byte first); two rows as saved, each
          // after a filter byte of None (this one and the one above, alternately); a row of zeros
          // above the top; two rows as 4 bytes a pixel (this one, the one above).
          work_(new std::uint8_t[(length_ + 1) * 4 + length_ + std::size_t(picture.width) * 8]()) {
        packed_[0] = work_.get() + (length_ + 1) * 2 + 1;
        packed_[1] = packed_[0] + length_ + 1;
        zeros_ = packed_[1] + length_;
        scratch_[0] = zeros_ + length_;
        scratch_[1] = scratch_[0] + std::size_t(picture.width) * 4;
    }
    std::size_t RowBytes() const { return length_ + 1; }

    // Row y as compressed: length + 1 bytes, valid until the next call.
    FilteredRow Row(int y) {
        using Coding = ScreenDeflate::Coding;
        // Rows converted into scratch alternate between two, so the one above stays intact; so
        // do the rows as saved.
        const std::uint8_t* above = nullptr;
        const std::uint8_t* abovePacked = zeros_;
        if (y > 0) {
            std::uint8_t* packedAbove = packed_[(y - 1) & 1];
            if (y - 1 == lastY_) {
                above = last_;
            } else {
                above = BgraRow(picture_, y - 1, scratch_[(y - 1) & 1]);
                PackRow(above, picture_.width, alpha_, packedAbove);
            }
            abovePacked = packedAbove;
        }
        const std::uint8_t* bgra = BgraRow(picture_, y, scratch_[y & 1]);
        std::uint8_t* current = packed_[y & 1];
        PackRow(bgra, picture_.width, alpha_, current);
        lastY_ = y;
        last_ = bgra;

        const Fresh fresh = FreshPixels(bgra, above, 0x00FFFFFFu | (alpha_ ? 0xFF000000u : 0), picture_.width);
        const std::size_t noneCost = 70 * std::size_t(fresh.pixels) * std::size_t(bpp_);
        if (noneCost <= 3 * length_) return Unfiltered(current);  // below what a filter costs at best
        const std::size_t subCost = SubCost(current, length_, bpp_);
        // A photo: two fifths of the groups of four pixels or more hold a new one, and Paeth or
        // Sub predict the row at half the cost of the new pixels. Text has new pixels in as many
        // groups, but its edges cost a filter as much as they cost unfiltered.
        if (4 * std::size_t(fresh.groups) * 5 >= std::size_t(picture_.width) * 2) {
            std::uint8_t* paeth = work_.get() + length_ + 1;
            paeth[0] = 4;
            PaethRow(current, abovePacked, length_, bpp_, paeth + 1);
            const std::size_t paethCost = ResidualCost(paeth + 1, length_);
            const std::uint8_t* best = paethCost < subCost ? paeth : Sub(current);
            if (2 * std::min(paethCost, subCost) < noneCost && !Repeats(best + 1)) return {best, Coding::kLiterals};
        }
        if (subCost >= noneCost) return Unfiltered(current);
        return {Sub(current), Coding::kMatches};
    }

private:
    // Whether the filtered row repeats itself within a few pixels, as a pattern (dither, grain
    // drawn by a program) does and a photo does not: matches would find it. Sampled every 32
    // bytes; runs of zeros, which the literal coding takes as matches, do not count.
    bool Repeats(const std::uint8_t* filtered) const {
        const std::size_t reach = 4 * std::size_t(bpp_);
        unsigned samples = 0, repeats = 0;
        for (std::size_t i = reach; i + 4 <= length_; i += 32) {
            std::uint32_t word, earlier[4];
            std::memcpy(&word, filtered + i, 4);
            if (word == 0) continue;
            for (std::size_t k = 0; k < 4; ++k) std::memcpy(&earlier[k], filtered + i - (k + 1) * std::size_t(bpp_), 4);
            ++samples;
            repeats += word == earlier[0] || word == earlier[1] || word == earlier[2] || word == earlier[3];
        }
        // A photo's small differences repeat at a tenth of the samples, a pattern's at half.
        return 4 * repeats > samples;
    }

    // The row filtered as Sub, after its filter byte.
    const std::uint8_t* Sub(const std::uint8_t* current) {
        std::uint8_t* sub = work_.get();
        sub[0] = 1;
        const std::size_t bpp = std::min(std::size_t(bpp_), length_);
        std::memcpy(sub + 1, current, bpp);
        // A loop of its own, which the compiler turns into vector code.
        for (std::size_t i = bpp; i < length_; ++i) sub[i + 1] = std::uint8_t(current[i] - current[i - bpp]);
        return sub;
    }

    // The row as saved, after its filter byte.
    static FilteredRow Unfiltered(const std::uint8_t* current) { return {current - 1, ScreenDeflate::Coding::kMatches}; }

    const Picture& picture_;
    bool alpha_;
    int bpp_;
    std::size_t length_;
    std::unique_ptr<std::uint8_t[]> work_;
    std::uint8_t* packed_[2];
    std::uint8_t* zeros_;
    std::uint8_t* scratch_[2];
    int lastY_ = -1;
    const std::uint8_t* last_ = nullptr;
};

struct CompressedBand {
    ImageBytes bytes;
    std::uint32_t adler = 1;
    std::size_t size = 0;  // bytes of filtered rows
};

// Rows [first, end) compressed as one piece of the zlib stream, with the 32 KB of filtered rows
// before it as dictionary. False when memory runs out.
bool CompressBand(const Picture& picture, bool alpha, int first, int end, bool last, CompressedBand& band) {
    try {
        RowFilter rows(picture, alpha);
        const std::size_t rowBytes = rows.RowBytes();
        std::vector<std::uint8_t> dictionary;
        const int dictionaryRows = int(std::min<std::size_t>(std::size_t(first), (32768 + rowBytes - 1) / rowBytes));
        dictionary.reserve(std::size_t(dictionaryRows) * rowBytes);
        for (int y = first - dictionaryRows; y < first; ++y) {
            const std::uint8_t* row = rows.Row(y).bytes;
            dictionary.insert(dictionary.end(), row, row + rowBytes);
        }
        band.bytes.clear();
        BytesSink sink(band.bytes);
        ScreenDeflate deflate(sink, alpha ? 4 : 3, rowBytes,
                              DeflatePiece{first == 0, last, dictionary.data(), dictionary.size()});
        for (int y = first; y < end; ++y) {
            const FilteredRow row = rows.Row(y);
            deflate.Write(row.bytes, rowBytes, row.coding);
        }
        deflate.Finish();
        band.adler = deflate.Adler();
        band.size = std::size_t(end - first) * rowBytes;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

std::vector<PngRowPath> PngRowPaths(const Picture& picture) {
    std::vector<PngRowPath> paths;
    if (!picture.HasPixels() || picture.width <= 0 || picture.height <= 0) return paths;
    RowFilter rows(picture, HasRealAlpha(picture));
    for (int y = 0; y < picture.height; ++y) {
        const FilteredRow row = rows.Row(y);
        paths.push_back({row.bytes[0], row.coding == ScreenDeflate::Coding::kLiterals});
    }
    return paths;
}

int PngBandRows(int width, bool alpha) {
    const std::uint64_t rowBytes = std::uint64_t(width) * (alpha ? 4 : 3) + 1;
    return int(std::clamp<std::uint64_t>(kBandBytes / rowBytes, 1, std::uint64_t(1) << 30));
}

EncodeResult EncodePng(const Picture& picture, ByteSink& out, int threads, std::atomic<int>* permille) {
    if (!picture.HasPixels() || picture.width <= 0 || picture.height <= 0) return EncodeResult::kFailed;
    const bool alpha = HasRealAlpha(picture);
    const std::size_t length = std::size_t(picture.width) * std::size_t(alpha ? 4 : 3);
    if (std::uint64_t(length + 1) * std::uint64_t(picture.height) > (std::uint64_t(1) << 62)) return EncodeResult::kTooLarge;

    try {
        ImageBytes head;
        static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        head.insert(head.end(), kSignature, kSignature + 8);
        std::uint8_t header[13];
        PutU32(header, std::uint32_t(picture.width));
        PutU32(header + 4, std::uint32_t(picture.height));
        header[8] = 8;                  // bits per channel
        header[9] = alpha ? 6 : 2;      // RGBA or RGB
        header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
        AppendChunk(head, "IHDR", header, sizeof header);
        if (!out.Append(head.data(), head.size())) return EncodeResult::kWriteFailed;

        // Bands of whole rows compressed in parallel and joined in order. Their size depends on
        // the picture alone, so the file is the same on any number of cores.
        const int bandRows = std::min(PngBandRows(picture.width, alpha), picture.height);
        const int bands = (picture.height + bandRows - 1) / bandRows;
        IdatChunks chunks(out);
        std::vector<CompressedBand> compressed(std::size_t(BandSlots(bands, EncoderThreads(threads))));
        std::uint32_t adler = 1;
        // Once the file takes no more bytes the bands still to come are not worked.
        std::atomic<bool> writeFailed{false};
        const bool done = RunBands(
            bands, EncoderThreads(threads),
            [&](int band) {
                if (writeFailed.load(std::memory_order_relaxed)) return false;
                return CompressBand(picture, alpha, band * bandRows, std::min(picture.height, (band + 1) * bandRows),
                                    band + 1 == bands, compressed[std::size_t(band) % compressed.size()]);
            },
            [&](int band) {
                CompressedBand& from = compressed[std::size_t(band) % compressed.size()];
                if (!chunks.Append(from.bytes.data(), from.bytes.size())) writeFailed = true;
                adler = band == 0 ? from.adler : Adler32Combine(adler, from.adler, from.size);
                ImageBytes().swap(from.bytes);
            },
            permille);
        if (writeFailed) return EncodeResult::kWriteFailed;
        if (!done) return EncodeResult::kTooLarge;
        std::uint8_t check[4];
        PutU32(check, adler);
        ImageBytes end;
        AppendChunk(end, "IEND", nullptr, 0);
        if (!chunks.Append(check, 4) || !chunks.Close() || !out.Append(end.data(), end.size()))
            return EncodeResult::kWriteFailed;
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    return EncodeResult::kEncoded;
}

EncodeResult EncodePng(const Picture& picture, ImageBytes& out, int threads, std::atomic<int>* permille) {
    // Room for the worst case (every block stored, four bytes a pixel); pages that are never
    // written are never touched.
    const std::uint64_t filtered =
        (std::uint64_t(std::max(picture.width, 0)) * 4 + 1) * std::uint64_t(std::max(picture.height, 0));
    const std::uint64_t bound = filtered + filtered / 1024 + (filtered / kChunk + 1) * 12 + 1024;
    const std::int64_t reserve = filtered > (std::uint64_t(1) << 62) ? -1 : std::int64_t(bound);
    return EncodeInMemory(reserve, out, [&](ByteSink& sink) { return EncodePng(picture, sink, threads, permille); });
}
