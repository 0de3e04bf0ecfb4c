#pragma once
#include <cstddef>
#include <cstdint>

#include "picture/EncodeResult.h"
#include "picture/ImageBytes.h"

// Where an encoder's bytes go, in order, as they are ready: memory, or a file being written.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // False when the bytes did not go (a file that cannot be written): the encoder stops there.
    virtual bool Append(const std::uint8_t* data, std::size_t size) = 0;
};

// The bytes gathered in memory.
class BytesSink : public ByteSink {
public:
    explicit BytesSink(ImageBytes& out) : out_(out) {}
    bool Append(const std::uint8_t* data, std::size_t size) override {
        out_.insert(out_.end(), data, data + size);
        return true;
    }

private:
    ImageBytes& out_;
};

// A whole file encoded into memory: `reserve` bytes are set aside first (0 or less: the file is
// too large to hold), so it never moves while it grows, and `out` takes it only once complete.
template <class EncodeToSink>
EncodeResult EncodeInMemory(std::int64_t reserve, ImageBytes& out, EncodeToSink encode) {
    ImageBytes file;
    try {
        if (reserve <= 0 || std::uint64_t(reserve) > file.max_size()) return EncodeResult::kTooLarge;
        file.reserve(std::size_t(reserve));
    } catch (const std::bad_alloc&) {
        return EncodeResult::kTooLarge;
    }
    BytesSink sink(file);
    const EncodeResult result = encode(sink);
    if (result == EncodeResult::kEncoded) out = std::move(file);
    return result;
}
