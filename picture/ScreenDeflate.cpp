#include "picture/ScreenDeflate.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <emmintrin.h>

#include "picture/Adler32.h"

namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMinMatch = 3;  // one pixel
// Matches shorter than this are checked against one starting a byte later.
constexpr std::size_t kLazyBelow = 12;
// A position's 4-byte bucket is searched when the other candidates give less than kBucketBelow.
// In the check a byte later, only when the match it would replace is shorter than
// kLazyBucketBelow: a longer one is seldom beaten there, and the bucket is most of a search.
constexpr std::size_t kBucketBelow = 16;
constexpr std::size_t kLazyBucketBelow = 6;
// Input gathered before it is compressed as one block; the last kLookahead bytes wait for more
// so a match may run to its full length.
constexpr std::size_t kBlockInput = 256 * 1024;
constexpr std::size_t kLookahead = kMaxMatch + 8;
// Symbols of one Huffman block: small enough for its tables to follow the picture's parts.
constexpr std::size_t kBlockSymbols = 16384;
constexpr int kShortHashBits = 14;
constexpr int kBucket = 8;  // the last places of each 4-byte hash: text repeats glyph rows often
constexpr int kLongHashBits = 16;
// Bytes of one block coded as literals alone: its tables cost about a hundred bytes.
constexpr std::size_t kLiteralBlock = 128 * 1024;
// The longest code in such a block: four literals go out together.
constexpr int kLiteralCodeBits = 14;
// Zeros in a row in such a block that are coded as a match: flat colour, filtered.
constexpr std::size_t kZeroRun = 16;
constexpr std::size_t kOutputBuffer = 64 * 1024;
// Input slid past before the tables' places are counted afresh; far below where they overflow.
constexpr std::size_t kRenumberAfter = std::size_t(1) << 26;

constexpr int kLitLenSymbols = 286;  // 0-255 literals, 256 end of block, 257-285 lengths
constexpr int kEndOfBlock = 256;
constexpr int kDistSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr std::uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                               11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Length 3..258 to its code 0..28 (symbol 257 + code).
struct LengthCodes {
    std::uint8_t code[kMaxMatch + 1] = {};
    constexpr LengthCodes() {
        for (int c = 0; c < 29; ++c)
            for (int len = kLengthBase[c]; len < (c == 28 ? 259 : kLengthBase[c + 1]); ++len) code[len] = std::uint8_t(c);
    }
};
constexpr LengthCodes kLengthCodes;

// The distance code of a literal in a block's symbols: no code, no extra bits.
constexpr int kNoDistance = kDistSymbols;

// Extra bits of every literal/length code (none for a literal) and distance code.
struct ExtraBits {
    std::uint8_t litLen[kLitLenSymbols] = {};
    std::uint8_t dist[kDistSymbols + 1] = {};
    constexpr ExtraBits() {
        for (int c = 0; c < 29; ++c) litLen[257 + c] = kLengthExtra[c];
        for (int c = 0; c < kDistSymbols; ++c) dist[c] = kDistExtra[c];
    }
};
constexpr ExtraBits kExtraBits;

int DistCode(std::uint32_t distance) {
    const std::uint32_t d = distance - 1;
    if (d < 4) return int(d);
    const int top = std::bit_width(d) - 1;
    return 2 * top + int((d >> (top - 1)) & 1);
}

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
std::uint32_t ShortHash(const std::uint8_t* p) { return (Load32(p) * 2654435761u) >> (32 - kShortHashBits); }
std::uint32_t LongHash(const std::uint8_t* p) { return std::uint32_t((Load64(p) * 0x9E3779B97F4A7C15ull) >> (64 - kLongHashBits)); }

// Bytes a and b have in common, up to max.
std::size_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t max) {
    std::size_t n = 0;
    while (n + 8 <= max) {
        const std::uint64_t diff = Load64(a + n) ^ Load64(b + n);
        if (diff) return n + std::size_t(std::countr_zero(diff) / 8);
        n += 8;
    }
    while (n < max && a[n] == b[n]) ++n;
    return n;
}

// Bytes a and b have in common among their first 32, without a branch: which of a bucket's
// places match, and how far, is too random for the processor to guess.
unsigned Common32(const std::uint8_t* a, const std::uint8_t* b) {
    const __m128i low = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    const __m128i high = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16)));
    const std::uint32_t equal = std::uint32_t(_mm_movemask_epi8(low)) | std::uint32_t(_mm_movemask_epi8(high)) << 16;
    return unsigned(std::countr_zero(~std::uint64_t(equal)));
}

