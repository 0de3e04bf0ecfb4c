#pragma once
// libpng and libjpeg-turbo writing the benchmarks' pictures (0x00RRGGBB, top row first) into
// memory: the native yardsticks of the program's own encoders.
#include <png.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/picture/ReferenceCodecs.h"

namespace bench_reference {

using Bytes = std::vector<unsigned char>;

// level -1: libpng's default.
inline Bytes LibPng(const std::vector<std::uint32_t>& pixels, int width, int height, int level) {
    return reference::EncodePngBgrx(pixels, width, height, level);
}

// libjpeg-turbo at its defaults (the settings GDI+ uses), the test suite's yardstick.
inline Bytes LibJpeg(const std::vector<std::uint32_t>& pixels, int width, int height) {
    return reference::EncodeJpegDefault(reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height, 4,
                                        JCS_EXT_BGRX);
}

}  // namespace bench_reference
