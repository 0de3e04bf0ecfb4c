#include "picture/JpegEncoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "picture/JpegColour.h"
#include "picture/JpegDct.h"
#include "picture/JpegHuffman.h"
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

        CodedBytes bytes(out);
        BitWriter bits(bytes);
        const Simd simd = FastestSimd();
        int lastY = 0, lastCb = 0, lastCr = 0;
        std::int32_t block[64];
        std::int16_t quantized[64];
        auto encode = [&](const std::uint8_t* at, std::size_t stride, const JpegDivisors& divisors, int& lastDc,
                          const HuffmanTable& dc, const HuffmanTable& ac) {
            ForwardDct(at, stride, block, simd);
            Quantize(block, divisors, quantized, simd);
            EncodeBlock(bits, quantized, lastDc, dc, ac, simd);
        };
        // Luma blocks wholly past the picture's last block column or row carry nothing: the
        // previous block's DC and no AC, as libjpeg writes them, which is the cheapest code.
        const int lumaWidth = (picture.width + 7) / 8 * 8, lumaHeight = (picture.height + 7) / 8 * 8;
        auto encodeLuma = [&](int x, int y, const std::uint8_t* at, std::size_t stride) {
            if (x < lumaWidth && y < lumaHeight) return encode(at, stride, luma, lastY, dcLuma, acLuma);
            std::memset(quantized, 0, sizeof quantized);
            quantized[0] = std::int16_t(lastY);
            EncodeBlock(bits, quantized, lastY, dcLuma, acLuma, simd);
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
        if (!out.Append(head.data(), head.size())) return EncodeResult::kWriteFailed;
        std::vector<ImageBytes> coded(std::size_t(BandSlots(bands, EncoderThreads(threads))));
        // Once the file takes no more bytes the bands still to come are not worked.
        std::atomic<bool> writeFailed{false};
        const bool done = RunBands(
            bands, EncoderThreads(threads),
            [&](int band) {
                if (writeFailed.load(std::memory_order_relaxed)) return false;
                ImageBytes& to = coded[std::size_t(band) % coded.size()];
                to.clear();
                if (band > 0) to.insert(to.end(), {0xFF, std::uint8_t(0xD0 + (band - 1) % 8)});  // RSTn
                return EncodeMcuRows(picture, band * bandRows, std::min(mcuRows, (band + 1) * bandRows), to);
            },
            [&](int band) {
                const ImageBytes& from = coded[std::size_t(band) % coded.size()];
                if (!writeFailed && !out.Append(from.data(), from.size())) writeFailed = true;
            },
            permille);
        if (writeFailed) return EncodeResult::kWriteFailed;
        if (!done) return EncodeResult::kTooLarge;
        const std::uint8_t end[2] = {0xFF, 0xD9};
        if (!out.Append(end, 2)) return EncodeResult::kWriteFailed;
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    return EncodeResult::kEncoded;
}

EncodeResult EncodeJpeg(const Picture& picture, ImageBytes& out, int threads, std::atomic<int>* permille) {
    // Screen pictures need well under a byte a pixel; noise needs more, and then the output grows.
    const std::int64_t reserve =
        std::int64_t(std::uint64_t(std::max(picture.width, 0)) * std::uint64_t(std::max(picture.height, 0)) / 2 + 4096);
    return EncodeInMemory(reserve, out, [&](ByteSink& sink) { return EncodeJpeg(picture, sink, threads, permille); });
}
