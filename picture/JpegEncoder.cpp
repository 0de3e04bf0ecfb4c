#include "picture/JpegEncoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "picture/JpegColour.h"
#include "picture/JpegDct.h"
#include "picture/ParallelBands.h"
#include "picture/PictureRows.h"

namespace {

// The tables in GDI+'s JPEG files, in natural (row by row) order.
constexpr std::uint8_t kLumaQuant[64] = {
    8,  6,  5,  8,  12, 20, 26, 31, 6,  6,  7,  10, 13, 29, 30, 28, 7,  7,  8,  12, 20, 29,
    35, 28, 7,  9,  11, 15, 26, 44, 40, 31, 9,  11, 19, 28, 34, 55, 52, 39, 12, 18, 28, 32,
    41, 52, 57, 46, 25, 32, 39, 44, 52, 61, 60, 51, 36, 46, 48, 49, 56, 50, 52, 50};
constexpr std::uint8_t kChromaQuant[64] = {
    8,  9,  12, 24, 50, 50, 50, 50, 9,  11, 13, 33, 50, 50, 50, 50, 12, 13, 28, 50, 50, 50,
    50, 50, 24, 33, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
    50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};

constexpr std::uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Huffman tables: code counts by length 1..16, then the symbols (JPEG's standard tables).
constexpr std::uint8_t kDcLumaBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kDcChromaBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::uint8_t kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kAcLumaBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
constexpr std::uint8_t kAcLumaValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3,
    0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};
constexpr std::uint8_t kAcChromaBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::uint8_t kAcChromaValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1,
    0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A,
    0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA,
    0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,
    0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};

// Code and length of every symbol of one table.
struct HuffmanTable {
    std::uint16_t code[256] = {};
    std::uint8_t length[256] = {};

    HuffmanTable(const std::uint8_t bits[16], const std::uint8_t* values) {
        unsigned next = 0, k = 0;
        for (int len = 1; len <= 16; ++len) {
            for (int i = 0; i < bits[len - 1]; ++i, ++k) {
                code[values[k]] = std::uint16_t(next++);
                length[values[k]] = std::uint8_t(len);
            }
            next <<= 1;
        }
    }
};

// Entropy-coded bytes: bits gather in a 64-bit word that leaves whole, eight bytes at once,
// unless one of them is 0xFF and needs the 0x00 stuffed after it.
class BitWriter {
public:
    explicit BitWriter(ImageBytes& out) : out_(out) {}
    ~BitWriter() = default;

    // `count` bits (at most 32) of `value`, which has no others.
    void Put(std::uint64_t value, int count) {
        if (count < free_) {
            word_ = word_ << count | value;
            free_ -= count;
            return;
        }
        // What fits ends the word, which leaves; the rest starts the next one.
        const int rest = count - free_;
        LeaveWhole(word_ << free_ | value >> rest);
        word_ = value;
        free_ = 64 - rest;
    }
    // Pads the last byte with one bits, as the standard asks, and hands over the rest.
    void Finish() {
        const int filled = 64 - free_;
        const int pad = (8 - filled % 8) % 8;
        if (pad) Put((1u << pad) - 1, pad);
        for (int shift = 64 - free_ - 8; shift >= 0; shift -= 8) Emit(std::uint8_t(word_ >> shift));
        Flush();
    }

private:
    // Out of line, so that Put stays small enough to be inlined everywhere.
    [[gnu::noinline]] void LeaveWhole(std::uint64_t word) {
        if (used_ + 16 > sizeof buffer_) Flush();
        if (((~word - 0x0101010101010101ull) & word & 0x8080808080808080ull) == 0) {  // no byte is 0xFF
            const std::uint64_t bigEndian = __builtin_bswap64(word);
            std::memcpy(buffer_ + used_, &bigEndian, 8);
            used_ += 8;
            return;
        }
        for (int shift = 56; shift >= 0; shift -= 8) Emit(std::uint8_t(word >> shift));
    }
    void Emit(std::uint8_t byte) {
        if (used_ + 2 > sizeof buffer_) Flush();
        buffer_[used_++] = byte;
        if (byte == 0xFF) buffer_[used_++] = 0;
    }
    void Flush() {
        out_.insert(out_.end(), buffer_, buffer_ + used_);
        used_ = 0;
    }

