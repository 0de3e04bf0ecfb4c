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
#include "bench/native/reference_encoders.h"
#include "tests/picture/DesktopPictures.h"

namespace {

using bench_timing::Best;
using bench_timing::Result;
using bench_reference::Bytes;
using bench_reference::LibJpeg;
using bench_reference::LibPng;

bool WriteFile(const std::string& path, const unsigned char* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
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
        const auto pixels = c.noise ? desktop_pictures::Noise(c.width, c.height) : desktop_pictures::Desktop(c.width, c.height);
        const std::size_t raw = pixels.size() * 4;
        const int runs = c.width > 1920 ? 3 : 5;

        const Result plain = Best(runs, [&] {
            Bytes copy(raw);
            std::memcpy(copy.data(), pixels.data(), raw);
            return WriteFile(scratch, copy.data(), copy.size()) ? raw : 0;
        });
        const Result png = Best(runs, [&] {
            const Bytes file = LibPng(pixels, c.width, c.height, -1);
            return WriteFile(scratch, file.data(), file.size()) ? file.size() : 0;
        });
        const Result jpeg = Best(runs, [&] {
            const Bytes file = LibJpeg(pixels, c.width, c.height);
            return WriteFile(scratch, file.data(), file.size()) ? file.size() : 0;
        });
        for (const auto& [what, r] : {std::pair{"memcpy + write (raw)", plain}, std::pair{"libpng + write", png},
                                      std::pair{"libjpeg-turbo + write", jpeg}})
            std::printf("%-18s %-22s %9.1f %11zu %9.2f\n", c.name, what, r.ms, r.size, r.ms / plain.ms);

        if (!dump.empty()) {
            const Bytes file = LibPng(pixels, c.width, c.height, -1);
            WriteFile(dump + "/" + (c.noise ? "noise" : "desktop") + std::to_string(c.width) + ".png", file.data(),
                      file.size());
        }
    }
    std::remove(scratch.c_str());
    return 0;
}