// Canonical codes for the lengths, bit-reversed because deflate sends codes from their top bit
// into a stream filled from the low bit.
void BuildCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
    int lengthCount[16] = {};
    for (int s = 0; s < count; ++s) ++lengthCount[lengths[s]];
    lengthCount[0] = 0;
    int next[16] = {};
    for (int len = 1, code = 0; len < 16; ++len) {
        code = (code + lengthCount[len - 1]) << 1;
        next[len] = code;
    }
    for (int s = 0; s < count; ++s) {
        const int len = lengths[s];
        if (!len) continue;
        const unsigned code = unsigned(next[len]++);
        unsigned reversed = 0;
        for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
        codes[s] = std::uint16_t(reversed);
    }
}

// One run-length-coded code length: symbol 0-18 and its extra bits.
struct CodeLengthItem {
    std::uint8_t symbol;
    std::uint8_t extra;
};

int CodeLengthItems(const std::uint8_t* lengths, int count, CodeLengthItem* items) {
    int n = 0;
    for (int i = 0; i < count;) {
        const std::uint8_t value = lengths[i];
        int run = 1;
        while (i + run < count && lengths[i + run] == value) ++run;
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const int r = std::min(run, 138);
                items[n++] = {18, std::uint8_t(r - 11)};
                run -= r;
            }
            if (run >= 3) {
                items[n++] = {17, std::uint8_t(run - 3)};
                run = 0;
            }
        } else {
            items[n++] = {value, 0};
            --run;
            while (run >= 3) {
                const int r = std::min(run, 6);
                items[n++] = {16, std::uint8_t(r - 3)};
                run -= r;
            }
        }
        while (run-- > 0) items[n++] = {value, 0};
    }
    return n;
}

constexpr std::uint8_t kCodeLengthExtraBits[3] = {2, 3, 7};

}  // namespace

void HuffmanCodeLengths(const std::uint32_t* freq, int count, int maxBits, std::uint8_t* lengths) {
    std::fill(lengths, lengths + count, 0);
    struct Leaf {
        std::uint32_t freq;
        int symbol;
    };
    Leaf leaves[kLitLenSymbols];
    int used = 0;
    for (int s = 0; s < count; ++s)
        if (freq[s]) leaves[used++] = {freq[s], s};
    for (int s = 0; used < 2; ++s)
        if (!freq[s]) leaves[used++] = {0, s};
    std::sort(leaves, leaves + used, [](const Leaf& a, const Leaf& b) { return a.freq < b.freq; });

    // Two queues: the sorted leaves, and the internal nodes in the order they are made (their
    // weights never fall). Depths are counted from the parents afterwards.
    std::uint64_t weight[2 * kLitLenSymbols];
    int parent[2 * kLitLenSymbols];
    for (int i = 0; i < used; ++i) weight[i] = leaves[i].freq;
    int nextLeaf = 0, nextNode = used, made = used;
    auto take = [&] {
        if (nextLeaf < used && (nextNode >= made || weight[nextLeaf] <= weight[nextNode])) return nextLeaf++;
        return nextNode++;
    };
    while (made < 2 * used - 1) {
        const int a = take(), b = take();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
        ++made;
    }
    int depth[2 * kLitLenSymbols];
    depth[made - 1] = 0;
    int lengthCount[64] = {};
    for (int node = made - 2; node >= 0; --node) {
        depth[node] = depth[parent[node]] + 1;
        if (node < used) ++lengthCount[std::min(depth[node], 63)];
    }

    // Too long codes are cut to maxBits and the Kraft sum restored by lengthening shorter ones.
    for (int len = maxBits + 1; len < 64; ++len) lengthCount[maxBits] += lengthCount[len], lengthCount[len] = 0;
    std::uint64_t kraft = 0;
    for (int len = 1; len <= maxBits; ++len) kraft += std::uint64_t(lengthCount[len]) << (maxBits - len);
    while (kraft > (std::uint64_t(1) << maxBits)) {
        --lengthCount[maxBits];
        for (int len = maxBits - 1; len > 0; --len)
            if (lengthCount[len]) {
                --lengthCount[len];
                lengthCount[len + 1] += 2;
                break;
            }
        --kraft;
    }
    // The most frequent symbols take the shortest codes.
    int leaf = used - 1;
    for (int len = 1; len <= maxBits; ++len)
        for (int k = 0; k < lengthCount[len]; ++k) lengths[leaves[leaf--].symbol] = std::uint8_t(len);
}

// The symbols of one block and the bit writer they go out through.
struct ScreenDeflate::Block {
    // Each symbol as it will be coded: its literal/length code (bits 0-8) and the length's extra
    // bits (9-13), then its distance code (14-18) and the distance's extra bits (19-31). A
    // literal has the distance code kNoDistance, which codes as no bits, so literals and matches
    // go out the same way, without a branch the processor could not guess.
    std::vector<std::uint32_t> symbols;
    std::uint32_t litLenFreq[kLitLenSymbols] = {};
    std::uint32_t distFreq[kDistSymbols] = {};

