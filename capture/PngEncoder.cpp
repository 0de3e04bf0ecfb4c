#include "capture/PngEncoder.h"

#include <zlib.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "capture/PictureRows.h"
#include "capture/ScreenDeflate.h"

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

// The compressed stream as IDAT chunks of kChunk bytes, written straight into the file.
class IdatChunks : public ByteSink {
public:
    explicit IdatChunks(ImageBytes& file) : file_(file) {}
    void Append(const std::uint8_t* data, std::size_t size) override {
        while (size > 0) {
            if (!open_) Open();
            const std::size_t n = std::min(size, kChunk - (file_.size() - dataStart_));
            file_.insert(file_.end(), data, data + n);
            data += n;
            size -= n;
            if (file_.size() - dataStart_ == kChunk) Close();
        }
    }
    void Close() {
        if (!open_) return;
        const std::size_t size = file_.size() - dataStart_;
        PutU32(file_.data() + dataStart_ - 8, std::uint32_t(size));
        std::uint8_t tail[4];
        PutU32(tail, std::uint32_t(crc32_z(0, file_.data() + dataStart_ - 4, size + 4)));
        file_.insert(file_.end(), tail, tail + 4);
        open_ = false;
    }

private:
    void Open() {
        const std::uint8_t head[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
        file_.insert(file_.end(), head, head + 8);
        dataStart_ = file_.size();
        open_ = true;
    }
    ImageBytes& file_;
    std::size_t dataStart_ = 0;
    bool open_ = false;
};

// Filter None or Sub for one row, by a rough count of the bits each would cost (in tenths).
// Unfiltered, screens compress best: flat colour and text repeat byte for byte, which the
// compressor finds, and only pixels that repeat neither the one to the left nor the one above
// are paid for, at about 7 bits a byte as literals. Sub pays for every byte by its magnitude,
// which wins on photos and gradients, where no pixel repeats but neighbours are close. (GDI+
// never filters; Up and Paeth were measured to lose on screens to Sub.)
class FilterChoice {
public:
    FilterChoice() {
        for (int v = 0; v < 256; ++v) {
            const int d = std::abs(int(std::int8_t(v)));
            subCost_[v] = std::uint8_t(d == 0 ? 3 : 10 + 10 * std::bit_width(unsigned(d)));
        }
    }
    // bgra and above: the row and the one above as 4 bytes a pixel (above null for the top
    // row); alphaMask keeps the bytes that are saved. row: the row as saved, bpp bytes a pixel.
    bool SubIsCheaper(const std::uint8_t* bgra, const std::uint8_t* above, std::uint32_t alphaMask, int width,
                      const std::uint8_t* row, int bpp) const {
        const std::uint32_t mask = 0x00FFFFFFu | alphaMask;
        unsigned fresh = 0;
        std::uint32_t previous = ~Pixel(bgra) & mask;  // differs from the first pixel
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = Pixel(bgra + 4 * x) & mask;
            const bool up = above && p == (Pixel(above + 4 * x) & mask);
            fresh += !((p == previous) | up);
            previous = p;
        }
        const std::size_t length = std::size_t(width) * std::size_t(bpp);
        const std::size_t noneCost = 70 * std::size_t(fresh) * std::size_t(bpp);
        if (noneCost <= 3 * length) return false;  // below what Sub costs at best
        std::size_t subCost = 0;
        for (std::size_t i = 0; i < std::size_t(bpp); ++i) subCost += subCost_[row[i]];
        for (std::size_t i = std::size_t(bpp); i < length; ++i) subCost += subCost_[std::uint8_t(row[i] - row[i - bpp])];
        return subCost < noneCost;
    }

private:
    static std::uint32_t Pixel(const std::uint8_t* at) {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    std::uint8_t subCost_[256];
};

}  // namespace

EncodeResult EncodePng(const Picture& picture, ImageBytes& out) {
    if (!picture.HasPixels() || picture.width <= 0 || picture.height <= 0) return EncodeResult::kFailed;
    const bool alpha = HasRealAlpha(picture);
    const int bpp = alpha ? 4 : 3;
    const std::size_t length = std::size_t(picture.width) * std::size_t(bpp);
    const std::uint64_t filtered = std::uint64_t(length + 1) * std::uint64_t(picture.height);

    ImageBytes file;
    std::unique_ptr<std::uint8_t[]> work;
    try {
        // Room for the worst case (every block stored), so the output never moves; pages that
        // are never written are never touched.
        const std::uint64_t bound = filtered + filtered / 1024 + (filtered / kChunk + 1) * 12 + 1024;
        if (bound > file.max_size() || filtered > (std::uint64_t(1) << 62)) return EncodeResult::kTooLarge;
        file.reserve(std::size_t(bound));
        // The row as saved, its Sub filtering, two rows as 4 bytes a pixel (this one, the one above).
        work.reset(new std::uint8_t[length * 2 + std::size_t(picture.width) * 8]);
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    std::uint8_t* current = work.get();
    std::uint8_t* sub = current + length;
    std::uint8_t* scratch[2] = {sub + length, sub + length + std::size_t(picture.width) * 4};

    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.insert(file.end(), kSignature, kSignature + 8);
    std::uint8_t header[13];
    PutU32(header, std::uint32_t(picture.width));
    PutU32(header + 4, std::uint32_t(picture.height));
    header[8] = 8;                  // bits per channel
    header[9] = alpha ? 6 : 2;      // RGBA or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
    AppendChunk(file, "IHDR", header, sizeof header);

    try {
        IdatChunks chunks(file);
        ScreenDeflate deflate(chunks, bpp, length + 1);
        const FilterChoice filters;
        const std::uint8_t* above = nullptr;
        for (int y = 0; y < picture.height; ++y) {
            // Rows converted into scratch alternate between two, so the one above stays intact.
            const std::uint8_t* bgra = BgraRow(picture, y, scratch[y & 1]);
            const std::uint8_t* from = bgra;
            std::uint8_t* to = current;
            for (int x = 0; x < picture.width; ++x, from += 4, to += bpp) {
                to[0] = from[2], to[1] = from[1], to[2] = from[0];
                if (alpha) to[3] = from[3];
            }
            if (filters.SubIsCheaper(bgra, above, alpha ? 0xFF000000u : 0, picture.width, current, bpp)) {
                for (std::size_t i = 0; i < length; ++i)
                    sub[i] = std::uint8_t(current[i] - (i >= std::size_t(bpp) ? current[i - bpp] : 0));
                static const std::uint8_t kSub = 1;
                deflate.Write(&kSub, 1);
                deflate.Write(sub, length);
            } else {
                static const std::uint8_t kNone = 0;
                deflate.Write(&kNone, 1);
                deflate.Write(current, length);
            }
            above = bgra;
        }
        deflate.Finish();
        chunks.Close();
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    AppendChunk(file, "IEND", nullptr, 0);
    out = std::move(file);
    return EncodeResult::kEncoded;
}
