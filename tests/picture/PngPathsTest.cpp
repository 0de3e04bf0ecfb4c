// The PNG encoder's two ways with a row: a photo's row filtered (Paeth or Sub) and coded as
// literals, every other row unfiltered or Sub and searched for matches. Which rows take which, that
// pictures mixing both decode exactly on any number of threads, and bands of the real
// screenshots of bench/corpus/ decoded back to their pixels.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picture/PngEncoder.h"
#include "tests/picture/DesktopPictures.h"
#include "tests/picture/ReferenceCodecs.h"

namespace {

// The same generator and colours as the desktop pictures.
using Generator = desktop_pictures::Random;
using desktop_pictures::Rgb;

// Pixels 0x00RRGGBB, top row first, as the screen's 32-bit rows.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> colours;
    Picture AsPicture() const {
        Picture picture;
        picture.width = width, picture.height = height;
        picture.top = reinterpret_cast<const std::uint8_t*>(colours.data());
        picture.stride = std::ptrdiff_t(width) * 4;
        return picture;
    }
};

using Colour = std::function<std::uint32_t(int x, int y)>;

Pixels Make(int width, int height, const Colour& colour) {
    Pixels p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.colours.push_back(colour(x, y));
    return p;
}

// A photo: light that changes across and down, and grain that spreads over neighbouring pixels
// in every channel, as a lens and a sensor make it.
Colour Photo(std::uint32_t seed) {
    return [seed](int x, int y) {
        const auto grain = [&](int channel) {
            int sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    std::uint32_t v = std::uint32_t(x - dx) * 73856093u ^ std::uint32_t(y - dy) * 19349663u ^ (seed + std::uint32_t(channel)) * 83492791u;
                    v ^= v >> 13, v *= 0x5bd1e995u, v ^= v >> 15;
                    sum += int(v % 17) - 8;
                }
            return sum / 2;
        };
        const int light = int(120 + 60 * std::sin(x * 0.05 + y * 0.03) + 40 * std::cos(y * 0.07 - x * 0.02));
        return Rgb(light + 30 + grain(0), light + grain(1), light - 40 + grain(2));
    };
}
// An interface: dark strokes of a few greys on white, as a page of text.
std::uint32_t Text(int x, int y) {
    const int cell = (x / 7 * 31 + y / 12 * 17) % 13;
    const bool ink = (x % 7 == cell % 5 || y % 12 == cell % 9) && x % 7 != 6 && y % 12 < 10;
    return ink ? Rgb(cell * 9, cell * 9, cell * 9) : 0xFFFFFFu;
}
Colour Noise(std::uint64_t seed) {
    // The generator is shared by the copies of the colour and called in the order of the pixels.
    auto random = std::make_shared<Generator>(seed);
    return [random](int, int) { return random->Next() & 0xFFFFFF; };
}

// The filter byte of every row, read back from the file's compressed rows.
std::vector<int> RowFilters(const ImageBytes& png, int width, int height) {
    std::vector<std::uint8_t> idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t size = std::size_t(png[at]) << 24 | std::size_t(png[at + 1]) << 16 | std::size_t(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) idat.insert(idat.end(), &png[at + 8], &png[at + 8] + size);
        at += size + 12;
    }
    const std::size_t rowBytes = std::size_t(width) * 3 + 1;
    std::vector<std::uint8_t> rows(rowBytes * std::size_t(height) + 1);
    uLongf size = uLongf(rows.size());
    if (uncompress(rows.data(), &size, idat.data(), uLong(idat.size())) != Z_OK || size != rows.size() - 1) return {};
    std::vector<int> filters;
    for (int y = 0; y < height; ++y) filters.push_back(rows[std::size_t(y) * rowBytes]);
    return filters;
}

// Each row's path, and the filter it names the one the file has.
std::vector<PngRowPath> Paths(const Pixels& pixels, const ImageBytes& png) {
    const std::vector<PngRowPath> paths = PngRowPaths(pixels.AsPicture());
    const std::vector<int> filters = RowFilters(png, pixels.width, pixels.height);
    EXPECT_EQ(paths.size(), filters.size());
    for (std::size_t y = 0; y < std::min(paths.size(), filters.size()); ++y)
        EXPECT_EQ(paths[y].filter, filters[y]) << "row " << y;
    return paths;
}

// The file on one thread, the same file on three, and its pixels exactly the picture's.
ImageBytes EncodeAndCheck(const Pixels& pixels) {
    ImageBytes one, three;
    EXPECT_EQ(EncodePng(pixels.AsPicture(), one, 1), EncodeResult::kEncoded);
    EXPECT_EQ(EncodePng(pixels.AsPicture(), three, 3), EncodeResult::kEncoded);
    EXPECT_TRUE(one == three) << "the same file on any number of threads";
    const reference::Image decoded = reference::DecodePng(one);
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, pixels.width);
    EXPECT_EQ(decoded.height, pixels.height);
    bool same = decoded.pixels.size() == pixels.colours.size() * 4;
    for (std::size_t i = 0; same && i < pixels.colours.size(); ++i) {
        const std::uint32_t c = pixels.colours[i];
        same = decoded.pixels[i * 4] == std::uint8_t(c >> 16) && decoded.pixels[i * 4 + 1] == std::uint8_t(c >> 8) &&
               decoded.pixels[i * 4 + 2] == std::uint8_t(c) && decoded.pixels[i * 4 + 3] == 255;
    }
    EXPECT_TRUE(same) << "decodes to exactly the pixels";
    return one;
}

