// The program's PNG and JPEG encoders against the native reference libraries on the same
// desktop-like and noise screenshots: libpng at its default level and at level 1, and
// libjpeg-turbo at its defaults (quality 75, 4:2:0: the settings GDI+ uses). Encoding only,
// in memory, the best of several runs taken in turn; sizes, and for JPEG the mean difference to
// the source.
#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BestOf.h"
#include "bench/native/reference_encoders.h"
#include "tests/picture/DesktopPictures.h"
#include "picture/JpegEncoder.h"
#include "picture/ParallelBands.h"
#include "picture/PngEncoder.h"
#include "picture/Simd.h"

namespace {

using bench_timing::BestInTurn;
using bench_timing::Result;
using bench_reference::Bytes;
using bench_reference::LibJpeg;
using bench_reference::LibPng;

// Mean absolute difference of a JPEG's decoded pixels to the source, over R, G and B.
double JpegError(const Bytes& file, const std::vector<std::uint32_t>& pixels) {
    // With jpeg_std_error's default handler, a fatal error in the file ends the process instead of
    // returning here.
    jpeg_decompress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, file.data(), (unsigned long)file.size());
    jpeg_read_header(&jpeg, TRUE);
    // Asks for RGB output, so each decoded row holds R, G and B bytes in the order compared below.
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    std::vector<unsigned char> row(std::size_t(jpeg.output_width) * 3);
    double sum = 0;
    while (jpeg.output_scanline < jpeg.output_height) {
        // The row index is read before jpeg_read_scanlines moves output_scanline on by one.
        const std::size_t y = jpeg.output_scanline;
        JSAMPROW at = row.data();
        jpeg_read_scanlines(&jpeg, &at, 1);
        for (std::size_t x = 0; x < jpeg.output_width; ++x) {
            // Source pixels are 0x00RRGGBB with the decoded width as their row length. The shifts
            // by 16, 8 and 0 take R, G and B, so 0x00102030 gives 0x10, 0x20 and 0x30.
            const std::uint32_t p = pixels[y * jpeg.output_width + x];
            sum += std::abs(int(row[3 * x]) - int(p >> 16 & 255)) + std::abs(int(row[3 * x + 1]) - int(p >> 8 & 255)) +
                   std::abs(int(row[3 * x + 2]) - int(p & 255));
        }
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    // The sum is divided by pixels times three channels, so a 2x1 picture with a total difference
    // of 12 gives 2.0.
    return sum / (double(pixels.size()) * 3);
}

// Prints one table row. Time and size ratios are taken to the reference result, and Mpx/s is raw
// pixels / 1e6 / seconds: 2,073,600 pixels in 10 ms give 207 Mpx/s.
void Line(const char* picture, const char* what, const Result& r, const Result& reference, double raw) {
    std::printf("%-18s %-22s %8.1f %10zu %7.0f %8.2f %8.3f\n", picture, what, r.ms, r.size, raw / 1e6 / (r.ms / 1e3),
                r.ms / reference.ms, double(r.size) / double(reference.size));
}

}  // namespace

int main() {
    struct Case { const char* name; int width, height; bool noise; };
    const Case cases[] = {{"desktop 1920x1080", 1920, 1080, false}, {"desktop 3840x2160", 3840, 2160, false},
                          {"noise   3840x2160", 3840, 2160, true}};
    std::printf("vector kernels: %s\n", NameOf(FastestSimd()));
    std::printf("ratios: PNG rows against libpng at its default level, JPEG rows against libjpeg-turbo\n");
    std::printf("%-18s %-22s %8s %10s %7s %8s %8s\n", "picture", "encoder", "ms", "bytes", "Mpx/s", "x time",
                "x size");
    for (const Case& c : cases) {
        const auto pixels = c.noise ? desktop_pictures::Noise(c.width, c.height) : desktop_pictures::Desktop(c.width, c.height);
        const double pixelCount = double(pixels.size());
        // The 3840-wide pictures get three runs each and the 1920-wide ones five.
        const int runs = c.width > 1920 ? 3 : 5;
        Picture picture;
        picture.width = c.width, picture.height = c.height;
        // Picture points into the pixel vector, 4 bytes per pixel, so pixels must outlive every
        // encode below.
        picture.top = reinterpret_cast<const std::uint8_t*>(pixels.data());
        picture.stride = std::ptrdiff_t(c.width) * 4;

        ImageBytes png;
        // Runs the four encoders in turn, each lambda returning the byte count kept with its best
        // time. The third lambda passes 1, which is printed as the one-thread row.
        const auto [pngDefault, pngFast, ownPng1, ownPng] = BestInTurn(
            runs, [&] { return LibPng(pixels, c.width, c.height, -1).size(); },
            [&] { return LibPng(pixels, c.width, c.height, 1).size(); }, [&] { EncodePng(picture, png, 1); return png.size(); },
            [&] { EncodePng(picture, png); return png.size(); });
        // libpng's default is compared with itself, so its ratio columns read 1.00.
        Line(c.name, "libpng default", pngDefault, pngDefault, pixelCount);
        Line(c.name, "libpng level 1", pngFast, pngDefault, pixelCount);
        Line(c.name, "own PNG, 1 thread", ownPng1, pngDefault, pixelCount);
        Line(c.name, "own PNG, every core", ownPng, pngDefault, pixelCount);

        // turbo and jpeg keep the last run's output, which the error line below decodes and
        // compares with the source.
        Bytes turbo;
        ImageBytes jpeg;
        const auto [libjpeg, ownJpeg1, ownJpeg] = BestInTurn(
            runs, [&] { turbo = LibJpeg(pixels, c.width, c.height); return turbo.size(); },
            [&] { EncodeJpeg(picture, jpeg, 1); return jpeg.size(); }, [&] { EncodeJpeg(picture, jpeg); return jpeg.size(); });
        Line(c.name, "libjpeg-turbo q75", libjpeg, libjpeg, pixelCount);
        Line(c.name, "own JPEG, 1 thread", ownJpeg1, libjpeg, pixelCount);
        Line(c.name, "own JPEG, every core", ownJpeg, libjpeg, pixelCount);
        // Speed-up is one-thread time over every-core time: 40 ms and 10 ms print 4.00.
        std::printf("%-18s %-22s speed-up on %d cores: PNG %.2f, JPEG %.2f\n", c.name, "",
                    EncoderThreads(0), ownPng1.ms / ownPng.ms, ownJpeg1.ms / ownJpeg.ms);
        std::printf("%-18s %-22s mean difference to the source: libjpeg-turbo %.3f, own %.3f\n", c.name, "",
                    JpegError(turbo, pixels), JpegError(jpeg, pixels));
    }
    return 0;
}
