#include "capture/PngEncoder.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "capture/PictureRows.h"

namespace {

// zlib's fastest level. With this filter rule no level keeps the 1920x1080 desktop picture of
// bench/win/save_cycle.cpp within 1.05x of GDI+'s file (level 1: 1.35x, 6: 1.18x, 9: 1.14x);
// that picture compresses best unfiltered, the 3840x2160 one filtered. The run-length strategy
// was faster but lost 40-80 % on text, which repeats glyphs at a distance.
constexpr int kLevel = 1;
constexpr int kStrategy = Z_DEFAULT_STRATEGY;
constexpr std::size_t kChunk = 1 << 18;  // compressed bytes per IDAT chunk
// Rows that do not compress (noise, photos of grain) are stored instead: each band of rows is
// measured, a band that shrank by less than 5 % switches to stored blocks, and every eighth
// band after that is tried at kLevel again.
constexpr int kBandRows = 32;
constexpr int kProbeEvery = 8;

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
    uLong crc = crc32(0, head + 4, 4);
    crc = crc32_z(crc, data, size);
    std::uint8_t tail[4];
    PutU32(tail, std::uint32_t(crc));
    out.insert(out.end(), tail, tail + 4);
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Writes the Sub, Up and Paeth filterings of `row` (previous row `above`, all zero for the
// first) and returns the one with the smallest sum of signed-byte magnitudes, its filter byte
// first. None and Average were measured to win too seldom on screens to pay for their pass.
const std::uint8_t* FilterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, int bpp,
                              std::uint8_t* const candidates[5]) {
    std::uint8_t* sub = candidates[1];
    std::uint8_t* up = candidates[2];
    std::uint8_t* paeth = candidates[4];
    for (int f = 0; f < 5; ++f) candidates[f][0] = std::uint8_t(f);
    for (std::size_t i = 0; i < length; ++i) {
        const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0;
        const int b = above[i];
        const int c = i >= std::size_t(bpp) ? above[i - bpp] : 0;
        const int x = row[i];
        sub[i + 1] = std::uint8_t(x - a);
        up[i + 1] = std::uint8_t(x - b);
        paeth[i + 1] = std::uint8_t(x - Paeth(a, b, c));
    }
    const std::uint8_t* best = up;
    unsigned long bestSum = ~0ul;
    for (int f : {1, 2, 4}) {
        unsigned long sum = 0;
        const std::uint8_t* data = candidates[f] + 1;
        for (std::size_t i = 0; i < length; ++i) sum += unsigned(std::abs(int(std::int8_t(data[i]))));
        if (sum < bestSum) bestSum = sum, best = candidates[f];
    }
    return best;
}

struct Deflater {
    z_stream stream{};
    bool open = false;
    int compressing = kLevel;  // the level of bands that compress
    int level = kLevel;
    uLong bandIn = 0, bandOut = 0;  // totals when the band began
    ~Deflater() { if (open) deflateEnd(&stream); }
};

// At the end of a band of rows: stored blocks after a band that did not compress, the
// compressing level again for a probe band now and then. Changing the level ends a deflate block, which may
// fill the output chunk.
bool AdaptLevel(Deflater& z, std::uint8_t* chunk, ImageBytes& file, int band) {
    const uLong in = z.stream.total_in - z.bandIn, out = z.stream.total_out - z.bandOut;
    int level = z.level;
    if (z.level == z.compressing && out > in - in / 20) level = 0;
    else if (z.level == 0 && band % kProbeEvery == kProbeEvery - 1) level = z.compressing;
    if (level != z.level) {
        for (;;) {
            const int status = deflateParams(&z.stream, level, kStrategy);
            if (status == Z_OK) break;
            if (status != Z_BUF_ERROR || z.stream.avail_out == kChunk) return false;
            AppendChunk(file, "IDAT", chunk, kChunk - z.stream.avail_out);
            z.stream.next_out = chunk;
            z.stream.avail_out = uInt(kChunk);
        }
        z.level = level;
    }
    z.bandIn = z.stream.total_in;
    z.bandOut = z.stream.total_out;
    return true;
}

}  // namespace

