#pragma once
#include "files/Files.h"
#include "picture/ByteSink.h"

// An encoder's bytes into a file being written.
class FileSink : public ByteSink {
public:
    explicit FileSink(NewFileWriter& file) : file_(file) {}
    bool Append(const std::uint8_t* data, std::size_t size) override { return file_.Append({data, size}); }

private:
    NewFileWriter& file_;
};
