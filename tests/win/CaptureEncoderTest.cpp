// The GDI+ encoder: each format code gives its format, anything else fails and leaves the
// caller's bytes alone.
#include <gtest/gtest.h>

#include "capture/BmpFromDib.h"
#include "platform/GdiplusEncoder.h"
#include "tests/win/CaptureTestSupport.h"

namespace {

using namespace capture_test;

ImageBytes SmallBmp() {
    const std::vector<std::uint8_t> packed = dib::Pack(dib::SmallPicture(), dib::Bits(24));
    return BmpFromPackedDib(packed.data(), packed.size());
}

ImageBytes SmallBmpHeaderOnly() {
    ImageBytes bmp = SmallBmp();
    bmp.resize(54);
    return bmp;
}

struct SignatureCase {
    const char* name;
    int formatCode;
    std::vector<std::uint8_t> signature;
    bool lossless;
};

void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

class EncoderFormats : public testing::TestWithParam<SignatureCase> {};

// Lossless formats decode back to the source, which also shows the output stream kept every
// byte where the encoder put it (the TIFF encoder seeks back to patch offsets).
TEST_P(EncoderFormats, WritesTheFormat) {
    ImageBytes out;
    ASSERT_TRUE(GdiplusEncoder().Encode(SmallBmp(), GetParam().formatCode, out));
    ASSERT_GE(out.size(), GetParam().signature.size());
    EXPECT_TRUE(std::equal(GetParam().signature.begin(), GetParam().signature.end(), out.begin()));
    if (GetParam().lossless) {
        EXPECT_EQ(PixelDifferences(Decode(out), dib::SmallPicture()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, EncoderFormats,
    testing::Values(SignatureCase{"Bmp", kFormatBmp, {'B', 'M'}, true},
                    SignatureCase{"Jpeg", kFormatJpeg, {0xFF, 0xD8, 0xFF}, false},
                    SignatureCase{"Gif", kFormatGif, {'G', 'I', 'F', '8'}, false},
                    SignatureCase{"Tiff", kFormatTiff, {'I', 'I', 42, 0}, true},
                    SignatureCase{"Png", kFormatPng, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    ImageBytes source;
    int formatCode;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class EncoderFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(EncoderFailures, LeaveTheOutputAsItWas) {
    ImageBytes out = {'k', 'e', 'e', 'p'};
    EXPECT_FALSE(GdiplusEncoder().Encode(GetParam().source, GetParam().formatCode, out));
    EXPECT_EQ(out, ImageBytes({'k', 'e', 'e', 'p'}));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, EncoderFailures,
    testing::Values(FailureCase{"CodeZero", SmallBmp(), 0}, FailureCase{"CodeSix", SmallBmp(), 6},
                    FailureCase{"CodeNegative", SmallBmp(), -2},
                    FailureCase{"TextIsNoImage", ImageBytes({'C', ':', '\\', 'a', '.', 'p', 'n', 'g'}), kFormatPng},
                    FailureCase{"Empty", ImageBytes(), kFormatJpeg},
                    FailureCase{"HeaderWithoutPixels", SmallBmpHeaderOnly(), kFormatPng}),
    [](const auto& info) { return std::string(info.param.name); });

// Four flat 16 x 16 quadrants, one per JPEG block of subsampled colour: JPEG keeps such
// blocks close to their colour.
TEST(GdiplusEncoder, JpegKeepsFlatColoursClose) {
    dib::Picture picture{32, 32, {}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.colours.push_back(y < 16 ? (x < 16 ? 0xC03020 : 0x20A040) : (x < 16 ? 0x2040C0 : 0xF0F0F0));
    const std::vector<std::uint8_t> packed = dib::Pack(picture, dib::Bits(32).Compression(dib::kBitfields,
                                                                                          dib::kStandardMasks));
    ImageBytes jpeg;
    ASSERT_TRUE(GdiplusEncoder().Encode(BmpFromPackedDib(packed.data(), packed.size()), kFormatJpeg, jpeg));
    EXPECT_EQ(PixelDifferences(Decode(jpeg), picture, 12), "");
}

// Tens of megabytes through the output stream: 4K noise, which PNG barely shrinks, decodes
// back exactly, so no byte was lost or misplaced while the stream grew.
TEST(GdiplusEncoder, PngOf4KNoiseDecodesBackExactly) {
    dib::Picture picture{3840, 2160, {}};
    picture.colours.reserve(std::size_t(picture.width) * std::size_t(picture.height));
    std::uint32_t state = 0x2545F491;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        state = state * 1664525u + 1013904223u;
        picture.colours.push_back(state >> 8);
    }
    const std::vector<std::uint8_t> packed = dib::Pack(picture, dib::Bits(24));
    ImageBytes png;
    ASSERT_TRUE(GdiplusEncoder().Encode(BmpFromPackedDib(packed.data(), packed.size()), kFormatPng, png));
    EXPECT_GT(png.size(), packed.size() / 2) << "noise cannot shrink much";
    EXPECT_EQ(PixelDifferences(Decode(png), picture), "");
}

}  // namespace