    std::uint64_t bits = 0;
    int bitCount = 0;
    // Bytes not yet handed to the sink; room for a whole block of symbols past kOutputBuffer.
    std::unique_ptr<std::uint8_t[]> out;
    std::size_t used = 0, capacity = 0;
    ByteSink& sink;

    explicit Block(ByteSink& s) : sink(s) {
        symbols.reserve(kBlockSymbols + 64);
        Reserve(kOutputBuffer + (kBlockSymbols + 64) * 6 + 16);
    }

    void Literal(std::uint8_t byte) {
        symbols.push_back(std::uint32_t(byte) | std::uint32_t(kNoDistance) << 14);
        ++litLenFreq[byte];
    }
    void Match(std::size_t length, std::size_t distance) {
        const int lc = kLengthCodes.code[length], dc = DistCode(std::uint32_t(distance));
        symbols.push_back(std::uint32_t(257 + lc) | std::uint32_t(length - kLengthBase[lc]) << 9 | std::uint32_t(dc) << 14 |
                          std::uint32_t(distance - kDistBase[dc]) << 19);
        ++litLenFreq[257 + lc];
        ++distFreq[dc];
    }
    void Clear() {
        symbols.clear();
        std::fill(std::begin(litLenFreq), std::end(litLenFreq), 0);
        std::fill(std::begin(distFreq), std::end(distFreq), 0);
    }

    void Put(std::uint32_t value, int count) {
        bits |= std::uint64_t(value) << bitCount;
        bitCount += count;
        if (bitCount >= 32) {
            const std::uint32_t word = std::uint32_t(bits);
            const std::uint8_t bytes[4] = {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
                                           std::uint8_t(word >> 24)};
            Bytes(bytes, 4);
            bits >>= 32;
            bitCount -= 32;
            if (used >= kOutputBuffer) Flush();
        }
    }
    // The gathered symbols in the block's codes. The pending bits stay in registers and every
    // symbol, a whole match included (at most 15 + 5 + 15 + 13 bits), is one store of eight
    // bytes straight into the buffer, of which the whole ones stay.
    // distCodes and distLengths have an entry for kNoDistance, of no bits.
    void PutSymbols(const std::uint16_t* litLenCodes, const std::uint8_t* litLenLengths, const std::uint16_t* distCodes,
                    const std::uint8_t* distLengths) {
        static_assert(std::endian::native == std::endian::little, "the bits leave as the word's bytes");
        for (; bitCount >= 8; bits >>= 8, bitCount -= 8) Byte(std::uint8_t(bits));
        const std::size_t room = symbols.size() * 6 + 8;
        if (used + room > capacity) Flush();
        Reserve(used + room);
        std::uint8_t* at = out.get() + used;
        std::uint64_t word = bits;
        int count = bitCount;
        for (const std::uint32_t symbol : symbols) {
            const std::uint32_t ls = symbol & 0x1FF, ds = (symbol >> 14) & 0x1F;
            std::uint64_t value = litLenCodes[ls] | std::uint64_t((symbol >> 9) & 0x1F) << litLenLengths[ls];
            int size = litLenLengths[ls] + kExtraBits.litLen[ls];
            value |= (distCodes[ds] | std::uint64_t(symbol >> 19) << distLengths[ds]) << size;
            size += distLengths[ds] + kExtraBits.dist[ds];
            word |= value << count;
            count += size;
            std::memcpy(at, &word, 8);
            at += count >> 3;
            word >>= count & ~7;
            count &= 7;
        }
        used = std::size_t(at - out.get());
        bits = word;
        bitCount = count;
    }
    // Bytes as literals, each by its entry in `table` (code | length << 16, at most 14 bits):
    // four codes joined without waiting on each other, then one store of eight bytes, as in
    // PutSymbols.
    void PutLiterals(const std::uint8_t* data, std::size_t size, const std::uint32_t* table) {
        for (; bitCount >= 8; bits >>= 8, bitCount -= 8) Byte(std::uint8_t(bits));
        const std::size_t room = size * 2 + 8;
        if (used + room > capacity) Flush();
        Reserve(used + room);
        std::uint8_t* at = out.get() + used;
        std::uint64_t word = bits;
        int count = bitCount;
        std::size_t i = 0;
        for (; i + 4 <= size; i += 4) {
            const std::uint32_t e0 = table[data[i]], e1 = table[data[i + 1]], e2 = table[data[i + 2]], e3 = table[data[i + 3]];
            const int l0 = int(e0 >> 16), l01 = l0 + int(e1 >> 16), l012 = l01 + int(e2 >> 16);
            const std::uint64_t four = std::uint64_t(e0 & 0xFFFF) | std::uint64_t(e1 & 0xFFFF) << l0 |
                                       std::uint64_t(e2 & 0xFFFF) << l01 | std::uint64_t(e3 & 0xFFFF) << l012;
            word |= four << count;  // at most 7 + 56 bits
            count += l012 + int(e3 >> 16);
            std::memcpy(at, &word, 8);
            at += count >> 3;
            word >>= count & ~7;
            count &= 7;
        }
        for (; i < size; ++i) {
            const std::uint32_t entry = table[data[i]];
            word |= std::uint64_t(entry & 0xFFFF) << count;
            count += int(entry >> 16);
            std::memcpy(at, &word, 8);
            at += count >> 3;
            word >>= count & ~7;
            count &= 7;
        }
        used = std::size_t(at - out.get());
        bits = word;
        bitCount = count;
    }
    // Pads to a whole byte.
    void AlignToByte() {
        for (; bitCount > 0; bits >>= 8, bitCount -= 8) Byte(std::uint8_t(bits));
        bits = 0;
        bitCount = 0;
    }
    void Byte(std::uint8_t byte) { Bytes(&byte, 1); }
    void Bytes(const std::uint8_t* data, std::size_t size) {
        Reserve(used + size);
        std::memcpy(out.get() + used, data, size);
        used += size;
    }
    // Bytes past the buffered ones, written out at once.
    void PutBytes(const std::uint8_t* data, std::size_t size) {
        Flush();
        sink.Append(data, size);
    }
    void Flush() {
        if (used) sink.Append(out.get(), used);
        used = 0;
    }
    void Reserve(std::size_t size) {
        if (size <= capacity) return;
        std::unique_ptr<std::uint8_t[]> larger(new std::uint8_t[size]);
        if (used) std::memcpy(larger.get(), out.get(), used);
        out = std::move(larger);
        capacity = size;
    }
};

