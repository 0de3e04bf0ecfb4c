#include "picture/Thumbnail.h"

#include <emmintrin.h>

#include <algorithm>
#include <new>

#include "picture/ParallelBands.h"
#include "picture/PictureRows.h"

namespace {

// Source pixels of one band of kept rows: enough that a band is worth a thread's while.
constexpr std::uint64_t kBandBytes = 1 << 20;

// Adds two rows' bytes (the second may be null) to the column sums, sixteen at a time: the pair
// is added in 16 bits first, so the sums are read and written once for both.
void AddRows(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* sums, std::size_t count) {
    static const std::uint8_t kNone[16] = {};
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second ? second + i : kNone));
        const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        const __m128i words[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                                  _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
        for (int k = 0; k < 4; ++k) {
            __m128i* at = reinterpret_cast<__m128i*>(sums + i + 4 * k);
            _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), words[k]));
        }
    }
    for (; i < count; ++i) sums[i] += first[i] + (second ? second[i] : 0);
}

// The rounded mean (sum + area / 2) / area of sums of bytes over an area: a multiply and a
// shift, not a division, and exact. With m = ceil(2^32 / area) the quotient is exact for every
// n below 2^32 / area, and n stays below 256 * area, so up to an area of 4096 pixels; larger
// areas (pictures many times the room) divide.
class RoundedMean {
public:
    explicit RoundedMean(std::uint64_t area)
        : area_(area), reciprocal_(area <= 4096 ? ((std::uint64_t(1) << 32) + area - 1) / area : 0) {}

    // The pixel B, G, R, 0 of the channels' sums (B, G, R, X in four lanes).
    std::uint32_t Pixel(__m128i sums) const {
        if (reciprocal_ >> 32 == 0 && reciprocal_ != 0) {  // all four lanes at once
            const __m128i n = _mm_add_epi32(sums, _mm_set1_epi32(int(area_ / 2)));
            const __m128i m = _mm_set1_epi32(int(std::uint32_t(reciprocal_)));
            const __m128i even = _mm_srli_epi64(_mm_mul_epu32(n, m), 32);
            const __m128i odd = _mm_and_si128(_mm_mul_epu32(_mm_srli_epi64(n, 32), m), _mm_set_epi32(-1, 0, -1, 0));
            const __m128i means = _mm_or_si128(even, odd);
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(means, means), _mm_setzero_si128());
            return std::uint32_t(_mm_cvtsi128_si32(bytes)) & 0xFFFFFF;
        }
        std::uint32_t bgrx[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bgrx), sums);
        return Mean(bgrx[0]) | Mean(bgrx[1]) << 8 | Mean(bgrx[2]) << 16;
    }

private:
    std::uint32_t Mean(std::uint64_t sum) const {
        const std::uint64_t n = sum + area_ / 2;
        return std::uint32_t(reciprocal_ ? (n * reciprocal_) >> 32 : n / area_);
    }

    std::uint64_t area_;
    std::uint64_t reciprocal_;
};

}  // namespace

Thumbnail MakeThumbnail(const Picture& picture, int maxWidth, int maxHeight, int threads) {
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
    const int shortRun = picture.width / width;

    // Kept rows are made in bands on every core, each from its own source rows.
    const std::uint64_t keptRowBytes = std::uint64_t(picture.width) * 4 * std::uint64_t(picture.height / height + 1);
    const int bandRows = int(std::clamp<std::uint64_t>(kBandBytes / keptRowBytes, 1, std::uint64_t(height)));
    const int bands = (height + bandRows - 1) / bandRows;
    const bool made = RunBands(
        bands, EncoderThreads(threads),
        [&](int band) {
            try {
                // The kept row's source rows are added column by column first, sixteen bytes at
                // a time; then each kept pixel sums its run of columns, its four channels at once.
                std::vector<std::uint32_t> columns(std::size_t(picture.width) * 4);
                std::vector<std::uint8_t> scratch(std::size_t(picture.width) * 8);  // room for two converted rows
                const int firstRow = band * bandRows, endRow = std::min(height, firstRow + bandRows);
                int y = int(std::int64_t(firstRow) * picture.height / height);
                for (int ty = firstRow; ty < endRow; ++ty) {
                    std::fill(columns.begin(), columns.end(), 0);
                    const int end = int(std::int64_t(ty + 1) * picture.height / height);
                    // Runs of columns are all as long as the shortest or one longer.
                    const RoundedMean means[2] = {RoundedMean(std::uint64_t(shortRun) * std::uint64_t(end - y)),
                                                  RoundedMean(std::uint64_t(shortRun + 1) * std::uint64_t(end - y))};
                    for (; y + 1 < end; y += 2) {
                        AddRows(BgraRow(picture, y, scratch.data()), BgraRow(picture, y + 1, scratch.data() + columns.size()),
                                columns.data(), columns.size());
                    }
                    if (y < end) AddRows(BgraRow(picture, y++, scratch.data()), nullptr, columns.data(), columns.size());
                    std::uint32_t* kept = &thumbnail.pixels[std::size_t(ty) * std::size_t(width)];
                    for (int tx = 0; tx < width; ++tx) {
                        const int first = start[std::size_t(tx)], last = start[std::size_t(tx) + 1];
                        __m128i sum = _mm_setzero_si128();
                        for (int x = first; x < last; ++x)
                            sum = _mm_add_epi32(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&columns[std::size_t(x) * 4])));
                        kept[tx] = means[last - first - shortRun].Pixel(sum);
                    }
                }
                return true;
            } catch (const std::bad_alloc&) {
                return false;
            }
        },
        [](int) {});
    if (!made) thumbnail.pixels.clear();
    return thumbnail;
}
