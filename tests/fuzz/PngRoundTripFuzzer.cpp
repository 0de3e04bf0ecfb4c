// Fuzz target: a picture of random size, layout and pixels -> PNG -> libpng gives back exactly
// its pixels (with alpha only when it has real alpha). Or any bytes as clipboard data: the
// reader must not read out of bounds, and a picture it accepts must encode to a PNG of its size.
// Every recipe is also encoded on three threads, which must give the same file as one, and
// every input checks each vector kernel this processor runs (the row's packing, its counts, its
// Paeth filter, the Adler-32) against the plain one.
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "picture/Adler32.h"
#include "picture/PngEncoder.h"
#include "picture/PngRowKernels.h"
#include "tests/picture/ReferenceCodecs.h"
#include "tests/fuzz/FuzzPicture.h"

using fuzz_picture::Require;

namespace {

// The input as a row of pixels, its second half as the row above the first.
void CheckKernels(const uint8_t* data, size_t size) {
    static const std::vector<Simd> kernels = RunnableSimd();
    const std::uint32_t adler = std::uint32_t(adler32_z(1, data, size));
    const int width = int(size / 8);
    const std::uint8_t* above = data + std::size_t(width) * 4;
    for (const bool alpha : {false, true}) {
        const int bpp = alpha ? 4 : 3;
        const std::uint32_t mask = alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
        std::vector<std::uint8_t> plain(std::size_t(width) * 4), packed(plain.size());
        PackRow(data, width, alpha, plain.data(), Simd::Plain);
        const std::size_t length = std::size_t(width) * std::size_t(bpp);
        std::vector<std::uint8_t> packedAbove(plain.size()), paethPlain(plain.size()), paeth(plain.size());
        PackRow(above, width, alpha, packedAbove.data(), Simd::Plain);
        PaethRow(plain.data(), packedAbove.data(), length, bpp, paethPlain.data(), Simd::Plain);
        for (const Simd simd : kernels) {
            PackRow(data, width, alpha, packed.data(), simd);
            Require(std::equal(packed.begin(), packed.begin() + std::ptrdiff_t(length), plain.begin()),
                    "a vector row packing differs");
            Require(FreshPixels(data, above, mask, width, simd) == FreshPixels(data, above, mask, width, Simd::Plain),
                    "a vector count of fresh pixels differs");
            Require(SubCost(plain.data(), length, bpp, simd) == SubCost(plain.data(), length, bpp, Simd::Plain),
                    "a vector Sub cost differs");
            PaethRow(plain.data(), packedAbove.data(), length, bpp, paeth.data(), simd);
            Require(std::equal(paeth.begin(), paeth.begin() + std::ptrdiff_t(length), paethPlain.begin()),
                    "a vector Paeth row differs");
            Require(ResidualCost(paethPlain.data(), length, simd) == ResidualCost(paethPlain.data(), length, Simd::Plain),
                    "a vector residual cost differs");
            Require(Adler32(1, data, size, simd) == adler, "a vector Adler-32 differs from zlib's");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CheckKernels(data, size);
    if (data[0] & 1) {
        const DibReading read = ReadPackedDib(data + 1, size - 1);
        Require(read.picture.HasPixels() == (read.fault == DibFault::kNone), "pixels beside a fault");
        const Picture& picture = read.picture;
        if (!picture.HasPixels() || picture.RawBytes() > (1u << 24)) return 0;
        ImageBytes png;
        Require(EncodePng(picture, png) == EncodeResult::kEncoded, "a read picture did not encode");
        const reference::Image decoded = reference::DecodePng(png);
        Require(decoded.ok && decoded.width == picture.width && decoded.height == picture.height, "size");
        return 0;
    }
    fuzz_picture::Input in(data + 1, size - 1);
    const fuzz_picture::Recipe recipe = fuzz_picture::MakeRecipe(in);
    const ImageBytes png = fuzz_picture::EncodeWithOneAndThreeThreads(
        recipe, [](const Picture& p, ImageBytes& out, int threads) { return EncodePng(p, out, threads); });
    const reference::Image decoded = reference::DecodePng(png);
    Require(decoded.ok, "libpng refused the file");
    Require(decoded.width == recipe.expected.width && decoded.height == recipe.expected.height, "size");
    Require(decoded.alpha == recipe.alpha, "alpha channel where none belongs, or none where it does");
    for (std::size_t i = 0; i < recipe.expected.colours.size(); ++i) {
        const std::uint32_t c = recipe.expected.colours[i];
        const std::uint8_t* p = &decoded.pixels[i * 4];
        Require(p[0] == std::uint8_t(c >> 16) && p[1] == std::uint8_t(c >> 8) && p[2] == std::uint8_t(c), "colour");
        Require(p[3] == (recipe.alpha ? std::uint8_t(c >> 24) : 255), "alpha");
    }
    return 0;
}
