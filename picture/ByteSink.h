#pragma once
#include <cstddef>
#include <cstdint>

#include "picture/ImageBytes.h"

// Where an encoder's bytes go, in order, as they are ready: memory, or a file being written.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Append(const std::uint8_t* data, std::size_t size) = 0;
};

// The bytes gathered in memory.
class BytesSink : public ByteSink {
public:
    explicit BytesSink(ImageBytes& out) : out_(out) {}
    void Append(const std::uint8_t* data, std::size_t size) override { out_.insert(out_.end(), data, data + size); }

private:
    ImageBytes& out_;
};
