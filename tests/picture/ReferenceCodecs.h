#pragma once
// libpng and libjpeg as the judges of the encoders' files, and libjpeg's own encoder at the
// settings GDI+ uses (quality 75, 4:2:0) as the yardstick for JPEG size and error.
#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace reference {

struct Image {
    bool ok = false;
    int width = 0;
    int height = 0;
    bool alpha = false;                 // PNG: the file has an alpha channel
    std::vector<std::uint8_t> pixels;   // RGBA (PNG) or RGB (JPEG), top row first
};

inline Image DecodePng(const std::vector<std::uint8_t>& file) {
    Image result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return result;
    result.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return result;
    }
    result.ok = true;
    result.width = int(image.width);
    result.height = int(image.height);
    return result;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

inline void JumpOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

inline Image DecodeJpeg(const std::vector<std::uint8_t>& file) {
    Image result;
    jpeg_decompress_struct jpeg;
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOnError;
    errors.manager.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&jpeg);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&jpeg);
        return Image{};
    }
    jpeg_mem_src(&jpeg, file.data(), (unsigned long)file.size());
    jpeg_read_header(&jpeg, TRUE);
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    result.width = int(jpeg.output_width);
    result.height = int(jpeg.output_height);
    result.pixels.resize(std::size_t(result.width) * std::size_t(result.height) * 3);
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = result.pixels.data() + std::size_t(jpeg.output_scanline) * std::size_t(result.width) * 3;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    result.ok = true;
    return result;
}

// libjpeg's defaults: quality 75, 4:2:0, standard tables, the accurate integer DCT. Rows of
// `components` bytes a pixel in `space` (JCS_RGB, or JCS_EXT_BGRX for screen pixels), top first.
inline std::vector<std::uint8_t> EncodeJpegDefault(const std::uint8_t* rows, int width, int height, int components,
                                                   J_COLOR_SPACE space) {
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = components;
    jpeg.in_color_space = space;
    jpeg_set_defaults(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    const std::size_t stride = std::size_t(width) * std::size_t(components);
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows + std::size_t(jpeg.next_scanline) * stride);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return out;
}

inline std::vector<std::uint8_t> EncodeJpegDefault(const std::vector<std::uint8_t>& rgb, int width, int height) {
    return EncodeJpegDefault(rgb.data(), width, height, 3, JCS_RGB);
}

// libpng with its adaptive filters, as RGB, from screen pixels (B, G, R, unused byte), top row
// first; level -1: zlib's default.
inline std::vector<std::uint8_t> EncodePngBgrx(const std::vector<std::uint32_t>& pixels, int width, int height,
                                               int level = -1) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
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
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels.data() + std::size_t(y) * std::size_t(width)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Mean absolute difference of two RGB pictures of the same size, over every channel.
inline double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

}  // namespace reference
