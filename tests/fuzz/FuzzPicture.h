#pragma once
// Shared by the encoder fuzz targets: fuzz bytes as either a packed DIB taken as it is (hostile
// clipboard data), or a recipe for a picture - size, layout, pixels - packed as a DIB whose
// expected colours are known without the reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "picture/DibPicture.h"
#include "picture/EncodeResult.h"
#include "picture/ImageBytes.h"
#include "tests/picture/DibFixtures.h"

namespace fuzz_picture {

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "picture fuzz: %s\n", what);
    std::abort();
}

// Reads bytes from the input, then zeros once it is used up.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t Colour() { return std::uint32_t(Byte()) << 24 | std::uint32_t(Byte()) << 16 | std::uint32_t(Byte()) << 8 | Byte(); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Recipe {
    std::vector<std::uint8_t> dib;
    dib::Picture expected;  // 0xAARRGGBB; alpha meaningful only when `alpha`
    bool alpha = false;
};

// Five and six bits widened back to eight by repeating their top bits.
inline std::uint32_t Through565(std::uint32_t c) {
    const std::uint32_t r = c >> 19 & 31, g = c >> 10 & 63, b = c >> 3 & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

inline Recipe MakeRecipe(Input& in) {
    Recipe r;
    const int width = 1 + (in.Byte() | (in.Byte() & 1) << 8);  // 1..512
    const int height = 1 + in.Byte() % 80;
    const int kind = in.Byte() % 9;
    const bool topDown = in.Byte() & 1;
    r.expected = {width, height, {}};
    std::vector<std::uint32_t> palette;
    const int bits = kind == 6 ? 8 : kind == 7 ? 4 : 1;
    if (kind >= 6) {
        const std::size_t count = std::size_t(1) << bits;
        for (std::size_t i = 0; i < count; ++i) palette.push_back(in.Colour() & 0xFFFFFF);
    }
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t c = in.Colour();
        if (kind >= 6) r.expected.colours.push_back(palette[c % palette.size()]);
        else if (kind == 5) r.expected.colours.push_back(Through565(c));
        else if (kind == 4) r.expected.colours.push_back(c);
        else r.expected.colours.push_back(c & 0xFFFFFF);
    }
    dib::Layout layout;
    switch (kind) {
    case 0: layout = dib::Bits(32); break;
    case 1: layout = dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks); break;
    case 2: layout = dib::Bits(24); break;
    case 3: layout = dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks); break;
    case 4: layout = dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks).Alpha(); break;
    case 5: layout = dib::Bits(16).Compression(dib::kBitfields, dib::k565Masks); break;
    default: layout = dib::Bits(bits).Palette(palette); break;
    }
    if (topDown) layout.TopDown();
    r.dib = dib::Pack(r.expected, layout);  // 5-6-5 keeps exactly the widened colours' top bits
    if (kind == 4) {
        bool opaque = true, zero = true;
        for (std::uint32_t c : r.expected.colours) opaque &= (c >> 24) == 255, zero &= (c >> 24) == 0;
        r.alpha = !opaque && !zero;
    }
    if (kind == 3) {
        for (std::uint32_t& c : r.expected.colours) c |= 0xFF000000u;
    }
    return r;
}

// The recipe's DIB read as the clipboard's and encoded with one thread and with three, which
// must give the same file; that file.
template <typename Encode>
ImageBytes EncodeWithOneAndThreeThreads(const Recipe& recipe, Encode encode) {
    const DibReading read = ReadPackedDib(recipe.dib.data(), recipe.dib.size());
    Require(read.fault == DibFault::kNone && read.picture.HasPixels(), "a well-formed DIB was refused");
    const Picture& picture = read.picture;
    ImageBytes file;
    Require(encode(picture, file, 1) == EncodeResult::kEncoded, "did not encode");
    ImageBytes threaded;
    Require(encode(picture, threaded, 3) == EncodeResult::kEncoded && threaded == file,
            "three threads give another file than one");
    return file;
}

}  // namespace fuzz_picture
