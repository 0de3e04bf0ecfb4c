// The encoders judged by the reference decoders: every PNG decodes to exactly the picture's
// pixels with libpng, every JPEG decodes with libjpeg and is as close and as small as libjpeg's
// own file at GDI+'s settings (quality 75, 4:2:0).
#include <atomic>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "picture/DibPicture.h"
#include "picture/JpegEncoder.h"
#include "picture/PngEncoder.h"
#include "tests/picture/DibFixtures.h"
#include "tests/picture/DesktopPictures.h"
#include "tests/picture/ReferenceCodecs.h"

namespace {

// The same generator and colours as the desktop pictures.
using Generator = desktop_pictures::Random;
using desktop_pictures::Rgb;

dib::Picture Make(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    dib::Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.colours.push_back(colour(x, y));
    return picture;
}

dib::Picture Flat(int w, int h) { return Make(w, h, [](int, int) { return 0x3A6EA5u; }); }
dib::Picture Gradient(int w, int h) {
    return Make(w, h, [=](int x, int y) { return Rgb(255 * x / w, 255 * y / h, 128 + 127 * (x - y) / (w + h)); });
}
// Black and grey strokes on white, as letters on a page.
dib::Picture TextLike(int w, int h) {
    return Make(w, h, [](int x, int y) {
        const int cell = (x / 7 * 31 + y / 12 * 17) % 13;
        const bool ink = (x % 7 == cell % 5 || y % 12 == cell % 9) && x % 7 != 6 && y % 12 < 10;
        return ink ? Rgb(cell * 9, cell * 9, cell * 9) : 0xFFFFFFu;
    });
}
dib::Picture PhotoLike(int w, int h) {
    Generator random{99};
    return Make(w, h, [&](int x, int y) {
        const int n = int(random.Next() % 17) - 8;
        return Rgb(int(128 + 100 * std::sin(x * 0.05)) + n, int(128 + 90 * std::cos(y * 0.07)) + n,
                   int(128 + 80 * std::sin((x + y) * 0.03)) + n);
    });
}
dib::Picture Noise(int w, int h) {
    Generator random{7};
    return Make(w, h, [&](int, int) { return random.Next() & 0xFFFFFF; });
}
// Opaque, half-transparent and clear pixels.
dib::Picture WithAlpha(int w, int h) {
    return Make(w, h, [](int x, int y) { return std::uint32_t((x + y) % 3 * 0x7F) << 24 | Rgb(x * 7, y * 5, 200); });
}

struct Case {
    std::string name;
    dib::Picture picture;
    dib::Layout layout;
    bool alpha = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
    const dib::Layout screen = dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks).TopDown();
    const dib::Layout v5Alpha = dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks).Alpha();
    std::vector<Case> cases = {
        {"Flat", Flat(37, 23), screen},
        {"Gradient", Gradient(64, 48), screen},
        {"TextLike", TextLike(97, 41), screen},
        {"PhotoLike", PhotoLike(80, 60), screen},
        {"Noise", Noise(61, 33), screen},
        {"NoiseStoredAndProbedByBands", Noise(45, 300), screen},
        {"NoiseOverSeveralChunks", Noise(700, 600), screen},
        // Below the picture chroma must repeat its last row (the mean of the last two pixel rows).
        {"TinyNoiseEvenHeight", Noise(2, 2), screen},
        {"NoiseEvenHeight", Noise(14, 8), screen},
        {"OneByOne", Gradient(1, 1), screen},
        {"OneByMany", Gradient(1, 37), screen},
        {"ManyByOne", Gradient(37, 1), screen},
        {"OddSizes", PhotoLike(15, 9), screen},
        {"Wide16384", Gradient(16384, 3), screen},
        {"BottomUpRgb32", PhotoLike(21, 17), dib::Bits(32)},
        {"Rgb24", TextLike(23, 19), dib::Bits(24)},
        {"Rgb24TopDown", Gradient(22, 18), dib::Bits(24).TopDown()},
        {"V5Opaque", PhotoLike(19, 18), dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks)},
        {"AlphaV5", WithAlpha(33, 17), v5Alpha, true},
        {"AlphaBitfields", WithAlpha(18, 9), dib::Bits(32).Compression(dib::kAlphaBitfields, dib::kV5Masks).Alpha(),
         true},
        {"Bitfields565", dib::WiderPicture(), dib::Bits(16).Compression(dib::kBitfields, dib::k565Masks)},
    };
    std::vector<std::uint32_t> palette;
    for (std::uint32_t c : dib::WiderPicture().colours)
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    cases.push_back({"Palette8", dib::WiderPicture(), dib::Bits(8).Palette(palette, std::uint32_t(palette.size()))});
    cases.push_back({"Palette4", dib::WiderPicture(), dib::Bits(4).Palette(palette, std::uint32_t(palette.size()))});
    cases.push_back({"Palette1", dib::TwoColourPicture(), dib::Bits(1).Palette({0x000000, 0xFFFFFF})});
    return cases;
}

