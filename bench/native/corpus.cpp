// The program's PNG encoder against libpng (levels 1, 6 and 9) and libspng on the corpus of real
// screenshots in bench/corpus/ (README.md there): bytes, their ratio to libpng's default (level
// 6), and megapixels a second, per file, per class and in total. Encoding only, in memory, the
// best of several rounds taken in turn; every file every encoder makes is decoded by libpng and
// compared with the source pixels first.
//   bench_corpus [--rounds N] [--old ENCODER.so] [--quick] [--time-own] [FOLDER]
// --quick leaves out libpng 1 and 9 and libspng; --time-own times only the program's encoders
// (the others' bytes are still given).
// --old loads an earlier build of the encoder (bench/corpus/old-encoder.sh makes one) and runs it
// in the same rounds, so the two are compared under the same load.
#include <dlfcn.h>
#include <png.h>
#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/BestOf.h"
#include "bench/native/reference_encoders.h"
#include "picture/ParallelBands.h"
#include "picture/PngEncoder.h"
#include "tests/picture/ReferenceCodecs.h"

namespace {

using bench_timing::Result;
using bench_timing::TimeOnce;
using Bytes = std::vector<std::uint8_t>;

struct Screenshot {
    std::string name;
    std::string kind;  // the file name's first word
    int width = 0, height = 0;
    std::vector<std::uint32_t> bgrx;  // 0x00RRGGBB, top row first
    Bytes rgb;
    double Pixels() const { return double(width) * double(height); }
};

bool Load(const std::string& path, Screenshot& shot) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    shot.width = int(image.width), shot.height = int(image.height);
    shot.bgrx.resize(std::size_t(shot.width) * std::size_t(shot.height));
    if (!png_image_finish_read(&image, nullptr, shot.bgrx.data(), 0, nullptr)) return false;
    shot.rgb.reserve(shot.bgrx.size() * 3);
    for (std::uint32_t& p : shot.bgrx) {
        p &= 0xFFFFFF;
        shot.rgb.insert(shot.rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
    }
    return true;
}

// libspng at its defaults (zlib level 6, every filter tried per row), from R, G, B rows.
Bytes LibSpng(const Screenshot& shot) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = std::uint32_t(shot.width), ihdr.height = std::uint32_t(shot.height);
    ihdr.bit_depth = 8, ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    Bytes out;
    if (spng_encode_image(ctx, shot.rgb.data(), shot.rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        std::size_t size = 0;
        int error = 0;
        auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &size, &error));
        if (buffer) out.assign(buffer, buffer + size);
        std::free(buffer);
    }
    spng_ctx_free(ctx);
    return out;
}

// An earlier build of the encoder: EncodePng behind a C entry point, in a library of its own.
using OldEncode = std::size_t (*)(const std::uint32_t* bgrx, int width, int height, int threads, std::uint8_t* out,
                                  std::size_t capacity);

struct Encoder {
    std::string name;
    bool ownThreads = false;  // uses every core
    std::function<Bytes(const Screenshot&)> run;
};

Picture PictureOf(const Screenshot& shot) {
    Picture picture;
    picture.width = shot.width, picture.height = shot.height;
    picture.top = reinterpret_cast<const std::uint8_t*>(shot.bgrx.data());
    picture.stride = std::ptrdiff_t(shot.width) * 4;
    return picture;
}

bool DecodesToSource(const Bytes& file, const Screenshot& shot) {
    const reference::Image decoded = reference::DecodePng(file);
    if (!decoded.ok || decoded.width != shot.width || decoded.height != shot.height) return false;
    for (std::size_t i = 0; i < shot.bgrx.size(); ++i)
        if (std::memcmp(&decoded.pixels[i * 4], &shot.rgb[i * 3], 3) != 0 || decoded.pixels[i * 4 + 3] != 255) return false;
    return true;
}

struct Totals {
    double pixels = 0;
    std::vector<double> ms;
    std::vector<double> bytes;
};