ScreenDeflate::ScreenDeflate(ByteSink& sink, int pixelBytes, std::size_t rowBytes)
    : ScreenDeflate(sink, pixelBytes, rowBytes, DeflatePiece{}) {
    piece_ = false;
}

ScreenDeflate::ScreenDeflate(ByteSink& sink, int pixelBytes, std::size_t rowBytes, const DeflatePiece& piece)
    : sink_(sink),
      pixelDistance_(pixelBytes > 0 && std::size_t(pixelBytes) <= kWindow ? std::size_t(pixelBytes) : 0),
      rowDistance_(rowBytes <= kWindow ? rowBytes : 0),
      window_(kWindow + kBlockInput + kLookahead + 32),  // a search reads 32 bytes past the last
      block_(std::make_unique<Block>(sink)),
      lastPiece_(piece.last) {
    if (piece.first) {
        block_->Put(0x78, 8);  // deflate, 32 KB window
        block_->Put(0x01, 8);  // no dictionary; the check bits make 0x7801 a multiple of 31
    }
    const std::size_t size = std::min(piece.dictionarySize, kWindow);
    if (size == 0) return;
    std::memcpy(window_.data(), piece.dictionary + piece.dictionarySize - size, size);
    filled_ = next_ = blockStart_ = dictionary_ = size;
}

// The match tables, made when the first bytes are searched: a piece of photo rows never needs
// them. The dictionary is history: every place in it is hashed as if it had been compressed, as
// long as it is still in the window.
void ScreenDeflate::PrepareMatches() {
    if (!shortHash_.empty()) return;
    shortHash_.assign(std::size_t(kBucket) << kShortHashBits, kNowhere);
    longHash_.assign(std::size_t(1) << kLongHashBits, kNowhere);
    shortNext_.assign(std::size_t(1) << kShortHashBits, 0);
    if (slid_ > 0) return;
    const std::uint8_t* w = window_.data();
    for (std::size_t i = 0; i + 8 <= dictionary_; ++i) {
        longHash_[LongHash(w + i)] = Place(i);
        InsertShort(ShortHash(w + i), i);
    }
}

ScreenDeflate::~ScreenDeflate() = default;

void ScreenDeflate::Write(const std::uint8_t* data, std::size_t size, Coding coding) {
    adler_ = Adler32(adler_, data, size);
    if (size > 0 && coding != coding_) {
        // The bytes so far are coded to their end, so that each block holds one coding.
        if (coding_ == Coding::kMatches) {
            Compress(true);
            if (next_ > blockStart_) EmitBlock(false);
        } else {
            EndLiterals();
        }
        coding_ = coding;
        sinceMatch_ = 0;
    }
    while (size > 0) {
        if (filled_ == window_.size() - 32) {
            if (coding_ == Coding::kMatches) {
                Compress(false);
                EmitBlock(false);
            } else {
                EndLiterals();
            }
            Slide();
        }
        std::size_t n = std::min(size, window_.size() - 32 - filled_);
        if (coding_ == Coding::kLiterals) n = std::min(n, blockStart_ + kLiteralBlock - filled_);
        std::memcpy(window_.data() + filled_, data, n);
        filled_ += n;
        data += n;
        size -= n;
        if (coding_ == Coding::kLiterals && filled_ - blockStart_ == kLiteralBlock) EmitLiteralBlock(false);
    }
}

