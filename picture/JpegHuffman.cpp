#include "picture/JpegHuffman.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The place in zigzag order of each coefficient in natural order.
struct InverseZigzag {
    std::uint8_t at[64] = {};
    constexpr InverseZigzag() {
        for (int k = 0; k < 64; ++k) at[kZigzag[k]] = std::uint8_t(k);
    }
};
constexpr InverseZigzag kInverseZigzag;

// Bit k set when coefficient k is not zero.
[[gnu::always_inline]] inline std::uint64_t NonzeroMask(const std::int16_t coefficients[64]) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 64; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + k + 8));
        const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        mask |= std::uint64_t(~unsigned(_mm_movemask_epi8(zeros)) & 0xFFFFu) << k;
    }
#else
    for (int k = 0; k < 64; ++k) mask |= std::uint64_t(coefficients[k] != 0) << k;
#endif
    return mask;
}

[[gnu::always_inline]] inline int Category(int value) { return std::bit_width(unsigned(std::abs(value))); }

// A value of `size` bits as the standard codes it: negative values one less, in two's complement.
[[gnu::always_inline]] inline unsigned ValueBits(int value, int size) {
    return unsigned(value + (value >> 31)) & ((1u << size) - 1);
}

// What a coefficient is coded as: its size (category) and that many bits of its value.
struct Coefficient {
    int size;
    unsigned bits;
};

// Written once and compiled for each instruction set. Each code and the value after it go in
// one put (at most 16 + 11 bits).
[[gnu::always_inline]] inline void PutDc(BitWriter& bits, int value, int& lastDc, const HuffmanTable& dc) {
    const int diff = value - lastDc;
    lastDc = value;
    const int size = Category(diff);
    bits.Put(std::uint32_t(dc.code[size]) << size | ValueBits(diff, size), dc.length[size] + size);
}

// The AC coefficients whose bits are set in `nonzero` (in zigzag order), read(k) giving the
// k-th, as runs of zeros each ended by a value, then the end of the block.
template <class Read>
[[gnu::always_inline]] inline void PutAc(BitWriter& bits, std::uint64_t nonzero, const Read& read, const HuffmanTable& ac) {
    int last = 0;
    while (nonzero) {
        const int k = std::countr_zero(nonzero);
        nonzero &= nonzero - 1;
        const Coefficient c = read(k);
        int run = k - last - 1;
        for (; run > 15; run -= 16) bits.Put(ac.code[0xF0], ac.length[0xF0]);
        const int symbol = run << 4 | c.size;
        bits.Put(std::uint32_t(ac.code[symbol]) << c.size | c.bits, ac.length[symbol] + c.size);
        last = k;
    }
    if (last != 63) bits.Put(ac.code[0], ac.length[0]);  // end of block
}

// The non-zero coefficients by a bit mask, which skips the zeros without a branch each. Screens
// leave most blocks with a few: the mask (`inNaturalOrder`, NonzeroMask's) is taken in natural
// order and each set bit moved to its zigzag place, which costs what the few do.
[[gnu::always_inline]] inline void CodeBlock(BitWriter& writer, const std::int16_t natural[64],
                                             std::uint64_t inNaturalOrder, int& lastDc, const HuffmanTable& dc,
                                             const HuffmanTable& ac) {
    BitWriter bits = writer;
    PutDc(bits, natural[0], lastDc, dc);
    std::uint64_t nonzero = 0;
    for (std::uint64_t m = inNaturalOrder & ~std::uint64_t(1); m; m &= m - 1)
        nonzero |= std::uint64_t(1) << kInverseZigzag.at[std::countr_zero(m)];
    const auto read = [&](int k) {
        const int v = natural[kZigzag[k]];
        const int size = Category(v);
        return Coefficient{size, ValueBits(v, size)};
    };
    PutAc(bits, nonzero, read, ac);
    writer = bits;
}

void CodeBlockPlain(BitWriter& bits, const std::int16_t natural[64], int& lastDc, const HuffmanTable& dc,
                    const HuffmanTable& ac) {
    CodeBlock(bits, natural, NonzeroMask(natural), lastDc, dc, ac);
}

#if defined(__x86_64__)
// Blocks with more non-zero coefficients than this (photos, gradients: they hold most of the
// coefficients coded) are put in zigzag order and every coefficient's size and value bits worked
// out eight at a time, so the coding loop only looks them up: 1080p desktop JPEG 6.4 -> 5.8 ms.
constexpr int kDenseBlock = 16;