    ImageBytes& out_;
    std::uint64_t word_ = 0;
    int free_ = 64;  // bits of the word not yet filled
    std::uint8_t buffer_[1 << 14];
    std::size_t used_ = 0;
};

// Bit k set when coefficient k is not zero.
std::uint64_t NonzeroMask(const std::int16_t coefficients[64]) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 64; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + k + 8));
        const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        mask |= std::uint64_t(~unsigned(_mm_movemask_epi8(zeros)) & 0xFFFFu) << k;
    }
#else
    for (int k = 0; k < 64; ++k) mask |= std::uint64_t(coefficients[k] != 0) << k;
#endif
    return mask;
}

int Category(int value) { return value == 0 ? 0 : 32 - std::countl_zero(unsigned(std::abs(value))); }

// A value of `size` bits as the standard codes it: negative values one less, in two's complement.
unsigned ValueBits(int value, int size) { return unsigned(value < 0 ? value - 1 : value) & ((1u << size) - 1); }

// Each code and the value after it go in two puts: one put of both was measured slower.
void EncodeBlock(BitWriter& bits, const std::int16_t zigzagged[64], int& lastDc, const HuffmanTable& dc,
                 const HuffmanTable& ac) {
    const int diff = zigzagged[0] - lastDc;
    lastDc = zigzagged[0];
    int size = Category(diff);
    bits.Put(dc.code[size], dc.length[size]);
    bits.Put(ValueBits(diff, size), size);
    // The non-zero coefficients by a bit mask: screens leave most of them zero, and walking the
    // mask skips them without a branch each.
    std::uint64_t nonzero = NonzeroMask(zigzagged) & ~std::uint64_t(1);
    int last = 0;
    while (nonzero) {
        const int k = std::countr_zero(nonzero);
        nonzero &= nonzero - 1;
        const int v = zigzagged[k];
        int run = k - last - 1;
        for (; run > 15; run -= 16) bits.Put(ac.code[0xF0], ac.length[0xF0]);
        size = Category(v);
        const int symbol = run << 4 | size;
        bits.Put(ac.code[symbol], ac.length[symbol]);
        bits.Put(ValueBits(v, size), size);
        last = k;
    }
    if (last != 63) bits.Put(ac.code[0], ac.length[0]);  // end of block
}