EncodeResult EncodePng(const Picture& picture, ImageBytes& out) { return EncodePngAtLevel(picture, kLevel, out); }

EncodeResult EncodePngAtLevel(const Picture& picture, int level, ImageBytes& out) {
    if (!picture.HasPixels() || picture.width <= 0 || picture.height <= 0) return EncodeResult::kFailed;
    if (level < 1 || level > 9) return EncodeResult::kFailed;
    const bool alpha = HasRealAlpha(picture);
    const int bpp = alpha ? 4 : 3;
    const std::size_t length = std::size_t(picture.width) * std::size_t(bpp);
    const std::uint64_t filtered = std::uint64_t(length + 1) * std::uint64_t(picture.height);

    Deflater z;
    z.compressing = z.level = level;
    if (deflateInit2(&z.stream, level, Z_DEFLATED, 15, 9, kStrategy) != Z_OK) return EncodeResult::kFailed;
    z.open = true;

    ImageBytes file;
    std::unique_ptr<std::uint8_t[]> work;
    try {
        // Room for the worst case (stored blocks), so the output never moves; pages that are
        // never written are never touched.
        const std::uint64_t bound = deflateBound(&z.stream, uLong(filtered)) + filtered / kChunk * 12 + 128;
        if (bound > file.max_size() || filtered > (std::uint64_t(1) << 62)) return EncodeResult::kTooLarge;
        file.reserve(std::size_t(bound));
        // Two rows of pixels, five filterings, the compressed chunk.
        work.reset(new std::uint8_t[length * 2 + (length + 1) * 5 + kChunk + std::size_t(picture.width) * 4]);
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    std::uint8_t* current = work.get();
    std::uint8_t* above = current + length;
    std::uint8_t* candidates[5];
    for (int f = 0; f < 5; ++f) candidates[f] = above + length + std::size_t(f) * (length + 1);
    std::uint8_t* chunk = candidates[4] + length + 1;
    std::uint8_t* scratch = chunk + kChunk;

    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.insert(file.end(), kSignature, kSignature + 8);
    std::uint8_t header[13];
    PutU32(header, std::uint32_t(picture.width));
    PutU32(header + 4, std::uint32_t(picture.height));
    header[8] = 8;                  // bits per channel
    header[9] = alpha ? 6 : 2;      // RGBA or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
    AppendChunk(file, "IHDR", header, sizeof header);

    std::memset(above, 0, length);
    z.stream.next_out = chunk;
    z.stream.avail_out = uInt(kChunk);
    for (int y = 0; y <= picture.height; ++y) {
        const bool last = y == picture.height;
        if (!last) {
            const std::uint8_t* bgra = BgraRow(picture, y, scratch);
            std::uint8_t* to = current;
            for (int x = 0; x < picture.width; ++x, bgra += 4, to += bpp) {
                to[0] = bgra[2], to[1] = bgra[1], to[2] = bgra[0];
                if (alpha) to[3] = bgra[3];
            }
            const std::uint8_t* row = FilterRow(current, above, length, bpp, candidates);
            z.stream.next_in = const_cast<std::uint8_t*>(row);
            z.stream.avail_in = uInt(length + 1);
        }
        int status = Z_OK;
        do {
            status = deflate(&z.stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) return EncodeResult::kFailed;
            if (z.stream.avail_out == 0 || (last && status == Z_STREAM_END)) {
                AppendChunk(file, "IDAT", chunk, kChunk - z.stream.avail_out);
                z.stream.next_out = chunk;
                z.stream.avail_out = uInt(kChunk);
            }
        } while (last ? status != Z_STREAM_END : z.stream.avail_in > 0);
        std::swap(current, above);
        if (!last && (y + 1) % kBandRows == 0 && !AdaptLevel(z, chunk, file, y / kBandRows)) return EncodeResult::kFailed;
    }
    AppendChunk(file, "IEND", nullptr, 0);
    out = std::move(file);
    return EncodeResult::kEncoded;
}
