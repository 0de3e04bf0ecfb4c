#include "picture/JpegHuffman.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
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

// Written once and compiled for each instruction set. Each code and the value after it go in
// one put (at most 16 + 11 bits).
[[gnu::always_inline]] inline void CodeBlock(BitWriter& writer, const std::int16_t natural[64], int& lastDc,
                                             const HuffmanTable& dc, const HuffmanTable& ac) {
    BitWriter bits = writer;
    const int diff = natural[0] - lastDc;
    lastDc = natural[0];
    int size = Category(diff);
    bits.Put(std::uint32_t(dc.code[size]) << size | ValueBits(diff, size), dc.length[size] + size);
    // The non-zero coefficients by a bit mask: screens leave most of them zero, and walking the
    // mask skips them without a branch each. The mask is taken in natural order and each set
    // bit moved to its zigzag place, which costs what the few non-zero ones do, where putting
    // all 64 coefficients in zigzag order first cost as much as the coding.
    std::uint64_t nonzero = 0;
    for (std::uint64_t m = NonzeroMask(natural) & ~std::uint64_t(1); m; m &= m - 1)
        nonzero |= std::uint64_t(1) << kInverseZigzag.at[std::countr_zero(m)];
    int last = 0;
    while (nonzero) {
        const int k = std::countr_zero(nonzero);
        nonzero &= nonzero - 1;
        const int v = natural[kZigzag[k]];
        int run = k - last - 1;
        for (; run > 15; run -= 16) bits.Put(ac.code[0xF0], ac.length[0xF0]);
        size = Category(v);
        const int symbol = run << 4 | size;
        bits.Put(std::uint32_t(ac.code[symbol]) << size | ValueBits(v, size), ac.length[symbol] + size);
        last = k;
    }
    if (last != 63) bits.Put(ac.code[0], ac.length[0]);  // end of block
    writer = bits;
}

void CodeBlockPlain(BitWriter& bits, const std::int16_t natural[64], int& lastDc, const HuffmanTable& dc,
                    const HuffmanTable& ac) {
    CodeBlock(bits, natural, lastDc, dc, ac);
}

#if defined(__x86_64__)
// Every processor with AVX2 has BMI1 and BMI2 (FastestSimd checks): their bit scans, masks and
// shifts shorten each coefficient's steps.
[[gnu::target("avx2,bmi,bmi2")]] void CodeBlockAvx2(BitWriter& bits, const std::int16_t natural[64], int& lastDc,
                                                     const HuffmanTable& dc, const HuffmanTable& ac) {
    CodeBlock(bits, natural, lastDc, dc, ac);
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
