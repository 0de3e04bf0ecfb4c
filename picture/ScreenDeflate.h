#pragma once
#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "picture/ByteSink.h"


// A zlib stream (RFC 1950/1951) tuned to screenshots: rows of flat colour, text whose glyphs
// repeat, runs that repeat the pixel to the left or the row above. A greedy LZ77 with one step
// of lazy matching tries, at each position, the pixel to the left, the same place a row up, the
// last place its 8-byte sequence was seen and, when those find little, the last eight places of
// its 4-byte one (no chain search), then codes every 16K symbols as a block with its own
// Huffman tables, or stores the block's bytes when that is smaller. Stretches that find no
// match are searched ever more sparsely, so noise passes at close to copying speed. Bytes the
// caller knows to be a photo's are not searched at all (Coding::kLiterals).
//
// pixelBytes and rowBytes are the distances of the two repeat candidates (rowBytes includes a
// PNG row's filter byte); either may be 0 for none. Memory: about 1.2 MB whatever the input.
// One piece of a stream compressed in parallel pieces that are joined byte for byte: only the
// first carries the zlib header, only the last ends the stream, and none the Adler-32 (the
// joiner combines the pieces' Adler()). A piece ends on a whole byte, after an empty stored
// block; matches may reach into `dictionary`, the last bytes before the piece (at most 32 KB
// are used), so a join costs almost nothing.
struct DeflatePiece {
    bool first = true;
    bool last = true;
    const std::uint8_t* dictionary = nullptr;
    std::size_t dictionarySize = 0;
};

class ScreenDeflate {
public:
    // A whole zlib stream.
    ScreenDeflate(ByteSink& sink, int pixelBytes, std::size_t rowBytes);
    ScreenDeflate(ByteSink& sink, int pixelBytes, std::size_t rowBytes, const DeflatePiece& piece);
    ~ScreenDeflate();
    ScreenDeflate(const ScreenDeflate&) = delete;
    ScreenDeflate& operator=(const ScreenDeflate&) = delete;

    // How written bytes are coded: searched for matches, or (photos filtered for them, where
    // matches are rare and short) as literals alone, in blocks of their own whose Huffman code
    // fits them, at close to the speed of a table look-up per byte. Either may follow the other;
    // bytes of both are history for later matches.
    enum class Coding { kMatches, kLiterals };
    void Write(const std::uint8_t* data, std::size_t size, Coding coding = Coding::kMatches);
    // Ends the stream: last block, Adler-32 (a piece: see DeflatePiece). Nothing may be written
    // after it.
    void Finish();
    // The Adler-32 of the bytes written.
    std::uint32_t Adler() const { return adler_; }

private:
    struct Block;
    struct Found {
        std::size_t length = 0;
        std::size_t distance = 0;
    };
    Found FindMatch(std::size_t i, std::size_t end, std::size_t bucketBelow);
    void InsertShort(std::uint32_t key, std::size_t at);
    void Compress(bool final);
    void Slide();
    void EmitBlock(bool final);
    void EmitLiteralBlock(bool final);
    void PrepareMatches();
    void EndLiterals();

    ByteSink& sink_;
    std::size_t pixelDistance_;
    std::size_t rowDistance_;
    std::vector<std::uint8_t> window_;  // history, then input not yet compressed
    std::size_t filled_ = 0;            // bytes of window_ in use
    std::size_t next_ = 0;              // first byte not yet turned into symbols
    std::size_t blockStart_ = 0;        // first byte of the block being gathered
    std::size_t sinceMatch_ = 0;        // bytes since the last match: the search thins out
    std::size_t dictionary_ = 0;        // bytes of the piece's dictionary at the window's start
    // The tables hold places counted from where they were last renumbered (window index +
    // slid_), so the window slides without touching them.
    static constexpr std::int32_t kNowhere = INT32_MIN;
    std::int32_t Place(std::size_t index) const { return std::int32_t(index + slid_); }
    // Distance back from index to a place in the tables: more than the window for kNowhere
    // and for places slid out of the window.
    std::size_t DistanceTo(std::int32_t place, std::size_t index) const { return std::size_t(std::int64_t(index + slid_) - place); }
    std::size_t slid_ = 0;
    std::vector<std::int32_t> shortHash_, longHash_;
    std::vector<std::uint8_t> shortNext_;  // each bucket's slot for its next place
    std::unique_ptr<Block> block_;
    std::uint32_t adler_ = 1;
    bool finished_ = false;
    bool piece_ = true;      // no Adler-32 at the end
    bool lastPiece_ = true;  // the stream's last block is in this piece
    Coding coding_ = Coding::kMatches;  // of the bytes from blockStart_ on
    std::vector<std::pair<std::size_t, std::size_t>> runs_;  // a literal block's runs of zeros
};

// Huffman code lengths of at most maxBits (count at most 286 symbols) for the symbols'
// frequencies: a symbol never seen gets none. Lengths a tree would make longer are cut to maxBits
// and the code kept complete by lengthening others. At least two symbols get a code, so the code
// is complete and every decoder takes it.
void HuffmanCodeLengths(const std::uint32_t* freq, int count, int maxBits, std::uint8_t* lengths);