void ScreenDeflate::Finish() {
    if (finished_) return;
    finished_ = true;
    if (coding_ == Coding::kLiterals && filled_ > blockStart_) {
        EmitLiteralBlock(lastPiece_);
    } else {
        Compress(true);
        EmitBlock(lastPiece_);
    }
    Block& b = *block_;
    if (!lastPiece_) b.Put(0, 3);  // an empty stored block brings the piece to a whole byte
    b.AlignToByte();
    static const std::uint8_t kEmptyStoredLength[4] = {0x00, 0x00, 0xFF, 0xFF};
    if (!lastPiece_) b.Bytes(kEmptyStoredLength, 4);
    if (piece_) return b.Flush();
    for (int shift = 24; shift >= 0; shift -= 8) b.Byte(std::uint8_t(adler_ >> shift));
    b.Flush();
}

// A bucket is a ring: the newest place overwrites the oldest.
void ScreenDeflate::InsertShort(std::uint32_t key, std::size_t at) {
    shortHash_[std::size_t(key) * kBucket + (shortNext_[key]++ & (kBucket - 1))] = Place(at);
}

// The longest match at i among the pixel to the left, the row above and the last places its
// 8-byte and 4-byte sequences were seen (the latter only while the others give less than
// bucketBelow); i is recorded as the latest place of both.
ScreenDeflate::Found ScreenDeflate::FindMatch(std::size_t i, std::size_t end, std::size_t bucketBelow) {
    const std::uint8_t* w = window_.data();
    const std::size_t maxLength = std::min(kMaxMatch, end - i);
    const unsigned cap = unsigned(std::min<std::size_t>(maxLength, 32));
    const std::uint32_t longKey = LongHash(w + i), shortKey = ShortHash(w + i);
    // The tables are larger than the processor's nearest caches; the next byte's places are
    // fetched while this one's are searched, as the next search often starts there.
    if (i + 9 <= end) {
        __builtin_prefetch(&shortHash_[std::size_t(ShortHash(w + i + 1)) * kBucket]);
        __builtin_prefetch(&longHash_[LongHash(w + i + 1)]);
    }
    // The pixel to the left, the row above and the last place of the 8-byte sequence, a later
    // one taken only when longer. Lengths are counted to 32 without a branch, as a bucket's are
    // below; only those that reach 32 are counted to the end.
    const std::size_t distances[3] = {pixelDistance_, rowDistance_, DistanceTo(longHash_[longKey], i)};
    unsigned lengths[3];
    for (int k = 0; k < 3; ++k) {
        const std::size_t distance = distances[k];
        const bool reachable = distance - 1 < std::min(i, kWindow);
        const unsigned length = std::min(Common32(w + (reachable ? i - distance : i), w + i), cap);
        // Three bytes far back cost more than as literals.
        lengths[k] = reachable && length >= kMinMatch && (length >= 4 || distance <= 4096) ? length : 0;
    }
    Found best;
    for (int k = 0; k < 3; ++k)
        if (lengths[k] > best.length) best = {lengths[k], distances[k]};
    if (best.length == 32 && maxLength > 32) {
        for (int k = 0; k < 3; ++k) {
            if (lengths[k] < 32) continue;
            const std::size_t length = 32 + MatchLength(w + i - distances[k] + 32, w + i + 32, maxLength - 32);
            if (length > best.length) best = {length, distances[k]};
        }
    }
    if (best.length < bucketBelow && best.length < maxLength) {
        // The longest, the nearest of equally long ones.
        const std::int32_t* bucket = &shortHash_[std::size_t(shortKey) * kBucket];
        const std::size_t reach = std::min(i, kWindow);
        std::uint32_t bestKey = 0;  // length << 16 | 65535 - distance
        for (int k = 0; k < kBucket; ++k) {
            const std::size_t distance = DistanceTo(bucket[k], i);
            const bool reachable = distance - 1 < reach;
            const unsigned length = std::min(Common32(w + (reachable ? i - distance : i), w + i), cap);
            const bool usable = reachable && length >= kMinMatch && (length >= 4 || distance <= 4096);
            bestKey = std::max(bestKey, usable ? std::uint32_t(length) << 16 | std::uint32_t(65535 - distance) : 0);
        }
        Found bucketBest{bestKey >> 16, 65535 - (bestKey & 0xFFFF)};
        if (bucketBest.length == 32 && maxLength > 32) {
            for (int k = 0; k < kBucket; ++k) {
                const std::size_t distance = DistanceTo(bucket[k], i);
                if (distance - 1 >= reach) continue;
                const std::size_t length = MatchLength(w + i - distance, w + i, maxLength);
                if (length > bucketBest.length || (length == bucketBest.length && distance < bucketBest.distance))
                    bucketBest = {length, distance};
            }
        }
        if (bucketBest.length > best.length) best = bucketBest;
    }
    longHash_[longKey] = Place(i);
    InsertShort(shortKey, i);
    return best;
}

