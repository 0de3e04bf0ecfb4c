#include "picture/Thumbnail.h"

#include <gtest/gtest.h>

#include "picture/DibPicture.h"
#include "tests/picture/DibFixtures.h"

namespace {

Picture Read(const std::vector<std::uint8_t>& dib) {
    return ReadPackedDib(dib.data(), dib.size()).picture;
}

TEST(Thumbnail, PictureThatFitsIsKeptWhole) {
    const dib::Picture small = dib::SmallPicture();
    const auto dib = dib::Pack(small, dib::Bits(24));
    const Thumbnail t = MakeThumbnail(Read(dib), 3, 2);
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(t.pictureWidth, 3);
    EXPECT_EQ(t.pixels, small.colours);
}

// 4 x 2 in 2 x 2 squares of two pixels each: each kept pixel is their mean, rounded.
TEST(Thumbnail, LargerPictureShrinksToFitByAreaMeans) {
    const dib::Picture picture{4, 2, {0x000000, 0x0A1428, 0xFFFFFF, 0xFFFFFF,
                                      0x020406, 0x000000, 0x000001, 0x000000}};
    const auto dib = dib::Pack(picture, dib::Bits(32));
    const Thumbnail t = MakeThumbnail(Read(dib), 2, 10);
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 1);
    EXPECT_EQ(t.pictureWidth, 4);
    EXPECT_EQ(t.pictureHeight, 2);
    EXPECT_EQ(t.pixels, (std::vector<std::uint32_t>{0x03060C, 0x808080}));
}

dib::Picture Noise(int width, int height, std::uint32_t seed) {
    dib::Picture noise{width, height, {}};
    for (int i = 0; i < width * height; ++i) noise.colours.push_back((seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFFFF);
    return noise;
}

// Each kept pixel is the mean of its own area, rounded half up: kept row ty the rows from
// ty * height / kept height on, kept column tx the columns x that x * kept width / width puts in
// it (the first is tx * width / kept width, rounded up).
testing::AssertionResult KeptPixelsAreTheirAreasMeans(const dib::Picture& picture, const Thumbnail& t) {
    for (int ty = 0; ty < t.height; ++ty)
        for (int tx = 0; tx < t.width; ++tx) {
            std::uint64_t sums[3] = {}, area = 0;
            for (int y = ty * picture.height / t.height; y < (ty + 1) * picture.height / t.height; ++y)
                for (int x = (tx * picture.width + t.width - 1) / t.width; x < ((tx + 1) * picture.width + t.width - 1) / t.width;
                     ++x) {
                    ++area;
                    for (int c = 0; c < 3; ++c) sums[c] += picture.colours[std::size_t(y * picture.width + x)] >> (8 * c) & 0xFF;
                }
            std::uint32_t expected = 0;
            for (int c = 0; c < 3; ++c) expected |= std::uint32_t((2 * sums[c] + area) / (2 * area)) << (8 * c);
            if (t.pixels[std::size_t(ty * t.width + tx)] != expected)
                return testing::AssertionFailure() << "kept pixel " << tx << ", " << ty;
        }
    return testing::AssertionSuccess();
}

// Odd sizes shrunk by uneven steps, so kept pixels cover different numbers of columns and rows
// and many means fall on halves.
TEST(Thumbnail, EveryKeptPixelIsTheRoundedMeanOfItsArea) {
    const dib::Picture noise = Noise(97, 61, 7);
    const std::vector<std::uint8_t> bytes = dib::Pack(noise, dib::Bits(32));
    const Picture picture = Read(bytes);
    for (const auto& [roomWidth, roomHeight] : {std::pair{13, 100}, std::pair{50, 50}, std::pair{96, 60}, std::pair{1, 1}}) {
        EXPECT_TRUE(KeptPixelsAreTheirAreasMeans(noise, MakeThumbnail(picture, roomWidth, roomHeight)))
            << "room " << roomWidth << " x " << roomHeight;
    }
}

// A picture large enough for many bands of kept rows, each made on its own thread: the same
// pixels on any number of threads.
TEST(Thumbnail, BandsOnAnyNumberOfThreadsGiveEachKeptPixelItsOwnMean) {
    const dib::Picture noise = Noise(1001, 2003, 11);
    const std::vector<std::uint8_t> bytes = dib::Pack(noise, dib::Bits(32));
    const Picture picture = Read(bytes);
    const Thumbnail one = MakeThumbnail(picture, 101, 203, 1);
    ASSERT_EQ(one.width, 101);
    ASSERT_EQ(one.height, 202);
    EXPECT_TRUE(KeptPixelsAreTheirAreasMeans(noise, one));
    for (const int threads : {2, 3, 8}) EXPECT_EQ(MakeThumbnail(picture, 101, 203, threads).pixels, one.pixels) << threads;
}

// A picture many times the room: one kept pixel for 10000, whose mean 199.4999 lies just
// below a half. A mean taken by a reciprocal too coarse for so large an area gives 200.
TEST(Thumbnail, MeanOfAVeryLargeAreaStaysExact) {
    std::vector<std::uint32_t> colours(10000, 0x0000C8);
    std::fill(colours.begin(), colours.begin() + 5001, 0x0000C7);
    const auto dib = dib::Pack({100, 100, colours}, dib::Bits(32));
    const Thumbnail t = MakeThumbnail(Read(dib), 1, 1);
    ASSERT_EQ(t.pixels.size(), 1u);
    EXPECT_EQ(t.pixels[0], 0x0000C7u);
}

TEST(Thumbnail, KeepsProportionsAndAtLeastOnePixel) {
    std::vector<std::uint32_t> colours(1000, 0x102030);
    const auto dib = dib::Pack({1000, 1, colours}, dib::Bits(32));
    const Thumbnail t = MakeThumbnail(Read(dib), 100, 100);
    EXPECT_EQ(t.width, 100);
    EXPECT_EQ(t.height, 1);
    EXPECT_EQ(t.pixels, std::vector<std::uint32_t>(100, 0x102030));
}

TEST(Thumbnail, PictureWithoutPixelsOrSizeGivesNone) {
    Picture empty;
    empty.width = 3, empty.height = 2;
    EXPECT_TRUE(MakeThumbnail(empty, 10, 10).empty());
    // Pixels but no width (a block too short for one pixel): no column to average.
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    Picture narrow;
    narrow.width = 0, narrow.height = 1, narrow.top = bytes, narrow.stride = 4;
    EXPECT_TRUE(MakeThumbnail(narrow, 10, 10).empty());
}

}  // namespace
