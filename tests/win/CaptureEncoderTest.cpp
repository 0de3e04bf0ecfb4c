// The encoders under Wine, judged by GDI+'s decoder: the program's PNG decodes to exactly the
// picture, its JPEG close to it, a 4K noise picture included; and GDI+'s own encoders, the
// yardstick of the benchmarks, give each format code its format.
#include <gtest/gtest.h>

#include "tests/picture/DesktopPictures.h"
#include "picture/DibPicture.h"
#include "picture/PictureEncoder.h"
#include "tests/win/CaptureTestSupport.h"
#include "tests/win/support/GdiplusEncoder.h"

namespace {

using namespace capture_test;

// A DIB kept alive with the picture read from it.
struct Held {
    explicit Held(const dib::Picture& picture, const dib::Layout& layout = dib::Bits(24))
        : dib(dib::Pack(picture, layout)), picture(ReadPackedDib(dib.data(), dib.size()).picture) {}
    std::vector<std::uint8_t> dib;
    Picture picture;
};

struct SignatureCase {
    const char* name;
    GdiplusEncoder::Format format;
    std::vector<std::uint8_t> signature;
    bool lossless;
};

void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

class GdiplusFormats : public testing::TestWithParam<SignatureCase> {};

// Lossless formats decode back to the source, which also shows the output stream kept every
// byte where the encoder put it (the TIFF encoder seeks back to patch offsets).
TEST_P(GdiplusFormats, WritesTheFormat) {
    const Held small(dib::SmallPicture());
    ImageBytes out;
    ASSERT_EQ(GdiplusEncoder().Encode(small.picture, GetParam().format, out), EncodeResult::kEncoded);
    ASSERT_GE(out.size(), GetParam().signature.size());
    EXPECT_TRUE(std::equal(GetParam().signature.begin(), GetParam().signature.end(), out.begin()));
    if (GetParam().lossless) {
        EXPECT_EQ(PixelDifferences(Decode(out), dib::SmallPicture()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, GdiplusFormats,
    testing::Values(SignatureCase{"Bmp", GdiplusEncoder::Format::Bmp, {'B', 'M'}, true},
                    SignatureCase{"Jpeg", GdiplusEncoder::Format::Jpeg, {0xFF, 0xD8, 0xFF}, false},
                    SignatureCase{"Gif", GdiplusEncoder::Format::Gif, {'G', 'I', 'F', '8'}, false},
                    SignatureCase{"Tiff", GdiplusEncoder::Format::Tiff, {'I', 'I', 42, 0}, true},
                    SignatureCase{"Png", GdiplusEncoder::Format::Png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Both encoders fail on what they cannot encode and leave the caller's bytes alone.
TEST(Encoders, FailuresLeaveTheOutputAsItWas) {
    const Held small(dib::SmallPicture());
    Picture noPixels = small.picture;
    noPixels.top = nullptr;
    struct Case { const char* name; ImageEncoder* encoder; const Picture* picture; ImageFormat format; };
    GdiplusEncoder gdiplus;
    PictureEncoder own;
    const Case cases[] = {
        {"GdiplusNoPixels", &gdiplus, &noPixels, ImageFormat::Png},
        {"OwnPngNoPixels", &own, &noPixels, ImageFormat::Png},
        {"OwnJpegNoPixels", &own, &noPixels, ImageFormat::Jpeg},
    };
    for (const Case& c : cases) {
        ImageBytes out = {'k', 'e', 'e', 'p'};
        EXPECT_NE(c.encoder->Encode(*c.picture, c.format, out), EncodeResult::kEncoded) << c.name;
        EXPECT_EQ(out, ImageBytes({'k', 'e', 'e', 'p'})) << c.name;
    }
}

// Four flat 16 x 16 quadrants, one per JPEG block of subsampled colour: JPEG keeps such
// blocks close to their colour, with GDI+'s encoder and with the program's.
TEST(Encoders, JpegKeepsFlatColoursClose) {
    dib::Picture picture{32, 32, {}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.colours.push_back(y < 16 ? (x < 16 ? 0xC03020 : 0x20A040) : (x < 16 ? 0x2040C0 : 0xF0F0F0));
    const Held held(picture, dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks));
    GdiplusEncoder gdiplus;
    PictureEncoder own;
    for (ImageEncoder* encoder : {static_cast<ImageEncoder*>(&gdiplus), static_cast<ImageEncoder*>(&own)}) {
        ImageBytes jpeg;
        ASSERT_EQ(encoder->Encode(held.picture, ImageFormat::Jpeg, jpeg), EncodeResult::kEncoded);
        EXPECT_EQ(PixelDifferences(Decode(jpeg), picture, 12), "");
    }
}

// Many megabytes through the program's PNG encoder, decoded by GDI+ pixel for pixel.
TEST(Encoders, NoisePicture4KDecodesBackExactly) {
    const int width = 3840, height = 2160;
    dib::Picture picture{width, height, desktop_pictures::Noise(width, height)};
    const Held held(picture, dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks).TopDown());
    ImageBytes png;
    ASSERT_EQ(PictureEncoder().Encode(held.picture, ImageFormat::Png, png), EncodeResult::kEncoded);
    EXPECT_GT(png.size(), std::size_t(width) * height * 3) << "noise does not compress";
    EXPECT_EQ(PixelDifferences(Decode(png), picture), "");
}

}  // namespace