void ScreenDeflate::Compress(bool final) {
    const std::uint8_t* w = window_.data();
    const std::size_t end = filled_;
    const std::size_t limit = final ? end : (end > kLookahead ? end - kLookahead : 0);
    Block& b = *block_;
    std::size_t i = next_;
    if (i < limit) PrepareMatches();
    while (i < limit) {
        if (i + 8 > end) {  // the last bytes of the stream: too few to hash
            b.Literal(w[i++]);
            continue;
        }
        Found found = FindMatch(i, end, kBucketBelow);
        // One step of lazy matching: a longer match from the next byte wins over this one.
        if (found.length >= kMinMatch && found.length < kLazyBelow && i + 9 <= end) {
            const Found next = FindMatch(i + 1, end, found.length < kLazyBucketBelow ? kBucketBelow : 0);
            if (next.length > found.length + 1) {
                b.Literal(w[i++]);
                found = next;
            }
        }
        const std::size_t bestLength = found.length, bestDistance = found.distance;
        if (bestLength >= kMinMatch) {
            b.Match(bestLength, bestDistance);
            // Places inside the match, so a later repeat of its middle or end is found too.
            const std::size_t inside = i + 2, last = i + bestLength - 2;
            if (last + 8 <= end) {
                longHash_[LongHash(w + inside)] = Place(inside);
                longHash_[LongHash(w + last)] = Place(last);
                InsertShort(ShortHash(w + last), last);
            }
            i += bestLength;
            sinceMatch_ = 0;
        } else {
            // After long stretches without a match (noise, grain) the next bytes go out unsearched.
            const std::size_t skip = std::min(1 + std::min<std::size_t>(sinceMatch_ >> 8, 31), limit - i);
            for (std::size_t k = 0; k < skip; ++k) b.Literal(w[i + k]);
            i += skip;
            sinceMatch_ += skip;
        }
        if (b.symbols.size() >= kBlockSymbols) {
            next_ = i;
            EmitBlock(false);
        }
    }
    next_ = i;
}

// Keeps the last 32 KB before the next byte as history for the matches to come.
void ScreenDeflate::Slide() {
    const std::size_t keepFrom = next_ > kWindow ? next_ - kWindow : 0;
    if (keepFrom == 0) return;
    std::memmove(window_.data(), window_.data() + keepFrom, filled_ - keepFrom);
    filled_ -= keepFrom;
    next_ -= keepFrom;
    blockStart_ -= keepFrom;
    // The tables keep their places; only when the count would outgrow them are they renumbered.
    slid_ += keepFrom;
    if (slid_ < kRenumberAfter) return;
    const std::int64_t shift = std::int64_t(slid_);
    for (std::int32_t& at : shortHash_) at = at - shift >= 0 ? std::int32_t(at - shift) : kNowhere;
    for (std::int32_t& at : longHash_) at = at - shift >= 0 ? std::int32_t(at - shift) : kNowhere;
    slid_ = 0;
}

namespace {

// The lengths of a block's two codes as a dynamic block's header sends them.
struct DynamicHeader {
    int litLenCount = 0, distCount = 0, codeLengthCount = 0, itemCount = 0;
    CodeLengthItem items[kLitLenSymbols + kDistSymbols];
    std::uint8_t codeLengthLengths[kCodeLengthSymbols];
    std::uint16_t codeLengthCodes[kCodeLengthSymbols] = {};
    std::uint64_t bits = 0;  // the header's size, from the block type on

