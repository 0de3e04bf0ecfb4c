// Fuzz target: a picture of random size, layout and pixels -> PNG -> libpng gives back exactly
// its pixels (with alpha only when it has real alpha). Or any bytes as clipboard data: the
// reader must not read out of bounds, and a picture it accepts must encode to a PNG of its size.
// Every recipe is also encoded on three threads, which must give the same file as one.
#include "picture/PngEncoder.h"
#include "tests/picture/ReferenceCodecs.h"
#include "tests/fuzz/FuzzPicture.h"

using fuzz_picture::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        const std::optional<Picture> picture = ReadPackedDib(data + 1, size - 1);
        if (!picture || !picture->HasPixels() || picture->RawBytes() > (1u << 24)) return 0;
        ImageBytes png;
        Require(EncodePng(*picture, png) == EncodeResult::kEncoded, "a read picture did not encode");
        const reference::Image decoded = reference::DecodePng(png);
        Require(decoded.ok && decoded.width == picture->width && decoded.height == picture->height, "size");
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