struct DecisionCase {
    std::string name;
    Colour colour;
    bool photo;  // every row but the top one is coded as a photo's (literals)
};

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class PngRowPaths : public testing::TestWithParam<DecisionCase> {};

TEST_P(PngRowPaths, EachBandTakesItsPath) {
    const Pixels pixels = Make(240, 24, GetParam().colour);
    const std::vector<PngRowPath> paths = Paths(pixels, EncodeAndCheck(pixels));
    ASSERT_EQ(paths.size(), std::size_t(pixels.height));
    for (int y = 1; y < pixels.height; ++y) {
        EXPECT_EQ(paths[std::size_t(y)].photo, GetParam().photo) << "row " << y;
        if (paths[std::size_t(y)].photo) EXPECT_NE(paths[std::size_t(y)].filter, 0) << "a photo's row is filtered";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, PngRowPaths,
    testing::Values(
        DecisionCase{"PhotoIsAPhotos", Photo(1), true},
        DecisionCase{"InterfaceIsSearched", Text, false},
        // A photo on half the row, text on every row of the other: the text's edges cost Paeth as
        // much as they cost unfiltered, so the row is searched.
        DecisionCase{"HalfPhotoHalfInterfaceIsSearched",
                     [photo = Photo(2)](int x, int y) { return x < 120 ? photo(x, y) : Text(x, y % 10); }, false},
        // A photo beside flat colour (a viewer's frame): the flat part costs nothing either way.
        DecisionCase{"PhotoInAFrameIsAPhotos",
                     [photo = Photo(3)](int x, int y) { return x < 40 || x >= 200 ? 0x101010u : photo(x, y); }, true},
        DecisionCase{"FlatIsSearched", [](int, int) { return 0x3A6EA5u; }, false},
        // Every pixel new but nothing to predict: no filter helps, the search gives up and stores.
        DecisionCase{"NoiseIsSearched", Noise(3), false},
        // Every pixel new, but a filter's differences repeat, which matches find.
        DecisionCase{"GradientIsSearched", [](int x, int y) { return Rgb(x, 2 * x + y, 255 - x); }, false},
        DecisionCase{"GrainDrawnInAPatternIsSearched",
                     [](int x, int y) {
                         const int grain = (x * 7 + y * 13) % 3;
                         return Rgb(x / 3 + grain, y / 2 + grain, (x + y) / 5);
                     },
                     false}),
    [](const auto& info) { return info.param.name; });

// Stretches of rows of every kind down one picture tall enough for several bands (a band of
// this width is 499 rows), so that the two codings meet within a band and across a join.
TEST(PngRowPaths, PicturesMixingBothPathsDecodeExactly) {
    const Colour photo = Photo(4), noise = Noise(5);  // noise row by row, in order
    const Pixels pixels = Make(700, 1300, [&](int x, int y) {
        const int stretch = y / 130 % 5;
        return stretch == 0 || stretch == 2 ? photo(x, y) : stretch == 1 ? Text(x, y) : stretch == 3 ? 0x204060u : noise(x, y);
    });
    const std::vector<PngRowPath> paths = Paths(pixels, EncodeAndCheck(pixels));
    ASSERT_EQ(paths.size(), std::size_t(pixels.height));
    int photoRows = 0;
    for (const PngRowPath& path : paths) photoRows += path.photo;
    EXPECT_GT(photoRows, 400) << "the photo's rows are coded as a photo's";
    EXPECT_LT(photoRows, 800) << "the others are not";
}

#ifdef YX_CORPUS_DIR
// Bands of rows of the real screenshots where photos meet an interface (a terminal on a
// wallpaper, thumbnails in a file manager, Wine's dialogs on a photo, a viewer's black frame)
// and a dark editor, encoded and decoded back to their pixels.
TEST(PngCorpus, BandsOfRealScreenshotsDecodeExactly) {
    struct Band { const char* file; int first, rows; };
    const Band bands[] = {{"terminal-wallpaper-1080", 80, 200}, {"filemanager-thumbs-1080", 60, 200},
                          {"wine-dialogs-1080", 520, 200},      {"viewer-photo-1080", 0, 160},
                          {"editor-dark-1080", 40, 120}};
    for (const Band& band : bands) {
        SCOPED_TRACE(band.file);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string path = std::string(YX_CORPUS_DIR) + "/" + band.file + ".png";
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
        image.format = PNG_FORMAT_BGRA;
        std::vector<std::uint32_t> whole(std::size_t(image.width) * image.height);
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, whole.data(), 0, nullptr));
        Pixels pixels{int(image.width), band.rows, {}};
        const auto first = whole.begin() + std::ptrdiff_t(band.first) * image.width;
        pixels.colours.assign(first, first + std::ptrdiff_t(band.rows) * image.width);
        for (std::uint32_t& c : pixels.colours) c &= 0xFFFFFF;
        EncodeAndCheck(pixels);
    }
}
#endif

}  // namespace
