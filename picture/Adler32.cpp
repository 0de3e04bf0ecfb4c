#include "picture/Adler32.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::uint32_t kBase = 65521;
// The most bytes after which the sums, reduced before, still fit in 32 bits (zlib's NMAX).
constexpr std::size_t kMaxRun = 5552;

std::uint32_t Adler32Plain(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        const std::size_t run = size < kMaxRun ? size : kMaxRun;
        for (std::size_t i = 0; i < run; ++i) {
            a += data[i];
            b += a;
        }
        a %= kBase, b %= kBase;
        data += run, size -= run;
    }
    return b << 16 | a;
}

#if defined(__x86_64__)
// 32 bytes a step. Over a run of n steps, b grows by 32 times the sum of a before each step
// (kept in `before`) plus each step's bytes weighted 32 down to 1; a by the bytes' sum.
__attribute__((target("avx2"))) std::uint32_t Adler32Avx2(std::uint32_t adler, const std::uint8_t* data,
                                                           std::size_t size) {
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15,
                                             14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1), zero = _mm256_setzero_si256();
    auto sum = [&](__m256i v) __attribute__((target("avx2"))) {
        const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        const __m128i quarter = _mm_add_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
        return std::uint32_t(_mm_cvtsi128_si32(_mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, _MM_SHUFFLE(2, 3, 0, 1)))));
    };
    while (size >= 32) {
        const std::size_t steps = (size < kMaxRun ? size : kMaxRun) / 32;
        __m256i sums = zero, before = zero, weighted = zero;
        for (std::size_t s = 0; s < steps; ++s, data += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
            before = _mm256_add_epi32(before, sums);
            sums = _mm256_add_epi32(sums, _mm256_sad_epu8(bytes, zero));
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
        }
        // In 64 bits: 32 times the sums before each step passes 2^32 on a run of 0xFF bytes.
        const std::uint64_t grown = std::uint64_t(a) * 32 * steps + 32 * std::uint64_t(sum(before)) + sum(weighted);
        b = std::uint32_t((b + grown) % kBase);
        a = (a + sum(sums)) % kBase;
        size -= steps * 32;
    }
    return Adler32Plain(b << 16 | a, data, size);
}
#endif

}  // namespace

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size, Simd simd) {
#if defined(__x86_64__)
    if (simd == Simd::Avx2) return Adler32Avx2(adler, data, size);
#endif
    (void)simd;
    return Adler32Plain(adler, data, size);
}

std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) {
    const std::uint64_t base = kBase, rem = secondSize % base;
    const std::uint64_t a1 = first & 0xFFFF, b1 = first >> 16, a2 = second & 0xFFFF, b2 = second >> 16;
    const std::uint64_t a = (a1 + a2 + base - 1) % base;
    const std::uint64_t b = (rem * a1 + b1 + b2 + base - rem) % base;
    return std::uint32_t(b << 16 | a);
}
