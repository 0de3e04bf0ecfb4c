#pragma once
// Screenshots for the save benchmarks and the encoder tests, native and under Wine:
// a desktop-like picture (wallpaper gradient, windows with title bars and lines of small
// repeated glyphs, a photo-like area, a taskbar) and, as the hardest case for a compressor,
// noise. Pixels are 0x00RRGGBB, top row first, so in memory each is B, G, R, 0: the layout
// of a 32-bit screen bitmap.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

namespace desktop_pictures {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state_ >> 33);
    }
    int Below(int n) { return int(Next() % std::uint32_t(n)); }

private:
    std::uint64_t state_;
};

inline std::uint32_t Rgb(int r, int g, int b) {
    auto clamp = [](int v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

struct Canvas {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    void Fill(int x0, int y0, int x1, int y1, std::uint32_t colour) {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) pixels[std::size_t(y) * width + x] = colour;
    }
};

inline std::vector<std::uint32_t> Desktop(int width, int height) {
    Canvas canvas{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas.pixels[std::size_t(y) * width + x] = Rgb(20 + 40 * y / height, 60 + 60 * y / height, 120 + 100 * x / width);

    // 96 glyphs of 7 x 12 with an anti-aliased grey edge, reused like the letters of real text.
    Random random(42);
    std::vector<std::uint8_t> glyphs(96 * 84);
    for (auto& g : glyphs) {
        const int r = random.Below(10);
        g = r < 6 ? 0 : r < 8 ? 255 : std::uint8_t(64 + random.Below(128));
    }

    const int scale = width / 1920 > 0 ? width / 1920 : 1;
    for (int w = 0; w < 7; ++w) {
        const int x0 = random.Below(width * 2 / 3), y0 = random.Below(height * 2 / 3);
        const int x1 = std::min(width, x0 + width / 4 + random.Below(width / 3));
        const int y1 = std::min(height - 40 * scale, y0 + height / 4 + random.Below(height / 3));
        canvas.Fill(x0 - 1, y0 - 1, x1 + 1, y1 + 1, Rgb(100, 100, 100));
        for (int y = y0; y < y0 + 30 * scale; ++y) canvas.Fill(x0, y, x1, y + 1, Rgb(0, 90 + (y - y0) * 2 / scale, 200));
        canvas.Fill(x0, y0 + 30 * scale, x1, y1, Rgb(255, 255, 255));
        if (w == 3) {  // a photo-like area with smooth colour and sensor noise
            for (int y = y0 + 30 * scale; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const int n = random.Below(17) - 8;
                    canvas.pixels[std::size_t(y) * width + x] =
                        Rgb(int(128 + 100 * std::sin(x * 0.01)) + n, int(128 + 90 * std::cos(y * 0.013)) + n,
                            int(128 + 80 * std::sin((x + y) * 0.007)) + n);
                }
            continue;
        }
        for (int line = y0 + 36 * scale; line + 12 * scale < y1; line += 18 * scale) {
            int x = x0 + 6 * scale;
            while (x + 8 * scale < x1 - 6 * scale) {
                const int letters = 2 + random.Below(9);
                for (int l = 0; l < letters && x + 8 * scale < x1 - 6 * scale; ++l, x += 8 * scale) {
                    const std::uint8_t* glyph = &glyphs[std::size_t(random.Below(96)) * 84];
                    for (int gy = 0; gy < 12 * scale; ++gy)
                        for (int gx = 0; gx < 7 * scale; ++gx) {
                            const int ink = glyph[(gy / scale) * 7 + gx / scale];
                            if (ink) canvas.pixels[std::size_t(line + gy) * width + x + gx] = Rgb(255 - ink, 255 - ink, 255 - ink);
                        }
                }
                x += 6 * scale;
            }
        }
    }
    canvas.Fill(0, height - 40 * scale, width, height, Rgb(32, 32, 40));
    for (int i = 0; i < 12; ++i)
        canvas.Fill(60 * scale + i * 48 * scale, height - 36 * scale, 92 * scale + i * 48 * scale, height - 4 * scale,
                    Rgb(random.Below(256), random.Below(256), random.Below(256)));
    return canvas.pixels;
}

inline std::vector<std::uint32_t> Noise(int width, int height) {
    Random random(7);
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (auto& p : pixels) p = random.Next() & 0xFFFFFF;
    return pixels;
}

}  // namespace desktop_pictures
