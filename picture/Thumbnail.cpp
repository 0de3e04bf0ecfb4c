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

    // Each source column and row adds to exactly one kept column and row; a kept column's source
    // columns are the run [start[tx], start[tx + 1]).
    std::vector<int> start(std::size_t(width) + 1, picture.width);
    for (int x = picture.width - 1; x >= 0; --x) start[std::size_t(std::int64_t(x) * width / picture.width)] = x;
    // The kept row's source rows are added column by column first, a plain run of bytes the
    // compiler adds many at a time; then each kept pixel sums its run of columns.
    std::vector<double> columnInverse(static_cast<std::size_t>(width));
    for (int tx = 0; tx < width; ++tx) columnInverse[std::size_t(tx)] = 1.0 / (start[std::size_t(tx) + 1] - start[std::size_t(tx)]);
    std::vector<std::uint32_t> columns(std::size_t(picture.width) * 4);
    std::vector<std::uint8_t> scratch(std::size_t(picture.width) * 4);
    int y = 0;
    for (int ty = 0; ty < height; ++ty) {
        std::fill(columns.begin(), columns.end(), 0);
        const int end = int(std::int64_t(ty + 1) * picture.height / height);
        const int rows = end - y;
        const double rowInverse = 1.0 / rows;
        for (; y < end; ++y) {
            const std::uint8_t* row = BgraRow(picture, y, scratch.data());
            for (std::size_t i = 0; i < columns.size(); ++i) columns[i] += row[i];
        }
        for (int tx = 0; tx < width; ++tx) {
            std::uint64_t b = 0, g = 0, r = 0;
            for (int x = start[std::size_t(tx)]; x < start[std::size_t(tx) + 1]; ++x)
                b += columns[std::size_t(x) * 4], g += columns[std::size_t(x) * 4 + 1], r += columns[std::size_t(x) * 4 + 2];
            const std::uint64_t area = std::uint64_t(start[std::size_t(tx) + 1] - start[std::size_t(tx)]) * std::uint64_t(rows);
            const double inverse = columnInverse[std::size_t(tx)] * rowInverse;
            // The rounded mean (sum + area / 2) / area: three integer divisions a pixel took most
            // of the time. The reciprocal's quotient is off by one at most, and corrected.
            auto mean = [&](std::uint64_t sum) {
                const std::uint64_t n = sum + area / 2;
                std::uint64_t q = std::uint64_t(double(n) * inverse);
                if (q * area > n) --q;
                else if ((q + 1) * area <= n) ++q;
                return std::uint32_t(q);
            };
            thumbnail.pixels[std::size_t(ty) * std::size_t(width) + std::size_t(tx)] = mean(b) | mean(g) << 8 | mean(r) << 16;
        }
    }
    return thumbnail;
}