[[gnu::target("avx2,bmi,bmi2,popcnt")]] void CodeDenseBlockAvx2(BitWriter& writer, const std::int16_t natural[64],
                                                                 int& lastDc, const HuffmanTable& dc, const HuffmanTable& ac) {
    std::int16_t zigzagged[64];
    for (int k = 0; k < 64; ++k) zigzagged[k] = natural[kZigzag[k]];
    // Each coefficient as its value bits << 8 | its size. The size is the exponent of the
    // magnitude as a float, which holds it exactly.
    std::uint32_t coded[64];
    std::uint64_t nonzero = 0;
    const __m256i one = _mm256_set1_epi32(1), bias = _mm256_set1_epi32(126), zero = _mm256_setzero_si256();
    for (int k = 0; k < 64; k += 8) {
        const __m256i v = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(zigzagged + k)));
        const __m256i exponent =
            _mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(_mm256_abs_epi32(v))), 23);
        const __m256i size = _mm256_max_epi32(_mm256_sub_epi32(exponent, bias), zero);
        const __m256i mask = _mm256_sub_epi32(_mm256_sllv_epi32(one, size), one);
        const __m256i valueBits = _mm256_and_si256(_mm256_add_epi32(v, _mm256_srai_epi32(v, 31)), mask);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(coded + k), _mm256_or_si256(_mm256_slli_epi32(valueBits, 8), size));
        const unsigned zeros = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(size, zero))));
        nonzero |= std::uint64_t(~zeros & 0xFFu) << k;
    }
    BitWriter bits = writer;
    PutDc(bits, natural[0], lastDc, dc);
    const auto read = [&](int k) { return Coefficient{int(coded[k] & 0xFF), coded[k] >> 8}; };
    PutAc(bits, nonzero & ~std::uint64_t(1), read, ac);
    writer = bits;
}

// Every processor with AVX2 has BMI1, BMI2 and POPCNT (FastestSimd checks): their bit scans,
// masks and shifts shorten each coefficient's steps.
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void CodeBlockAvx2(BitWriter& bits, const std::int16_t natural[64], int& lastDc,
                                                            const HuffmanTable& dc, const HuffmanTable& ac) {
    const std::uint64_t nonzero = NonzeroMask(natural);
    if (std::popcount(nonzero) > kDenseBlock) return CodeDenseBlockAvx2(bits, natural, lastDc, dc, ac);
    CodeBlock(bits, natural, nonzero, lastDc, dc, ac);
}
#endif

}  // namespace

HuffmanTable::HuffmanTable(const std::uint8_t bits[16], const std::uint8_t* values) {
    unsigned next = 0, k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < bits[len - 1]; ++i, ++k) {
            code[values[k]] = std::uint16_t(next++);
            length[values[k]] = std::uint8_t(len);
        }
        next <<= 1;
    }
}

void CodedBytes::Whole(std::uint64_t word) {
    if (used_ + 16 > sizeof buffer_) Flush();
    if (((~word - 0x0101010101010101ull) & word & 0x8080808080808080ull) == 0) {  // no byte is 0xFF
        const std::uint64_t bigEndian = __builtin_bswap64(word);
        std::memcpy(buffer_ + used_, &bigEndian, 8);
        used_ += 8;
        return;
    }
    for (int shift = 56; shift >= 0; shift -= 8) Byte(std::uint8_t(word >> shift));
}

void CodedBytes::Flush() {
    out_.insert(out_.end(), buffer_, buffer_ + used_);
    used_ = 0;
}

void BitWriter::Finish() {
    const int filled = 64 - free_;
    const int pad = (8 - filled % 8) % 8;
    if (pad) Put((1u << pad) - 1, pad);
    for (int shift = 64 - free_ - 8; shift >= 0; shift -= 8) bytes_->Byte(std::uint8_t(word_ >> shift));
    word_ = 0;
    free_ = 64;
    bytes_->Flush();
}

void EncodeBlock(BitWriter& bits, const std::int16_t natural[64], int& lastDc, const HuffmanTable& dc,
                 const HuffmanTable& ac, Simd simd) {
#if defined(__x86_64__)
    if (simd == Simd::Avx2) return CodeBlockAvx2(bits, natural, lastDc, dc, ac);
#endif
    CodeBlockPlain(bits, natural, lastDc, dc, ac);
}
