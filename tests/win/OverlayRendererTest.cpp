/*
 * Checks the capture overlay's drawing pixel by pixel on memory canvases filled with a known
 * pattern. Canvases builds a snapshot of that pattern, plus reference and window canvases copied
 * from it. SceneOf turns a selection and a pointer into an OverlayScene, with handles and frame
 * width laid out for a monitor. Most tests draw each scene twice, with RedrawFromScratch into the
 * reference and with OverlayBackBuffer into the window, and require identical pixels; others probe
 * single pixels of DrawSelectionMarks or check screen coordinates at several DPIs. The last tests
 * decode a panel BMP built in memory and stretch it taller, reading each pixel's green channel to
 * tell which source row it came from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "overlay/SelectionHandles.h"
#include "platform/CaptureOverlayPanel.h"
#include "platform/CaptureOverlayRenderer.h"
#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "tests/win/OverlayTestSupport.h"
#include "tests/win/support/RedrawFromScratch.h"

namespace {

using overlay_test::PatternPixel;
using overlay_test::Pixels;

constexpr SIZE kScreen{640, 400};
constexpr Area kAtOrigin{0, 0, 640, 400};
constexpr COLORREF kFrame = RGB(10, 100, 130);
constexpr COLORREF kLabelFrame = RGB(0, 200, 0);
constexpr COLORREF kLabelText = RGB(0, 0, 255);  // the pattern's blue stays below 64

// COLORREF keeps red in its low byte. This reorders it to the 0xRRGGBB layout of the read-back
// pixels, so RGB(10, 100, 130) becomes 0x0A6482.
std::uint32_t Rgb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// A snapshot, a font and two stand-ins for the overlay window, all kScreen-sized memory canvases.
struct Canvases {
    Canvases() {
        // A screen device context, used only to make bitmaps compatible with the display.
        ScopedWindowDC screen(nullptr);
        snapshot = ScopedBitmapDC::Compatible(screen.get(), kScreen.cx, kScreen.cy);
        // The pattern is built row by row from the top, 640 x 400 values.
        for (int y = 0; y < kScreen.cy; ++y)
            for (int x = 0; x < kScreen.cx; ++x) pattern.push_back(PatternPixel(x, y));
        BITMAPINFO info{};
        // The negative height marks a top-down DIB, so pattern row 0 lands on the canvas's top
        // row.
        info.bmiHeader = {sizeof info.bmiHeader, kScreen.cx, -kScreen.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(snapshot.get(), 0, 0, kScreen.cx, kScreen.cy, 0, 0, 0, kScreen.cy, pattern.data(), &info,
                          DIB_RGB_COLORS);
        reference = ScopedBitmapDC::Compatible(screen.get(), kScreen.cx, kScreen.cy);
        window = ScopedBitmapDC::Compatible(screen.get(), kScreen.cx, kScreen.cy);
        // Reference and window both start as exact copies of the snapshot, so a pixel that neither
        // draws still matches.
        BitBlt(reference.get(), 0, 0, kScreen.cx, kScreen.cy, snapshot.get(), 0, 0, SRCCOPY);
        BitBlt(window.get(), 0, 0, kScreen.cx, kScreen.cy, snapshot.get(), 0, 0, SRCCOPY);
        font.reset(CreateFontW(12, 6, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, FF_SWISS, L"宋体"));
        // Style order: selection frame, coordinate box frame, box text, font.
        style = {kFrame, kLabelFrame, kLabelText, font.get()};
    }

    std::vector<std::uint32_t> Shown(const ScopedBitmapDC& canvas) const {
        return Pixels(canvas.bitmap(), kScreen.cx, kScreen.cy);
    }
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) const {
        // Row-major index: (300, 150) is element 150 * 640 + 300 = 96,300.
        return pixels[static_cast<size_t>(y) * kScreen.cx + x];
    }

    std::vector<std::uint32_t> pattern;
    ScopedBitmapDC snapshot, reference, window;
    ScopedFont font;
    OverlayStyle style;
};

OverlayScene SceneOf(Rect selection, Point pointer, bool box, const Monitor& monitor = {kAtOrigin, 96}) {
    OverlayScene scene;
    // Handles and frame width are derived from the normalised selection, not from the raw drag
    // corners.
    scene.selection = Normalized(selection);
    LayoutHandles(scene.selection, scene.handles, {monitor});
    scene.frameWidth = SelectionFrameWidth(scene.selection, {monitor});
    scene.coordinateBox = box;
    scene.pointer = pointer;
    scene.pointerMonitor = monitor;
    return scene;
}

TEST(OverlayBackBuffer, ShowsExactlyWhatRedrawingFromScratchShows) {
    struct Frame { const char* name; Rect selection; Point pointer; bool box; bool bareSnapshot; };
    const Frame frames[] = {
        {"first drag step", {100, 100, 100, 100}, {100, 100}, true, false},
        {"growing", {100, 100, 180, 150}, {180, 150}, true, false},
        {"dragged up-left past the press point", {100, 100, 40, 30}, {40, 30}, true, false},
        {"box flipped left at the right edge", {500, 200, 600, 390}, {600, 390}, true, false},
        {"box below the pointer at the top", {500, 5, 620, 60}, {620, 60}, true, false},
        {"released: no box", {100, 100, 600, 300}, {600, 300}, false, false},
        {"long texts reach past the box frame", {-1000000, -1000000, 600, 300}, {100, 300}, true, false},
        {"selection partly off screen", {-20, -10, 50, 40}, {5, 5}, true, false},
        {"cancelled: bare snapshot", {-1, -1, -1, -1}, {5, 5}, false, true},
        {"the cleared dot", {-1, -1, -1, -1}, {5, 5}, false, false},
        {"new drag after cancel", {300, 300, 320, 330}, {320, 330}, true, false},
        {"whole screen selected", {0, 0, 639, 399}, {320, 200}, true, false},
    };
    // One set of canvases and one back buffer serve all frames, so each frame is drawn over
    // whatever the previous one left, and any leftovers show up as differences.
    Canvases c;
    OverlayBackBuffer back(c.snapshot.get(), kAtOrigin);
    for (const Frame& f : frames) {
        if (f.bareSnapshot) {
            // For the bare snapshot, the reference is reset by copying the snapshot in, and the
            // back buffer must show the same.
            BitBlt(c.reference.get(), 0, 0, kScreen.cx, kScreen.cy, c.snapshot.get(), 0, 0, SRCCOPY);
            back.ShowSnapshot(c.window.get());
        } else {
            const OverlayScene scene = SceneOf(f.selection, f.pointer, f.box);
            RedrawFromScratch(c.reference.get(), c.snapshot.get(), kAtOrigin, scene, c.style);
            // false asks for an ordinary redraw, not the full repaint used in the next test.
            back.Redraw(c.window.get(), scene, c.style, false);
        }
        const auto expected = c.Shown(c.reference), shown = c.Shown(c.window);
        int differing = 0;
        // Differing pixels are counted so that a failure reports how many, named by frame.
        for (size_t i = 0; i < expected.size(); ++i) differing += expected[i] != shown[i];
        EXPECT_EQ(differing, 0) << f.name;
    }
}

TEST(OverlayBackBuffer, RepaintsTheWholeWindowOnRequest) {
    Canvases c;
    OverlayBackBuffer back(c.snapshot.get(), kAtOrigin);
    const OverlayScene scene = SceneOf({50, 50, 90, 90}, {90, 90}, true);
    back.Redraw(c.window.get(), scene, c.style, false);
    RedrawFromScratch(c.reference.get(), c.snapshot.get(), kAtOrigin, scene, c.style);
    // The window loses its content (another window covered it); an unchanged scene repaints it all.
    ScopedBrush black(CreateSolidBrush(0));
    const RECT all{0, 0, kScreen.cx, kScreen.cy};
    // Filling with black wipes what the back buffer drew; any part the forced redraw skips stays
    // black and differs from the reference.
    FillRect(c.window.get(), &all, black.get());
    // true forces the whole window to be repainted, even though the scene is unchanged.
    back.Redraw(c.window.get(), scene, c.style, true);
    EXPECT_EQ(c.Shown(c.window), c.Shown(c.reference));
}

TEST(DrawSelectionMarks, DrawsHandlesFrameAndCoordinateBox) {
    Canvases c;
    // Two scenes are drawn onto the same canvas: a 1 x 1 selection without a box, then a larger
    // one with it.
    DrawSelectionMarks(c.window.get(), SceneOf({10, 10, 10, 10}, {0, 0}, false), c.style);
    DrawSelectionMarks(c.window.get(), SceneOf({200, 100, 300, 150}, {300, 150}, true), c.style);
    const auto shown = c.Shown(c.window);
    const std::uint32_t frame = Rgb(kFrame), labelFrame = Rgb(kLabelFrame);
    struct Probe { const char* name; int x, y; bool marked; std::uint32_t colour; };
    const Probe probes[] = {
        {"1x1: square's top-left", 8, 8, true, frame},
        {"1x1: square's bottom-right", 11, 11, true, frame},
        {"1x1: right of the square", 12, 11, false, 0},
        {"1x1: below the square", 11, 12, false, 0},
        {"1x1: above-left of the square", 7, 7, false, 0},
        {"frame: top row", 230, 100, true, frame},
        {"frame: right column, inclusive", 300, 120, true, frame},
        {"frame: bottom row, inclusive", 230, 150, true, frame},
        {"inside the frame", 230, 120, false, 0},
        {"just outside the right column", 301, 120, false, 0},
        {"handle 0: top-left pixel", 198, 98, true, frame},
        {"handle 0: leaves out its right column", 202, 98, false, 0},
        {"handle 7: bottom-right pixel", 301, 151, true, frame},
        // Pointer (300,150): text origin (308,70), frame (305,67)-(362,144) inclusive.
        {"box frame: top-left", 305, 67, true, labelFrame},
        {"box frame: bottom-right", 362, 144, true, labelFrame},
        {"box frame: past bottom-right", 363, 145, false, 0},
        {"box inside, between text lines", 306, 68, false, 0},
    };
    for (const Probe& p : probes) {
        // Unmarked probes must still hold the snapshot's pattern pixel.
        const std::uint32_t expected = p.marked ? p.colour : PatternPixel(p.x, p.y);
        EXPECT_EQ(c.At(shown, p.x, p.y), expected) << p.name;
    }
    int textPixels = 0;  // antialiased edges blend, so count strongly blue pixels
    for (int y = 70; y < 142; ++y)
        for (int x = 308; x < 362; ++x) textPixels += (c.At(shown, x, y) & 0xFF) >= 128;
    EXPECT_GT(textPixels, 200) << "six lines of text in the label colour";
}

TEST(OverlayBackBuffer, DrawsInScreenCoordinatesLeftOfAndAboveThePrimaryAtEachDpi) {
    // The canvases show the virtual screen (-200, -100) - (439, 299); pixel (0, 0) is screen (-200, -100).
    constexpr Area kVirtual{-200, -100, 640, 400};
    struct Probe { int x, y; bool frame; };
    struct Case { const char* name; int dpi; std::vector<Probe> probes; };
    const Case cases[] = {
        // Frame columns left of the selection's inside (y -30 is clear of the handles), then the
        // corner handle's outermost pixel and the one beyond it.
        {"96 DPI", 96, {{-150, -30, true}, {-149, -30, false}, {-152, -52, true}, {-153, -53, false}}},
        {"144 DPI", 144, {{-150, -30, true}, {-149, -30, true}, {-148, -30, false}, {-153, -53, true},
                          {-154, -54, false}}},
        {"192 DPI", 192, {{-150, -30, true}, {-149, -30, true}, {-148, -30, false}, {-154, -54, true},
                          {-155, -55, false}, {-50, 20, true}, {-51, 20, true}, {-52, 20, false}}},
    };
    for (const Case& k : cases) {
        Canvases c;
        // All three canvases map the same virtual screen, so snapshot, reference and window agree
        // on coordinates.
        for (HDC dc : {c.snapshot.get(), c.reference.get(), c.window.get()}) UseScreenCoordinates(dc, kVirtual);
        OverlayBackBuffer back(c.snapshot.get(), kVirtual);
        const Monitor monitor{kVirtual, k.dpi};
        // Small, then larger, then small again: shrinking back checks that what the larger scene
        // drew is erased.
        for (const auto& [selection, pointer] : {std::pair{Rect{-150, -50, -50, 50}, Point{-50, 50}},
                                                 std::pair{Rect{-150, -50, 100, 200}, Point{100, 200}},
                                                 std::pair{Rect{-150, -50, -50, 50}, Point{-50, 50}}}) {
            const OverlayScene scene = SceneOf(selection, pointer, true, monitor);
            RedrawFromScratch(c.reference.get(), c.snapshot.get(), kVirtual, scene, c.style);
            back.Redraw(c.window.get(), scene, c.style, false);
            EXPECT_EQ(c.Shown(c.window), c.Shown(c.reference)) << k.name;
        }
        const auto shown = c.Shown(c.window);
        for (const Probe& p : k.probes) {
            // Screen to canvas: (-150, -30) becomes (50, 70).
            const int x = p.x - kVirtual.left, y = p.y - kVirtual.top;
            // The pattern was written by canvas pixel, so the expected background uses canvas
            // coordinates.
            const std::uint32_t expected = p.frame ? Rgb(kFrame) : PatternPixel(x, y);
            EXPECT_EQ(c.At(shown, x, y), expected) << k.name << " at screen (" << p.x << ", " << p.y << ")";
        }
    }
}

// A 174 x 147 24-bit bottom-up BMP file whose pixel (x, y) is RGB(x, y, 77).
std::vector<std::uint8_t> PanelBmp() {
    // Rows are padded to 4 bytes: 174 * 3 = 522 rounds up to 524, and the file is 54 + 524 * 147 =
    // 77,082 bytes.
    const int w = 174, h = 147, stride = (w * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> file(54 + static_cast<size_t>(stride) * h);
    BITMAPFILEHEADER fileHeader{0x4D42, static_cast<DWORD>(file.size()), 0, 0, 54};
    BITMAPINFOHEADER info{sizeof info, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // The 14-byte file header and the 40-byte info header fill the first 54 bytes, where the pixel
    // data begins.
    std::memcpy(file.data(), &fileHeader, 14);
    std::memcpy(file.data() + 14, &info, 40);
    for (int row = 0; row < h; ++row) {
        // File row 0 is the picture's bottom row, y = 146.
        const int y = h - 1 - row;  // bottom-up
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = file.data() + 54 + static_cast<size_t>(row) * stride + x * 3;
            // The bytes of each pixel go blue, green, red.
            p[0] = 77;
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x);
        }
    }
    return file;
}

TEST(DecodePanelPicture, DecodesTheStoredRowsUprightOrFallsBackToAPlainFill) {
    ScopedWindowDC screen(nullptr);
    {
        const auto file = PanelBmp();
        ScopedBitmapDC picture = DecodePanelPicture(screen.get(), file);
        ASSERT_TRUE(picture);
        const auto pixels = Pixels(picture.bitmap(), 174, 147);
        // Top-left (0, 0) is red 0, green 0, blue 77, read back as 0x00004D; bottom-right uses
        // (173, 146).
        EXPECT_EQ(pixels[0], 0x00004Du) << "top-left";
        EXPECT_EQ(pixels[146 * 174 + 173], (173u << 16) | (146u << 8) | 77u) << "bottom-right";
    }
    {
        auto file = PanelBmp();
        // 1000 bytes keep the headers but only 946 bytes of rows, under two of the 147, so the
        // decoder falls back to a fill with the same colour at both corners.
        file.resize(1000);  // rows missing
        ScopedBitmapDC picture = DecodePanelPicture(screen.get(), file);
        ASSERT_TRUE(picture);
        const auto pixels = Pixels(picture.bitmap(), 174, 147);
        EXPECT_EQ(pixels[0], 0x4476E1u);
        EXPECT_EQ(pixels[146 * 174 + 173], 0x4476E1u);
    }
}

// Texts that need more lines than the design's (English ones) make the panel taller: the
// picture's header and bottom border stay as drawn, its body stretches between them.
TEST(TallerPanelPicture, KeepsTheHeaderAndTheBorderAndStretchesTheBody) {
    ScopedWindowDC screen(nullptr);
    const auto file = PanelBmp();
    const auto pixels = Pixels(TallerPanelPicture(screen.get(), DecodePanelPicture(screen.get(), file), 96, 200).bitmap(), 174, 200);
    // Green equals the source row a pixel came from, since the BMP stores y there.
    auto green = [&](int x, int y) { return static_cast<int>((pixels[static_cast<size_t>(y) * 174 + x] >> 8) & 0xFF); };
    for (const int y : {0, 12, 24}) EXPECT_EQ(green(60, y), y) << "header row " << y;
    // Stretched from 147 to 200 rows, row 199 must still be source row 146.
    EXPECT_EQ(green(60, 199), 146) << "the bottom border row";
    EXPECT_NEAR(green(60, 25), 25, 1) << "the body starts where the header ends";
    EXPECT_NEAR(green(60, 198), 145, 1) << "and ends above the border";
    // Rows never go back up, so the body rows appear in source order.
    for (int y = 26; y < 199; ++y) EXPECT_GE(green(60, y), green(60, y - 1)) << "stretched in order, row " << y;
    // A height equal to the picture's own 147 rows leaves it unchanged.
    const auto same = Pixels(TallerPanelPicture(screen.get(), DecodePanelPicture(screen.get(), file), 96, 147).bitmap(), 174, 147);
    EXPECT_EQ(same[146 * 174 + 173], (173u << 16) | (146u << 8) | 77u) << "tall enough: the picture as it is";
}

}  // namespace
