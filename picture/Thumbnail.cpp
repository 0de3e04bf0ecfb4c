#include "picture/Thumbnail.h"

#include <algorithm>

#include "picture/PictureRows.h"

Thumbnail MakeThumbnail(const Picture& picture, int maxWidth, int maxHeight) {
    Thumbnail thumbnail{picture.width, picture.height, 0, 0, {}};
    if (!picture.HasPixels() || picture.width <= 0 || picture.height <= 0 || maxWidth <= 0 || maxHeight <= 0)
        return thumbnail;
    const double scale = std::min({1.0, double(maxWidth) / picture.width, double(maxHeight) / picture.height});
    const int width = std::max(1, int(picture.width * scale));
    const int height = std::max(1, int(picture.height * scale));
    thumbnail = {picture.width, picture.height, width, height, {}};
    thumbnail.pixels.resize(std::size_t(width) * std::size_t(height));

    // Each source column and row adds to exactly one kept column and row.
    std::vector<int> column(std::size_t(picture.width));
    std::vector<std::uint32_t> columnCount(std::size_t(width), 0);
    for (int x = 0; x < picture.width; ++x) {
        column[std::size_t(x)] = int(std::int64_t(x) * width / picture.width);
        ++columnCount[std::size_t(column[std::size_t(x)])];
    }
    std::vector<std::uint64_t> sums(std::size_t(width) * 3);
    std::vector<std::uint8_t> scratch(std::size_t(picture.width) * 4);
    int y = 0;
    for (int ty = 0; ty < height; ++ty) {
        std::fill(sums.begin(), sums.end(), 0);
        const int end = int(std::int64_t(ty + 1) * picture.height / height);
        const int rows = end - y;
        for (; y < end; ++y) {
            const std::uint8_t* row = BgraRow(picture, y, scratch.data());
            for (int x = 0; x < picture.width; ++x) {
                std::uint64_t* sum = &sums[std::size_t(column[std::size_t(x)]) * 3];
                sum[0] += row[4 * x], sum[1] += row[4 * x + 1], sum[2] += row[4 * x + 2];
            }
        }
        for (int tx = 0; tx < width; ++tx) {
            const std::uint64_t area = std::uint64_t(columnCount[std::size_t(tx)]) * std::uint64_t(rows);
            const std::uint64_t* sum = &sums[std::size_t(tx) * 3];
            auto mean = [&](std::uint64_t s) { return std::uint32_t((s + area / 2) / area); };
            thumbnail.pixels[std::size_t(ty) * std::size_t(width) + std::size_t(tx)] =
                mean(sum[0]) | mean(sum[1]) << 8 | mean(sum[2]) << 16;
        }
    }
    return thumbnail;
}