std::vector<std::uint8_t> Rgb(const dib::Picture& picture) {
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t c : picture.colours) rgb.insert(rgb.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    return rgb;
}

std::vector<std::uint8_t> Rgba(const dib::Picture& picture, bool alpha) {
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t c : picture.colours)
        rgba.insert(rgba.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c),
                                 alpha ? std::uint8_t(c >> 24) : std::uint8_t(255)});
    return rgba;
}

class EncoderRoundTrip : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        dib_ = dib::Pack(GetParam().picture, GetParam().layout);
        const DibReading read = ReadPackedDib(dib_.data(), dib_.size());
        ASSERT_EQ(read.fault, DibFault::kNone);
        picture_ = read.picture;
    }
    std::vector<std::uint8_t> dib_;
    Picture picture_;
};

TEST_P(EncoderRoundTrip, PngDecodesToExactlyThePixels) {
    ImageBytes png;
    ASSERT_EQ(EncodePng(picture_, png), EncodeResult::kEncoded);
    const reference::Image decoded = reference::DecodePng(png);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, GetParam().picture.width);
    EXPECT_EQ(decoded.height, GetParam().picture.height);
    EXPECT_EQ(decoded.alpha, GetParam().alpha) << "RGBA only for a picture with real alpha";
    EXPECT_TRUE(decoded.pixels == Rgba(GetParam().picture, GetParam().alpha));
}

TEST_P(EncoderRoundTrip, JpegIsAsCloseAndAsSmallAsLibjpegAtTheSameSettings) {
    ImageBytes jpeg;
    ASSERT_EQ(EncodeJpeg(picture_, jpeg), EncodeResult::kEncoded);
    const reference::Image decoded = reference::DecodeJpeg(jpeg);
    ASSERT_TRUE(decoded.ok);
    ASSERT_EQ(decoded.width, GetParam().picture.width);
    ASSERT_EQ(decoded.height, GetParam().picture.height);

    const std::vector<std::uint8_t> source = Rgb(GetParam().picture);
    const std::vector<std::uint8_t> yardstick =
        reference::EncodeJpegDefault(source, GetParam().picture.width, GetParam().picture.height);
    const double ours = reference::MeanDifference(decoded.pixels, source);
    const double theirs = reference::MeanDifference(reference::DecodeJpeg(yardstick).pixels, source);
    EXPECT_LE(ours, theirs + 0.5) << "mean difference to the source";
    EXPECT_LE(double(jpeg.size()), 1.05 * double(yardstick.size())) << "file size";
}