void PrintRow(const char* label, const Totals& t, const std::vector<Encoder>& encoders, std::size_t reference) {
    std::printf("%-26s %6.1f", label, t.pixels / 1e6);
    for (std::size_t e = 0; e < encoders.size(); ++e)
        std::printf(" | %9.0f %5.3f %6.1f", t.bytes[e], t.bytes[e] / t.bytes[reference], t.pixels / 1e6 / (t.ms[e] / 1e3));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    bool quick = false;  // libpng 6 alone of the others, the yardstick
    bool timeOwn = false;  // the others' bytes only, not their time
    std::string folder = YX_CORPUS_DIR, oldLibrary;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--old" && i + 1 < argc) oldLibrary = argv[++i];
        else if (arg == "--quick") quick = true;
        else if (arg == "--time-own") timeOwn = true;
        else folder = arg;
    }

    std::vector<Screenshot> shots;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
            Screenshot shot;
            shot.name = name.substr(0, name.size() - 4);
            shot.kind = shot.name.substr(0, shot.name.find('-'));
            if (!Load(folder + "/" + name, shot)) {
                std::fprintf(stderr, "cannot read %s/%s\n", folder.c_str(), name.c_str());
                return 1;
            }
            shots.push_back(std::move(shot));
        }
        closedir(dir);
    }
    if (shots.empty()) {
        std::fprintf(stderr, "no screenshots in %s\n", folder.c_str());
        return 1;
    }
    std::sort(shots.begin(), shots.end(), [](const Screenshot& a, const Screenshot& b) { return a.name < b.name; });

    std::vector<Encoder> encoders = {
        {"own 1 thread", false,
         [](const Screenshot& s) { ImageBytes out; EncodePng(PictureOf(s), out, 1); return Bytes(out.begin(), out.end()); }},
        {"own all", true,
         [](const Screenshot& s) { ImageBytes out; EncodePng(PictureOf(s), out, 0); return Bytes(out.begin(), out.end()); }},
    };
    if (!oldLibrary.empty()) {
        void* library = dlopen(oldLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto old = library ? reinterpret_cast<OldEncode>(dlsym(library, "yx_old_encode_png")) : nullptr;
        if (!old) {
            std::fprintf(stderr, "cannot load the old encoder from %s: %s\n", oldLibrary.c_str(), dlerror());
            return 1;
        }
        for (const int threads : {1, 0})
            encoders.push_back({threads ? "old 1 thread" : "old all", threads == 0, [old, threads](const Screenshot& s) {
                                    Bytes out(s.bgrx.size() * 4 + s.bgrx.size() / 100 + 4096);
                                    out.resize(old(s.bgrx.data(), s.width, s.height, threads, out.data(), out.size()));
                                    return out;
                                }});
    }
    for (const int level : {1, 6, 9})
        if (!quick || level == 6)
            encoders.push_back({"libpng " + std::to_string(level), false,
                            [level](const Screenshot& s) { return bench_reference::LibPng(s.bgrx, s.width, s.height, level); }});
    if (!quick) encoders.push_back({"libspng", false, [](const Screenshot& s) { return LibSpng(s); }});
    const std::size_t reference = std::size_t(std::find_if(encoders.begin(), encoders.end(),
                                                           [](const Encoder& e) { return e.name == "libpng 6"; }) -
                                              encoders.begin());

    std::printf("corpus %s: %zu screenshots; %d rounds, the best of each; %d cores\n", folder.c_str(), shots.size(),
                rounds, EncoderThreads(0));
    // Every file of every encoder decodes to its source before anything is timed.
    std::vector<std::vector<std::size_t>> sizes(shots.size(), std::vector<std::size_t>(encoders.size()));
    for (std::size_t f = 0; f < shots.size(); ++f)
        for (std::size_t e = 0; e < encoders.size(); ++e) {
            const Bytes file = encoders[e].run(shots[f]);
            if (!DecodesToSource(file, shots[f])) {
                std::fprintf(stderr, "%s: the file of %s does not decode to the source\n", shots[f].name.c_str(),
                             encoders[e].name.c_str());
                return 1;
            }
            sizes[f][e] = file.size();
        }
    std::vector<std::vector<Result>> best(shots.size(), std::vector<Result>(encoders.size()));
    for (int r = 0; r < rounds; ++r)
        for (std::size_t f = 0; f < shots.size(); ++f)
            for (std::size_t e = 0; e < encoders.size(); ++e) {
                if (timeOwn && encoders[e].name.rfind("lib", 0) == 0) continue;
                auto run = [&] { return encoders[e].run(shots[f]).size(); };
                TimeOnce(run, best[f][e]);
            }

    std::printf("each encoder: bytes, x libpng 6's bytes, megapixels a second\n%-26s %6s", "file", "Mpx");
    for (const Encoder& e : encoders) std::printf(" | %-22s", e.name.c_str());
    std::printf("\n");
    std::map<std::string, Totals> classes;
    Totals all;
    auto add = [&](Totals& t, std::size_t f) {
        t.ms.resize(encoders.size()), t.bytes.resize(encoders.size());
        t.pixels += shots[f].Pixels();
        for (std::size_t e = 0; e < encoders.size(); ++e) t.ms[e] += best[f][e].ms, t.bytes[e] += double(sizes[f][e]);
    };
    for (std::size_t f = 0; f < shots.size(); ++f) {
        Totals one;
        add(one, f);
        add(classes[shots[f].kind], f);
        add(all, f);
        PrintRow(shots[f].name.c_str(), one, encoders, reference);
    }
    std::printf("-- per class\n");
    for (const auto& [kind, totals] : classes) PrintRow(kind.c_str(), totals, encoders, reference);
    PrintRow("total", all, encoders, reference);
    std::printf("-- median megapixels a second over the files\n%-33s", "");
    for (std::size_t e = 0; e < encoders.size(); ++e) {
        std::vector<double> speeds;
        for (std::size_t f = 0; f < shots.size(); ++f) speeds.push_back(shots[f].Pixels() / 1e3 / best[f][e].ms);
        std::sort(speeds.begin(), speeds.end());
        const std::size_t n = speeds.size();
        std::printf(" | %22.1f", n % 2 ? speeds[n / 2] : (speeds[n / 2 - 1] + speeds[n / 2]) / 2);
    }
    std::printf("\n");
    return 0;
}
