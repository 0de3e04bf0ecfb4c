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
    void Append(const std::uint8_t* data, std::size_t size) override {
        while (size > 0) {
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
    }
    void Close() {
        if (chunk_.empty()) return;
        const std::size_t size = chunk_.size() - 8;
        PutU32(chunk_.data(), std::uint32_t(size));
        std::uint8_t tail[4];
        PutU32(tail, std::uint32_t(crc32_z(0, chunk_.data() + 4, size + 4)));
        chunk_.insert(chunk_.end(), tail, tail + 4);
        file_.Append(chunk_.data(), chunk_.size());
        chunk_.clear();
    }

private:
    ByteSink& file_;
    ImageBytes chunk_;
};

// Filter None or Sub for one row, by a rough count of the bits each would cost (in tenths).
// Unfiltered, screens compress best: flat colour and text repeat byte for byte, which the
// compressor finds, and only pixels that repeat neither the one to the left nor the one above
// are paid for, at about 7 bits a byte as literals. Sub pays for every byte by its magnitude,
// which wins on photos and gradients, where no pixel repeats but neighbours are close. (GDI+
// never filters; Up and Paeth were measured to lose on screens to Sub.)
// bgra and above: the row and the one above as 4 bytes a pixel (above null for the top row);
// alphaMask keeps the bytes that are saved. row: the row as saved, bpp bytes a pixel.
bool SubIsCheaper(const std::uint8_t* bgra, const std::uint8_t* above, std::uint32_t alphaMask, int width,
                  const std::uint8_t* row, int bpp) {
    const unsigned fresh = FreshPixels(bgra, above, 0x00FFFFFFu | alphaMask, width);
    const std::size_t length = std::size_t(width) * std::size_t(bpp);
    const std::size_t noneCost = 70 * std::size_t(fresh) * std::size_t(bpp);
    if (noneCost <= 3 * length) return false;  // below what Sub costs at best
    return SubCost(row, length, bpp) < noneCost;
}

// Bytes of filtered rows in one band compressed on its own: a join costs a few bytes and 32 KB
// of dictionary, so bands can be small enough that a 1080p picture gives every core work.
constexpr std::uint64_t kBandBytes = 1 << 20;

// The picture's rows as the compressor takes them (filter byte, then the row as saved), made
// one after another from any row on. A row's filter depends only on it and the row above, so a
// band's rows are the same as the whole picture's.
class RowFilter {
public:
    RowFilter(const Picture& picture, bool alpha)
        : picture_(picture), alpha_(alpha), bpp_(alpha ? 4 : 3), length_(std::size_t(picture.width) * std::size_t(bpp_)),
          // The row filtered as None (its filter byte first), as Sub, and two rows as 4 bytes a
          // pixel (this one, the one above).
          work_(new std::uint8_t[(length_ + 1) * 2 + std::size_t(picture.width) * 8]) {
        scratch_[0] = work_.get() + (length_ + 1) * 2;
        scratch_[1] = scratch_[0] + std::size_t(picture.width) * 4;
    }
    std::size_t RowBytes() const { return length_ + 1; }

    // Row y as compressed: length + 1 bytes, valid until the next call.
    const std::uint8_t* Row(int y) {
        // Rows converted into scratch alternate between two, so the one above stays intact.
        const std::uint8_t* above =
            y == 0 ? nullptr : y - 1 == lastY_ ? last_ : BgraRow(picture_, y - 1, scratch_[(y - 1) & 1]);
        const std::uint8_t* bgra = BgraRow(picture_, y, scratch_[y & 1]);
        std::uint8_t* none = work_.get();
        std::uint8_t* current = none + 1;
        PackRow(bgra, picture_.width, alpha_, current);
        lastY_ = y;
        last_ = bgra;
        if (!SubIsCheaper(bgra, above, alpha_ ? 0xFF000000u : 0, picture_.width, current, bpp_)) {
            none[0] = 0;
            return none;
        }
        std::uint8_t* sub = none + length_ + 1;
        sub[0] = 1;
        const std::size_t bpp = std::min(std::size_t(bpp_), length_);
        std::memcpy(sub + 1, current, bpp);
        // A loop of its own, which the compiler turns into vector code.
        for (std::size_t i = bpp; i < length_; ++i) sub[i + 1] = std::uint8_t(current[i] - current[i - bpp]);
        return sub;
    }

private:
    const Picture& picture_;
    bool alpha_;
    int bpp_;
    std::size_t length_;
    std::unique_ptr<std::uint8_t[]> work_;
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
            const std::uint8_t* row = rows.Row(y);
            dictionary.insert(dictionary.end(), row, row + rowBytes);
        }
        band.bytes.clear();
        BytesSink sink(band.bytes);
        ScreenDeflate deflate(sink, alpha ? 4 : 3, rowBytes,
                              DeflatePiece{first == 0, last, dictionary.data(), dictionary.size()});
        for (int y = first; y < end; ++y) deflate.Write(rows.Row(y), rowBytes);
        deflate.Finish();
        band.adler = deflate.Adler();
        band.size = std::size_t(end - first) * rowBytes;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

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
        out.Append(head.data(), head.size());

        // Bands of whole rows compressed in parallel and joined in order. Their size depends on
        // the picture alone, so the file is the same on any number of cores.
        const int bandRows = std::min(PngBandRows(picture.width, alpha), picture.height);
        const int bands = (picture.height + bandRows - 1) / bandRows;
        IdatChunks chunks(out);
        std::vector<CompressedBand> compressed(std::size_t(BandSlots(bands, EncoderThreads(threads))));
        std::uint32_t adler = 1;
        const bool done = RunBands(
            bands, EncoderThreads(threads),
            [&](int band) {
                return CompressBand(picture, alpha, band * bandRows, std::min(picture.height, (band + 1) * bandRows),
                                    band + 1 == bands, compressed[std::size_t(band) % compressed.size()]);
            },
            [&](int band) {
                CompressedBand& from = compressed[std::size_t(band) % compressed.size()];
                chunks.Append(from.bytes.data(), from.bytes.size());
                adler = band == 0 ? from.adler : Adler32Combine(adler, from.adler, from.size);
                ImageBytes().swap(from.bytes);
            },
            permille);
        if (!done) return EncodeResult::kTooLarge;
        std::uint8_t check[4];
        PutU32(check, adler);
        chunks.Append(check, 4);
        chunks.Close();
        ImageBytes end;
        AppendChunk(end, "IEND", nullptr, 0);
        out.Append(end.data(), end.size());
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    return EncodeResult::kEncoded;
}

EncodeResult EncodePng(const Picture& picture, ImageBytes& out, int threads, std::atomic<int>* permille) {
    ImageBytes file;
    try {
        // Room for the worst case (every block stored, four bytes a pixel), so the file never
        // moves while it grows; pages that are never written are never touched.
        const std::uint64_t filtered =
            (std::uint64_t(std::max(picture.width, 0)) * 4 + 1) * std::uint64_t(std::max(picture.height, 0));
        const std::uint64_t bound = filtered + filtered / 1024 + (filtered / kChunk + 1) * 12 + 1024;
        if (bound > file.max_size() || filtered > (std::uint64_t(1) << 62)) return EncodeResult::kTooLarge;
        file.reserve(std::size_t(bound));
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    BytesSink sink(file);
    const EncodeResult result = EncodePng(picture, sink, threads, permille);
    if (result == EncodeResult::kEncoded) out = std::move(file);
    return result;
}