INSTANTIATE_TEST_SUITE_P(Pictures, EncoderRoundTrip, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// PNG size against libpng's own file (adaptive filters, zlib's default level, which searches
// far harder than our fast deflate: about 1.65 times smaller on these): on a screen, where rows
// left unfiltered repeat byte for byte, and on a gradient with grain, where only Sub finds
// anything to shrink (left unfiltered it grows some fifty times).
// Large pictures are encoded in bands on several threads: whatever the number of threads the
// file is the same, a PNG decodes to exactly the pixels, and a JPEG (whose bands are joined by
// restart markers) stays as close and as small as libjpeg's. The pictures put band edges on
// every side of a row: one row, one band, a band edge a row either side, many bands, 16384 wide.
struct BandCase {
    std::string name;
    dib::Picture picture;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

// Text with noise mixed in: matches cross the band edges, and literals do too.
dib::Picture TextAndNoise(int w, int h) {
    const dib::Picture text = TextLike(w, h);
    Generator random{5};
    return Make(w, h, [&](int x, int y) {
        const std::uint32_t n = random.Next();
        return (x / 64 + y / 16) % 5 == 0 ? n & 0xFFFFFF : text.colours[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    });
}

std::vector<BandCase> BandCases() {
    const int width = 1000;
    const int pngRows = PngBandRows(width, false), jpegRows = 16 * JpegBandMcuRows(width);
    std::vector<BandCase> cases = {
        {"OneRow", TextAndNoise(width, 1)},
        {"OneBand", TextAndNoise(width, 40)},
        {"Wide16384", TextAndNoise(16384, 16 * JpegBandMcuRows(16384) * 2 + 5)},
    };
    for (const int edge : {pngRows, 2 * pngRows, jpegRows, 2 * jpegRows})
        for (const int delta : {-1, 0, 1})
            cases.push_back({"Rows" + std::to_string(edge + delta), TextAndNoise(width, edge + delta)});
    return cases;
}

class EncoderBands : public testing::TestWithParam<BandCase> {};

TEST_P(EncoderBands, SameFileOnAnyNumberOfThreadsAndDecodes) {
    const dib::Picture& source = GetParam().picture;
    const std::vector<std::uint8_t> dib = dib::Pack(source, dib::Bits(32).TopDown());
    const DibReading read = ReadPackedDib(dib.data(), dib.size());
    ASSERT_EQ(read.fault, DibFault::kNone);
    const Picture& picture = read.picture;

    ImageBytes png1, jpeg1;
    ASSERT_EQ(EncodePng(picture, png1, 1), EncodeResult::kEncoded);
    ASSERT_EQ(EncodeJpeg(picture, jpeg1, 1), EncodeResult::kEncoded);
    for (const int threads : {2, 3, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        ImageBytes png, jpeg;
        std::atomic<int> pngDone{-1}, jpegDone{-1};
        ASSERT_EQ(EncodePng(picture, png, threads, &pngDone), EncodeResult::kEncoded);
        ASSERT_EQ(EncodeJpeg(picture, jpeg, threads, &jpegDone), EncodeResult::kEncoded);
        EXPECT_TRUE(png == png1) << "PNG differs from one thread's";
        EXPECT_TRUE(jpeg == jpeg1) << "JPEG differs from one thread's";
        EXPECT_EQ(pngDone, 1000) << "the progress ends at the whole picture";
        EXPECT_EQ(jpegDone, 1000);
    }

    const reference::Image png = reference::DecodePng(png1);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, source.width);
    EXPECT_EQ(png.height, source.height);
    EXPECT_TRUE(png.pixels == Rgba(source, false)) << "PNG pixels";

    const reference::Image jpeg = reference::DecodeJpeg(jpeg1);
    ASSERT_TRUE(jpeg.ok);
    ASSERT_EQ(jpeg.width, source.width);
    ASSERT_EQ(jpeg.height, source.height);
    const std::vector<std::uint8_t> rgb = Rgb(source);
    const std::vector<std::uint8_t> yardstick = reference::EncodeJpegDefault(rgb, source.width, source.height);
    EXPECT_LE(reference::MeanDifference(jpeg.pixels, rgb),
              reference::MeanDifference(reference::DecodeJpeg(yardstick).pixels, rgb) + 0.5)
        << "mean difference to the source";
    EXPECT_LE(double(jpeg1.size()), 1.05 * double(yardstick.size())) << "file size";
}

// The pieces a sink gets, with how far the encode had come when each came.
struct RecordingSink : ByteSink {
    explicit RecordingSink(const std::atomic<int>& progress) : progress(progress) {}
    bool Append(const std::uint8_t* data, std::size_t size) override {
        progressAtPiece.push_back(progress.load());
        offeredAfterRefusal += refused;
        // As a full disk refuses the write, and every write after it.
        if (refused || bytes.size() + size > takes) {
            refused = 1;
            return false;
        }
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
    const std::atomic<int>& progress;
    std::size_t takes = SIZE_MAX;  // bytes the sink takes in all
    ImageBytes bytes;
    std::vector<int> progressAtPiece;
    int refused = 0;
    int offeredAfterRefusal = 0;
};

// A file handed out as it is made (to be written meanwhile) is the file made in memory, and
// most of it comes before the encode ends, not in one piece at the end.
TEST(Encoders, AFileHandedOutAsItIsMadeIsTheSameFileInPieces) {
    Generator random{9};
    const dib::Picture source = Make(1200, 1000, [&](int, int) { return random.Next() & 0xFFFFFF; });  // 3 MB of PNG
    const std::vector<std::uint8_t> dib = dib::Pack(source, dib::Bits(32).TopDown());
    const DibReading read = ReadPackedDib(dib.data(), dib.size());
    ASSERT_EQ(read.fault, DibFault::kNone);
    const Picture& picture = read.picture;
    using ToSink = EncodeResult (*)(const Picture&, ByteSink&, int, std::atomic<int>*);
    using ToMemory = EncodeResult (*)(const Picture&, ImageBytes&, int, std::atomic<int>*);
    const struct {
        const char* name;
        ToSink toSink;
        ToMemory toMemory;
    } encoders[] = {{"png", &EncodePng, &EncodePng}, {"jpeg", &EncodeJpeg, &EncodeJpeg}};
    for (const auto& encoder : encoders)
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(testing::Message() << encoder.name << ", " << threads << " threads");
            ImageBytes whole;
            ASSERT_EQ(encoder.toMemory(picture, whole, threads, nullptr), EncodeResult::kEncoded);
            std::atomic<int> progress{0};
            RecordingSink sink(progress);
            ASSERT_EQ(encoder.toSink(picture, sink, threads, &progress), EncodeResult::kEncoded);
            EXPECT_TRUE(sink.bytes == whole) << "the pieces joined are the file";
            const auto early = std::count_if(sink.progressAtPiece.begin(), sink.progressAtPiece.end(),
                                             [](int p) { return p < 1000; });
            EXPECT_GE(early, 3) << "pieces came before the encode ended: " << sink.progressAtPiece.size() << " in all";

            // A file that takes no more bytes stops the encode at the piece it refused: no
            // further piece is offered, and the encode says why.
            std::atomic<int> cutProgress{0};
            RecordingSink cut(cutProgress);
            cut.takes = whole.size() / 3;
            EXPECT_EQ(encoder.toSink(picture, cut, threads, &cutProgress), EncodeResult::kWriteFailed);
            EXPECT_EQ(cut.refused, 1);
            EXPECT_EQ(cut.offeredAfterRefusal, 0) << "the encode went on after its file took no more";
            EXPECT_LT(cut.progressAtPiece.back(), 1000) << "every band was worked all the same";
        }
}

INSTANTIATE_TEST_SUITE_P(Pictures, EncoderBands, testing::ValuesIn(BandCases()),
                         [](const auto& info) { return info.param.name; });

TEST(Encoders, PngIsAboutAsSmallAsLibpngsOnScreensAndGradients) {
    struct Case { const char* name; std::function<std::uint32_t(int, int)> pixel; double bound; };
    const Case cases[] = {
        {"screen: flat colour, repeated glyphs",
         [](int x, int y) -> std::uint32_t {
             if (y % 40 < 8) return 0x202020;  // a title bar
             const int glyph = (x / 9 * 7 + y / 16 * 3) % 11, gx = x % 9, gy = y % 16;
             return (gy > 3 && gy < 13 && ((gx * 5 + gy * 3 + glyph) % 7 < 2)) ? 0x000000 : 0xF0F0F0;
         },
         2.0},
        {"gradient with grain",
         [](int x, int y) -> std::uint32_t {
             const int grain = (x * 7 + y * 13) % 3;
             return std::uint32_t((x / 3 + grain) & 255) << 16 | std::uint32_t((y / 2 + grain) & 255) << 8 |
                    std::uint32_t((x + y) / 5 & 255);
         },
         2.0},
    };
    const int width = 640, height = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(c.pixel(x, y));
        Picture picture;
        picture.width = width, picture.height = height;
        picture.top = reinterpret_cast<const std::uint8_t*>(pixels.data());
        picture.stride = std::ptrdiff_t(width) * 4;
        ImageBytes png;
        ASSERT_EQ(EncodePng(picture, png), EncodeResult::kEncoded);
        const std::vector<std::uint8_t> yardstick = reference::EncodePngBgrx(pixels, width, height);
        ASSERT_FALSE(yardstick.empty());
        EXPECT_LE(double(png.size()), c.bound * double(yardstick.size())) << png.size() << " against " << yardstick.size();
    }
}

TEST(Encoders, PictureWithoutPixelsFailsAndLeavesTheOutputAlone) {
    Picture empty;
    empty.width = 3, empty.height = 2;
    using ToMemory = EncodeResult (*)(const Picture&, ImageBytes&, int, std::atomic<int>*);
    for (ToMemory encode : {ToMemory(&EncodePng), ToMemory(&EncodeJpeg)}) {
        ImageBytes out = {'k', 'e', 'e', 'p'};
        EXPECT_EQ(encode(empty, out, 0, nullptr), EncodeResult::kFailed);
        EXPECT_EQ(out, ImageBytes({'k', 'e', 'e', 'p'}));
    }
}

// libjpeg refuses more than 65500 pixels a side: JPEG stops there, PNG goes on.
TEST(Encoders, JpegRefusesWhatLibjpegCannotRead) {
    struct Case { int width; int height; bool jpeg; };
    const Case cases[] = {{65500, 1, true}, {1, 65500, true}, {65501, 1, false}, {1, 65501, false},
                          {65535, 1, false}, {65536, 1, false}};
    std::vector<std::uint8_t> pixels(65536 * 4, 0x80);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Picture picture;
        picture.width = c.width, picture.height = c.height, picture.top = pixels.data();
        picture.stride = std::ptrdiff_t(std::size_t(c.width) * 4);
        ImageBytes out = {'k'};
        if (c.jpeg) {
            ASSERT_EQ(EncodeJpeg(picture, out), EncodeResult::kEncoded);
            const reference::Image decoded = reference::DecodeJpeg(out);
            EXPECT_TRUE(decoded.ok && decoded.width == c.width && decoded.height == c.height) << "libjpeg reads it";
        } else {
            EXPECT_EQ(EncodeJpeg(picture, out), EncodeResult::kTooLarge);
            EXPECT_EQ(out, ImageBytes({'k'}));
            ImageBytes png;
            EXPECT_EQ(EncodePng(picture, png), EncodeResult::kEncoded) << "PNG has room for it";
        }
    }
}

}  // namespace
