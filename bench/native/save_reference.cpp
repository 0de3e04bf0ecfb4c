// The physical limit and the native reference encoders for a saved screenshot: a plain copy
// and file write of the raw 32-bit pixels, libpng and libjpeg-turbo at their default
// settings, on the same desktop-like (and noise) pictures the Windows benchmark saves.
// Prints milliseconds (best of several runs), file sizes and ratios to the plain write.
//   bench_save_reference [--dump DIR]   (--dump also writes the pictures as PNG to look at)
#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BestOf.h"
#include "bench/native/save_picture.h"

namespace {

using bench_timing::Best;
using bench_timing::Result;
using Bytes = std::vector<unsigned char>;

bool WriteFile(const std::string& path, const unsigned char* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

Bytes EncodePng(const std::vector<std::uint32_t>& pixels, int width, int height) {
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

Bytes EncodeJpeg(const std::vector<std::uint32_t>& pixels, int width, int height) {
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = 4;
    jpeg.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(pixels.data()) +
                                                  std::size_t(jpeg.next_scanline) * width);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dump = argc == 3 && std::string(argv[1]) == "--dump" ? argv[2] : "";
    const std::string scratch = "/tmp/yx_save_reference.out";
    struct Case { const char* name; int width, height; bool noise; };
    const Case cases[] = {{"desktop 1920x1080", 1920, 1080, false}, {"desktop 3840x2160", 3840, 2160, false},
                          {"noise   3840x2160", 3840, 2160, true}};

    std::printf("%-18s %-22s %9s %11s %9s\n", "picture", "what", "ms", "bytes", "x write");
    for (const Case& c : cases) {
        const auto pixels = c.noise ? bench_picture::Noise(c.width, c.height) : bench_picture::Desktop(c.width, c.height);
        const std::size_t raw = pixels.size() * 4;
        const int runs = c.width > 1920 ? 3 : 5;

        const Result plain = Best(runs, [&] {
            Bytes copy(raw);
            std::memcpy(copy.data(), pixels.data(), raw);
            return WriteFile(scratch, copy.data(), copy.size()) ? raw : 0;
        });
        const Result png = Best(runs, [&] {
            const Bytes file = EncodePng(pixels, c.width, c.height);
            return WriteFile(scratch, file.data(), file.size()) ? file.size() : 0;
        });
        const Result jpeg = Best(runs, [&] {
            const Bytes file = EncodeJpeg(pixels, c.width, c.height);
            return WriteFile(scratch, file.data(), file.size()) ? file.size() : 0;
        });
        for (const auto& [what, r] : {std::pair{"memcpy + write (raw)", plain}, std::pair{"libpng + write", png},
                                      std::pair{"libjpeg-turbo + write", jpeg}})
            std::printf("%-18s %-22s %9.1f %11zu %9.2f\n", c.name, what, r.ms, r.size, r.ms / plain.ms);

        if (!dump.empty()) {
            const Bytes file = EncodePng(pixels, c.width, c.height);
            WriteFile(dump + "/" + (c.noise ? "noise" : "desktop") + std::to_string(c.width) + ".png", file.data(),
                      file.size());
        }
    }
    std::remove(scratch.c_str());
    return 0;
}