void PutU16(ImageBytes& out, unsigned v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void AppendHeaders(ImageBytes& out, int width, int height, int restartInterval) {
    static const std::uint8_t kStart[] = {0xFF, 0xD8,                                   // SOI
                                          0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0,     // APP0: JFIF 1.01,
                                          1, 1, 1, 0, 96, 0, 96, 0, 0};                 // 96 dpi, no thumbnail
    out.insert(out.end(), kStart, kStart + sizeof kStart);
    for (int t = 0; t < 2; ++t) {
        const std::uint8_t* table = t == 0 ? kLumaQuant : kChromaQuant;
        out.insert(out.end(), {0xFF, 0xDB});
        PutU16(out, 67);
        out.push_back(std::uint8_t(t));
        for (int k = 0; k < 64; ++k) out.push_back(table[kZigzag[k]]);
    }
    out.insert(out.end(), {0xFF, 0xC0});  // baseline frame: Y 2x2, Cb and Cr 1x1
    PutU16(out, 17);
    out.push_back(8);
    PutU16(out, unsigned(height));
    PutU16(out, unsigned(width));
    out.insert(out.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    struct Table { std::uint8_t id; const std::uint8_t* bits; const std::uint8_t* values; };
    const Table tables[4] = {{0x00, kDcLumaBits, kDcValues}, {0x10, kAcLumaBits, kAcLumaValues},
                             {0x01, kDcChromaBits, kDcValues}, {0x11, kAcChromaBits, kAcChromaValues}};
    for (const Table& t : tables) {
        int count = 0;
        for (int i = 0; i < 16; ++i) count += t.bits[i];
        out.insert(out.end(), {0xFF, 0xC4});
        PutU16(out, unsigned(2 + 1 + 16 + count));
        out.push_back(t.id);
        out.insert(out.end(), t.bits, t.bits + 16);
        out.insert(out.end(), t.values, t.values + count);
    }
    if (restartInterval > 0) {
        out.insert(out.end(), {0xFF, 0xDD});  // DRI
        PutU16(out, 4);
        PutU16(out, unsigned(restartInterval));
    }
    out.insert(out.end(), {0xFF, 0xDA});
    PutU16(out, 12);
    out.insert(out.end(), {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
}

// Pixels in one band of MCU rows coded on its own: large enough that a restart marker every
// band costs nothing visible, small enough that a 1080p picture gives every core work.
constexpr std::uint64_t kBandPixels = 512 * 1024;

// The MCU rows [firstRow, endRow) (16 pixel rows each) entropy-coded onto `out`, their DC
// predictions starting from zero, the last byte padded. False when memory runs out.
bool EncodeMcuRows(const Picture& picture, int firstRow, int endRow, ImageBytes& out) {
    try {
        // Sixteen rows of Y, Cb and Cr at full width (padded to whole 16 x 16 units), then the
        // eight subsampled rows of each chroma plane.
        const int paddedWidth = (picture.width + 15) / 16 * 16;
        const std::size_t plane = std::size_t(paddedWidth) * 16;
        std::unique_ptr<std::uint8_t[]> work(new std::uint8_t[plane * 3 + plane / 2 + std::size_t(picture.width) * 4]);
        std::uint8_t* yRows = work.get();
        std::uint8_t* cbRows = yRows + plane;
        std::uint8_t* crRows = cbRows + plane;
        std::uint8_t* cbSmall = crRows + plane;
        std::uint8_t* crSmall = cbSmall + plane / 4;
        std::uint8_t* scratch = cbSmall + plane / 2;

        const JpegDivisors luma(kLumaQuant), chroma(kChromaQuant);
        static const HuffmanTable dcLuma(kDcLumaBits, kDcValues), acLuma(kAcLumaBits, kAcLumaValues);
        static const HuffmanTable dcChroma(kDcChromaBits, kDcValues), acChroma(kAcChromaBits, kAcChromaValues);

        BitWriter bits(out);
        int lastY = 0, lastCb = 0, lastCr = 0;
        std::int32_t block[64];
        std::int16_t zigzagged[64];
        auto encode = [&](const std::uint8_t* at, std::size_t stride, const JpegDivisors& divisors, int& lastDc,
                          const HuffmanTable& dc, const HuffmanTable& ac) {
            ForwardDct(at, stride, block);
            Quantize(block, divisors, zigzagged, kZigzag);
            EncodeBlock(bits, zigzagged, lastDc, dc, ac);
        };
        // Luma blocks wholly past the picture's last block column or row carry nothing: the
        // previous block's DC and no AC, as libjpeg writes them, which is the cheapest code.
        const int lumaWidth = (picture.width + 7) / 8 * 8, lumaHeight = (picture.height + 7) / 8 * 8;
        auto encodeLuma = [&](int x, int y, const std::uint8_t* at, std::size_t stride) {
            if (x < lumaWidth && y < lumaHeight) return encode(at, stride, luma, lastY, dcLuma, acLuma);
            std::memset(zigzagged, 0, sizeof zigzagged);
            zigzagged[0] = std::int16_t(lastY);
            EncodeBlock(bits, zigzagged, lastY, dcLuma, acLuma);
        };
        for (int top = firstRow * 16; top < std::min(picture.height, endRow * 16); top += 16) {
            // Rows and columns past the picture repeat its last row and column.
            for (int r = 0; r < 16; ++r) {
                const int y = top + r < picture.height ? top + r : picture.height - 1;
                const std::size_t at = std::size_t(r) * std::size_t(paddedWidth);
                ConvertRowToYCbCr(BgraRow(picture, y, scratch), picture.width, paddedWidth, yRows + at, cbRows + at,
                                  crRows + at);
            }
            Subsample2x2(cbRows, paddedWidth, cbSmall);
            Subsample2x2(crRows, paddedWidth, crSmall);
            const std::size_t yStride = std::size_t(paddedWidth), cStride = std::size_t(paddedWidth / 2);
            // Below the picture, chroma repeats its own last row (as libjpeg pads), not the
            // mean of the repeated last pixel row, which would differ from it.
            const int chromaRows = (std::min(16, picture.height - top) + 1) / 2;
            for (int r = chromaRows; r < 8; ++r) {
                std::memcpy(cbSmall + std::size_t(r) * cStride, cbSmall + std::size_t(chromaRows - 1) * cStride, cStride);
                std::memcpy(crSmall + std::size_t(r) * cStride, crSmall + std::size_t(chromaRows - 1) * cStride, cStride);
            }
            for (int x = 0; x < paddedWidth; x += 16) {
                encodeLuma(x, top, yRows + x, yStride);
                encodeLuma(x + 8, top, yRows + x + 8, yStride);
                encodeLuma(x, top + 8, yRows + 8 * yStride + x, yStride);
                encodeLuma(x + 8, top + 8, yRows + 8 * yStride + x + 8, yStride);
                encode(cbSmall + x / 2, cStride, chroma, lastCb, dcChroma, acChroma);
                encode(crSmall + x / 2, cStride, chroma, lastCr, dcChroma, acChroma);
            }
        }
        bits.Finish();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

// A restart interval counts MCUs in 16 bits, which caps a band on wide pictures.
int JpegBandMcuRows(int width) {
    const std::uint64_t mcusPerRow = std::uint64_t(std::max(1, (width + 15) / 16));
    return int(std::clamp<std::uint64_t>(kBandPixels / (256 * mcusPerRow), 1, std::max<std::uint64_t>(1, 65535 / mcusPerRow)));
}

EncodeResult EncodeJpeg(const Picture& picture, ByteSink& out, int threads, std::atomic<int>* permille) {
    if (!picture.HasPixels() || picture.width <= 0 || picture.height <= 0) return EncodeResult::kFailed;
    if (picture.width > kLargestJpegSide || picture.height > kLargestJpegSide) return EncodeResult::kTooLarge;

    // Bands of whole MCU rows, each ended by a restart marker, so each is coded on its own.
    // Their size depends on the picture alone: the file is the same on any number of cores.
    const int mcusPerRow = (picture.width + 15) / 16;
    const int mcuRows = (picture.height + 15) / 16;
    const int bandRows = JpegBandMcuRows(picture.width);
    const int bands = (mcuRows + bandRows - 1) / bandRows;
    try {
        ImageBytes head;
        AppendHeaders(head, picture.width, picture.height, bands > 1 ? mcusPerRow * bandRows : 0);
        out.Append(head.data(), head.size());
        std::vector<ImageBytes> coded(std::size_t(BandSlots(bands, EncoderThreads(threads))));
        const bool done = RunBands(
            bands, EncoderThreads(threads),
            [&](int band) {
                ImageBytes& to = coded[std::size_t(band) % coded.size()];
                to.clear();
                if (band > 0) to.insert(to.end(), {0xFF, std::uint8_t(0xD0 + (band - 1) % 8)});  // RSTn
                return EncodeMcuRows(picture, band * bandRows, std::min(mcuRows, (band + 1) * bandRows), to);
            },
            [&](int band) {
                const ImageBytes& from = coded[std::size_t(band) % coded.size()];
                out.Append(from.data(), from.size());
            },
            permille);
        if (!done) return EncodeResult::kTooLarge;
        const std::uint8_t end[2] = {0xFF, 0xD9};
        out.Append(end, 2);
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    return EncodeResult::kEncoded;
}

EncodeResult EncodeJpeg(const Picture& picture, ImageBytes& out, int threads, std::atomic<int>* permille) {
    ImageBytes file;
    try {
        // Screen pictures need well under a byte a pixel; noise needs more, and then the
        // output grows.
        file.reserve(std::size_t(std::uint64_t(std::max(picture.width, 0)) * std::uint64_t(std::max(picture.height, 0)) / 2 + 4096));
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    BytesSink sink(file);
    const EncodeResult result = EncodeJpeg(picture, sink, threads, permille);
    if (result == EncodeResult::kEncoded) out = std::move(file);
    return result;
}
