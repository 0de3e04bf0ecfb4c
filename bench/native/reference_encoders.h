#pragma once
// libpng and libjpeg-turbo writing the benchmarks' pictures (0x00RRGGBB, top row first) into
// memory: the native yardsticks of the program's own encoders.
#include <png.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/capture/ReferenceCodecs.h"

namespace bench_reference {

using Bytes = std::vector<unsigned char>;

// level -1: libpng's default.
inline Bytes LibPng(const std::vector<std::uint32_t>& pixels, int width, int height, int level) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + size);
        },
        nullptr);
    if (level >= 0) png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels.data() + std::size_t(y) * width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libjpeg-turbo at its defaults (the settings GDI+ uses), the test suite's yardstick.
inline Bytes LibJpeg(const std::vector<std::uint32_t>& pixels, int width, int height) {
    return reference::EncodeJpegDefault(reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height, 4,
                                        JCS_EXT_BGRX);
}

}  // namespace bench_reference