    DynamicHeader(const std::uint8_t* litLenLengths, const std::uint8_t* distLengths) {
        litLenCount = kLitLenSymbols, distCount = kDistSymbols;
        while (litLenCount > 257 && litLenLengths[litLenCount - 1] == 0) --litLenCount;
        while (distCount > 1 && distLengths[distCount - 1] == 0) --distCount;
        std::uint8_t allLengths[kLitLenSymbols + kDistSymbols];
        std::memcpy(allLengths, litLenLengths, std::size_t(litLenCount));
        std::memcpy(allLengths + litLenCount, distLengths, std::size_t(distCount));
        itemCount = CodeLengthItems(allLengths, litLenCount + distCount, items);
        std::uint32_t codeLengthFreq[kCodeLengthSymbols] = {};
        for (int k = 0; k < itemCount; ++k) ++codeLengthFreq[items[k].symbol];
        HuffmanCodeLengths(codeLengthFreq, kCodeLengthSymbols, 7, codeLengthLengths);
        codeLengthCount = kCodeLengthSymbols;
        while (codeLengthCount > 4 && codeLengthLengths[kCodeLengthOrder[codeLengthCount - 1]] == 0) --codeLengthCount;
        bits = 3 + 5 + 5 + 4 + 3 * std::uint64_t(codeLengthCount);
        for (int k = 0; k < itemCount; ++k)
            bits += codeLengthLengths[items[k].symbol] + (items[k].symbol >= 16 ? kCodeLengthExtraBits[items[k].symbol - 16] : 0);
    }
    template <class Writer>
    void Put(Writer& b, bool final) const {
        std::uint16_t codes[kCodeLengthSymbols] = {};
        BuildCodes(codeLengthLengths, kCodeLengthSymbols, codes);
        b.Put(final ? 1 : 0, 1);
        b.Put(2, 2);  // dynamic Huffman
        b.Put(std::uint32_t(litLenCount - 257), 5);
        b.Put(std::uint32_t(distCount - 1), 5);
        b.Put(std::uint32_t(codeLengthCount - 4), 4);
        for (int k = 0; k < codeLengthCount; ++k) b.Put(codeLengthLengths[kCodeLengthOrder[k]], 3);
        for (int k = 0; k < itemCount; ++k) {
            const int s = items[k].symbol;
            b.Put(codes[s], codeLengthLengths[s]);
            if (s >= 16) b.Put(items[k].extra, kCodeLengthExtraBits[s - 16]);
        }
    }
};

// The block's bytes as stored blocks of at most 65535 bytes; their size in bits.
std::uint64_t StoredBits(std::size_t bytes) {
    const std::size_t pieces = std::max<std::size_t>(1, (bytes + 65534) / 65535);
    return (std::uint64_t(bytes) + 5 * pieces) * 8 + 7;
}

template <class Writer>
void PutStored(Writer& b, const std::uint8_t* data, std::size_t size, bool final) {
    const std::size_t pieces = std::max<std::size_t>(1, (size + 65534) / 65535);
    for (std::size_t p = 0; p < pieces; ++p) {
        const std::size_t n = std::min<std::size_t>(size, 65535);
        b.Put(final && p + 1 == pieces ? 1 : 0, 3);  // BFINAL, stored
        b.AlignToByte();
        const std::uint8_t head[4] = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(~n), std::uint8_t(~n >> 8)};
        b.Bytes(head, 4);
        b.PutBytes(data, n);
        data += n;
        size -= n;
    }
}

}  // namespace

// Writes the gathered symbols as one block with its own Huffman tables, or the block's bytes
// stored when that is smaller.
void ScreenDeflate::EmitBlock(bool final) {
    Block& b = *block_;
    b.litLenFreq[kEndOfBlock] = 1;
    std::uint8_t litLenLengths[kLitLenSymbols], distLengths[kDistSymbols + 1] = {};  // + kNoDistance
    HuffmanCodeLengths(b.litLenFreq, kLitLenSymbols, 15, litLenLengths);
    HuffmanCodeLengths(b.distFreq, kDistSymbols, 15, distLengths);
    const DynamicHeader header(litLenLengths, distLengths);
    std::uint64_t dynamicBits = header.bits;
    for (int s = 0; s < kLitLenSymbols; ++s)
        dynamicBits += std::uint64_t(b.litLenFreq[s]) * (litLenLengths[s] + (s > 256 ? kLengthExtra[s - 257] : 0));
    for (int s = 0; s < kDistSymbols; ++s) dynamicBits += std::uint64_t(b.distFreq[s]) * (distLengths[s] + kDistExtra[s]);

    const std::size_t blockBytes = next_ - blockStart_;
    if (StoredBits(blockBytes) <= dynamicBits) {
        PutStored(b, window_.data() + blockStart_, blockBytes, final);
    } else {
        std::uint16_t litLenCodes[kLitLenSymbols] = {}, distCodes[kDistSymbols + 1] = {};
        BuildCodes(litLenLengths, kLitLenSymbols, litLenCodes);
        BuildCodes(distLengths, kDistSymbols, distCodes);
        header.Put(b, final);
        b.PutSymbols(litLenCodes, litLenLengths, distCodes, distLengths);
        b.Put(litLenCodes[kEndOfBlock], litLenLengths[kEndOfBlock]);
    }
    b.Clear();
    blockStart_ = next_;
}

