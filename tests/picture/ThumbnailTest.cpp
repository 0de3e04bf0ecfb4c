#include "picture/Thumbnail.h"

#include <gtest/gtest.h>

#include "picture/DibPicture.h"
#include "tests/picture/DibFixtures.h"

namespace {

Picture Read(const std::vector<std::uint8_t>& dib) {
    const std::optional<Picture> picture = ReadPackedDib(dib.data(), dib.size());
    return picture ? *picture : Picture{};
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
