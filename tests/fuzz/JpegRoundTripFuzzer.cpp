// Fuzz target: a picture of random size, layout and pixels -> JPEG -> libjpeg decodes it at its
// size, and on average as close to the source as libjpeg's own file at GDI+'s settings.
// Or any bytes as clipboard data: a picture the reader accepts must encode to a JPEG of its size.
// Every input also checks each vector kernel this processor runs (colour conversion, DCT,
// quantisation, block coding, subsampling) against the plain one, and one thread against three.
#include <algorithm>
#include <cstring>

#include "picture/JpegColour.h"
#include "picture/JpegDct.h"
#include "picture/JpegEncoder.h"
#include "picture/JpegHuffman.h"
#include "tests/picture/ReferenceCodecs.h"
#include "tests/fuzz/FuzzPicture.h"

using fuzz_picture::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The input's first bytes as an 8 x 8 block, as a quantisation table and as a row of pixels:
    // every kernel gives what the plain one does.
    std::uint8_t samples[64] = {}, quant[64];
    std::memcpy(samples, data, std::min<size_t>(size, 64));
    for (int k = 0; k < 64; ++k) {
        quant[k] = std::uint8_t(std::max(1, int(samples[(k * 7 + 3) % 64])));
    }
    const JpegDivisors divisors(quant);
    std::int32_t plain[64];
    std::int16_t plainQuantized[64];
    ForwardDct(samples, 8, plain, Simd::Plain);
    Quantize(plain, divisors, plainQuantized, Simd::Plain);
    const int width = int(std::min<size_t>(size, 64) / 4);
    std::uint8_t plainRow[3][64], row[3][64];
    if (width > 0) ConvertRowToYCbCr(samples, width, 64, plainRow[0], plainRow[1], plainRow[2], Simd::Plain);
    static const std::vector<Simd> kernels = RunnableSimd();
    static const HuffmanTable dc(kDcLumaBits, kDcValues), ac(kAcLumaBits, kAcLumaValues);
    const auto code = [&](Simd simd) {
        ImageBytes out;
        CodedBytes bytes(out);
        BitWriter bits(bytes);
        int lastDc = samples[0] - 128;
        EncodeBlock(bits, plainQuantized, lastDc, dc, ac, simd);
        bits.Finish();
        return out;
    };
    const ImageBytes plainCoded = code(Simd::Plain);
    // Sixteen rows of 32 samples, the block's repeated.
    std::uint8_t rows[16 * 32], plainHalf[8 * 16];
    for (int k = 0; k < 16 * 32; ++k) rows[k] = samples[k % 64];
    Subsample2x2(rows, 32, plainHalf, Simd::Plain);
    for (const Simd simd : kernels) {
        std::int32_t vector[64];
        std::int16_t quantized[64];
        ForwardDct(samples, 8, vector, simd);
        Require(std::memcmp(vector, plain, sizeof vector) == 0, "a vector DCT differs from the plain one");
        Quantize(plain, divisors, quantized, simd);
        Require(std::memcmp(quantized, plainQuantized, sizeof quantized) == 0, "a vector quantisation differs");
        Require(code(simd) == plainCoded, "a vector block coder differs");
        std::uint8_t half[8 * 16];
        Subsample2x2(rows, 32, half, simd);
        Require(std::memcmp(half, plainHalf, sizeof half) == 0, "a vector subsampling differs");
        if (width == 0) continue;
        ConvertRowToYCbCr(samples, width, 64, row[0], row[1], row[2], simd);
        Require(std::memcmp(row, plainRow, sizeof row) == 0, "a vector colour conversion differs");
    }
    if (data[0] & 1) {
        const DibReading read = ReadPackedDib(data + 1, size - 1);
        Require(read.picture.HasPixels() == (read.fault == DibFault::kNone), "pixels beside a fault");
        const Picture& picture = read.picture;
        if (!picture.HasPixels() || picture.RawBytes() > (1u << 24)) return 0;
        ImageBytes jpeg;
        const EncodeResult result = EncodeJpeg(picture, jpeg);
        if (picture.width > 65500 || picture.height > 65500) {
            Require(result == EncodeResult::kTooLarge, "too large for JPEG but encoded");
            return 0;
        }
        Require(result == EncodeResult::kEncoded, "a read picture did not encode");
        const reference::Image decoded = reference::DecodeJpeg(jpeg);
        Require(decoded.ok && decoded.width == picture.width && decoded.height == picture.height, "size");
        return 0;
    }
    fuzz_picture::Input in(data + 1, size - 1);
    const fuzz_picture::Recipe recipe = fuzz_picture::MakeRecipe(in);
    const ImageBytes jpeg = fuzz_picture::EncodeWithOneAndThreeThreads(
        recipe, [](const Picture& p, ImageBytes& out, int threads) { return EncodeJpeg(p, out, threads); });
    const reference::Image decoded = reference::DecodeJpeg(jpeg);
    Require(decoded.ok, "libjpeg refused the file");
    Require(decoded.width == recipe.expected.width && decoded.height == recipe.expected.height, "size");
    std::vector<std::uint8_t> source;
    for (std::uint32_t c : recipe.expected.colours)
        source.insert(source.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    const std::vector<std::uint8_t> yardstick =
        reference::EncodeJpegDefault(source, recipe.expected.width, recipe.expected.height);
    const double ours = reference::MeanDifference(decoded.pixels, source);
    const double theirs = reference::MeanDifference(reference::DecodeJpeg(yardstick).pixels, source);
    // Both round the same DCT differently: on a few blocks of random pixels that moves the
    // mean error by a per cent or two. One coefficient that rounds to the other side of a
    // quantisation step shifts every sample of its block by a few levels, which on a picture of
    // a handful of pixels is the whole mean (seen: 2 x 2 extreme colours, 29.6 against 27.8, and
    // 27.9 against 22.3 where red and orange share one chroma sample with white).
    const double pixels = double(recipe.expected.width) * recipe.expected.height;
    Require(ours <= theirs * 1.02 + 1.0 + 32.0 / pixels, "further from the source than libjpeg");
    return 0;
}