// The matches that code a run of `length` zeros after its first, at distance 1: as long as
// they may be, none shorter than 3, and what is left as literals. Calls match(length) and
// literals(count).
template <class Match, class Literals>
void RunMatches(std::size_t length, const Match& match, const Literals& literals) {
    std::size_t left = length - 1;
    while (left >= kMinMatch) {
        std::size_t n = std::min(left, kMaxMatch);
        if (left - n > 0 && left - n < kMinMatch) n -= kMinMatch;
        match(n);
        left -= n;
    }
    literals(left);
}

// The bytes written since the block began as one block whose code is made for them (or stored
// when that is smaller): literals, but for runs of zeros (flat colour, filtered), which are
// matches at distance 1.
void ScreenDeflate::EmitLiteralBlock(bool final) {
    Block& b = *block_;
    const std::uint8_t* data = window_.data() + blockStart_;
    const std::size_t size = filled_ - blockStart_;
    // Four counts, so that runs of one byte do not wait on their own increments.
    std::uint32_t counts[4][256] = {};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) ++counts[0][data[i]], ++counts[1][data[i + 1]], ++counts[2][data[i + 2]], ++counts[3][data[i + 3]];
    for (; i < size; ++i) ++counts[0][data[i]];
    std::uint32_t litLenFreq[kLitLenSymbols] = {}, distFreq[kDistSymbols] = {};
    for (int s = 0; s < 256; ++s) litLenFreq[s] = counts[0][s] + counts[1][s] + counts[2][s] + counts[3][s];
    litLenFreq[kEndOfBlock] = 1;

    // Runs of zeros: every run of kZeroRun or more holds an aligned word of eight zeros.
    runs_.clear();
    for (std::size_t at = 0, searched = 0; at + 8 <= size; at += 8) {
        if (at < searched || Load64(data + at) != 0) continue;
        std::size_t start = at, end = at + 8;
        while (start > searched && data[start - 1] == 0) --start;
        while (end < size && data[end] == 0) ++end;
        searched = end;
        if (end - start < kZeroRun) continue;
        runs_.push_back({start, end});
        litLenFreq[0] -= std::uint32_t(end - start);
        RunMatches(end - start, [&](std::size_t n) { ++litLenFreq[257 + kLengthCodes.code[n]]; },
                   [&](std::size_t n) { litLenFreq[0] += std::uint32_t(n + 1); });
    }
    std::uint32_t runMatches = 0;
    for (int s = 257; s < kLitLenSymbols; ++s) runMatches += litLenFreq[s];
    distFreq[0] = runMatches;

    std::uint8_t litLenLengths[kLitLenSymbols], distLengths[kDistSymbols] = {};
    HuffmanCodeLengths(litLenFreq, kLitLenSymbols, kLiteralCodeBits, litLenLengths);
    HuffmanCodeLengths(distFreq, kDistSymbols, 15, distLengths);  // two codes at least: every decoder takes them
    const DynamicHeader header(litLenLengths, distLengths);
    std::uint64_t dynamicBits = header.bits;
    for (int s = 0; s < kLitLenSymbols; ++s)
        dynamicBits += std::uint64_t(litLenFreq[s]) * (litLenLengths[s] + (s > 256 ? kLengthExtra[s - 257] : 0));
    dynamicBits += std::uint64_t(distFreq[0]) * distLengths[0];

    if (StoredBits(size) <= dynamicBits) {
        PutStored(b, data, size, final);
    } else {
        std::uint16_t litLenCodes[kLitLenSymbols] = {}, distCodes[kDistSymbols] = {};
        BuildCodes(litLenLengths, kLitLenSymbols, litLenCodes);
        BuildCodes(distLengths, kDistSymbols, distCodes);
        std::uint32_t table[256];
        for (int s = 0; s < 256; ++s) table[s] = std::uint32_t(litLenCodes[s]) | std::uint32_t(litLenLengths[s]) << 16;
        header.Put(b, final);
        std::size_t done = 0;
        for (const auto& run : runs_) {
            const std::size_t start = run.first, end = run.second;
            b.PutLiterals(data + done, start - done + 1, table);  // up to the run's first zero
            RunMatches(
                end - start,
                [&](std::size_t n) {
                    const int lc = kLengthCodes.code[n];
                    b.Put(litLenCodes[257 + lc], litLenLengths[257 + lc]);
                    b.Put(std::uint32_t(n - kLengthBase[lc]), kLengthExtra[lc]);
                    b.Put(distCodes[0], distLengths[0]);
                },
                [&](std::size_t n) { b.PutLiterals(data + end - n, n, table); });
            done = end;
        }
        b.PutLiterals(data + done, size - done, table);
        b.Put(litLenCodes[kEndOfBlock], litLenLengths[kEndOfBlock]);
    }
    next_ = blockStart_ = filled_;
}

void ScreenDeflate::EndLiterals() {
    if (filled_ > blockStart_) EmitLiteralBlock(false);
}
