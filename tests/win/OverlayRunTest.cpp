/*
 * Runs the capture overlay's modal loop against a full-screen test pattern and checks what each
 * run leaves behind. Every test builds an OverlayScript before calling RunCaptureOverlay, so the
 * script's thread timer posts mouse and key steps from inside the overlay's own message loop. The
 * tests cover cancels that leave the clipboard empty, commits whose bitmap is the clamped region
 * with pattern pixels only, an info panel that moves away from the pointer, disabled sibling
 * windows, untouched window procedures, the pointer drawn into a snapshot, and a steady GDI object
 * count. The fixture's SelectionState is passed to every run within a test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/Geometry.h"
#include "overlay/InfoPanel.h"
#include "platform/CaptureOverlayRun.h"
#include "platform/CaptureOverlayWindow.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "tests/win/OverlayTestSupport.h"

namespace {

using namespace overlay_test;

// Result of reading the clipboard: found stays false when the clipboard could not be opened or
// held no CF_BITMAP, and pixels then stays empty; otherwise it holds width * height values as
// 0x00RRGGBB, top row first.
struct Region {
    bool found = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

Region ClipboardBitmap(HWND owner) {
    Region region;
    if (!OpenClipboard(owner)) return region;
    // The handle belongs to the clipboard, so it is only read here and is not deleted;
    // CloseClipboard runs on both branches.
    if (auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        region = {true, info.bmWidth, info.bmHeight, Pixels(bitmap, info.bmWidth, info.bmHeight)};
    }
    CloseClipboard();
    return region;
}

// Each case starts from an empty clipboard, so a bitmap found afterwards can only come from that
// run; if the clipboard cannot be opened it is left as it was.
void ClearClipboard(HWND owner) {
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// The pattern window owns the clipboard checks; it is a top-level window of this thread too.
struct OverlayRunTest : ::testing::Test {
    // Every pixel comparison below assumes the pattern is what the screen shows, so the test stops
    // here if it never appeared.
    void SetUp() override { ASSERT_TRUE(pattern.shown()) << "the screen never showed the test pattern"; }
    PatternWindow pattern;
    SelectionState selection;  // the program's, kept from one run to the next
};

TEST_F(OverlayRunTest, EndsWithoutResultUnlessARegionIsCommitted) {
    struct Case { const char* name; std::vector<Step> steps; };
    // Set by the Check step in the last case, which runs between its two right clicks while the
    // overlay should still exist.
    bool stillOpen = false;
    const Case cases[] = {
        {"ESC in Idle", {Move(400, 400, false), Escape()}},
        {"right click in Idle", {RightClick(400, 400)}},
        {"close request in Idle", {CloseRequest()}},
        {"right click while drawing", {Press(300, 300), Move(400, 380), RightClick(400, 380)}},
        {"ESC during a drag, then ESC", {Press(300, 300), Move(400, 380), Escape(), Release(400, 380), Escape()}},
        {"double-click in Idle, then ESC", {DoubleClick(400, 400), Escape()}},
        {"right click in Selected clears and stays open, a second one closes",
         {Press(300, 300), Move(400, 380), Release(400, 380), RightClick(350, 350),
          Check([&](HWND overlay) { stillOpen = IsWindow(overlay) != FALSE; }), RightClick(350, 350)}},
    };
    // OverlayScript only advances while the overlay is visible, so stepsDone equal to the step
    // count shows the overlay stayed open until the last step was posted.
    for (const Case& c : cases) {
        ClearClipboard(pattern.get());
        OverlayScript script(c.steps);
        EXPECT_FALSE(RunCaptureOverlay(selection)) << c.name;
        // hung() turns true when the overlay was still open about two seconds (2000 / 15 timer
        // ticks) after the last step and the script destroyed it.
        EXPECT_FALSE(script.hung()) << c.name;
        EXPECT_EQ(script.stepsDone(), c.steps.size()) << c.name;
        EXPECT_FALSE(ClipboardBitmap(pattern.get()).found) << c.name;
    }
    EXPECT_TRUE(stillOpen);
}

TEST_F(OverlayRunTest, CommitPutsTheClampedSnapshotRegionOnTheClipboard) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_TRUE(PatternWindow::ShowsPattern()) << "the screen must show the test pattern";
    struct Case { const char* name; std::vector<Step> steps; Rect region; };
    // Expected regions are inclusive screen rectangles. In the resize case, the top-left corner at
    // (400, 300) is dragged to (380, 290), then the right edge at x 600 is dragged to 650, giving
    // {380, 290, 650, 450}. Past the edges, a 100 x 60 box moved by (+50, +30) spans to sw + 29,
    // sh + 9 and is clamped to sw - 1, sh - 1, giving 70 x 50.
    const Case cases[] = {
        {"drawn up-left from the press point",
         {Press(300, 260), Move(200, 200), Move(100, 120), Release(100, 120), Move(200, 200, false),
          DoubleClick(200, 200)},
         {100, 120, 300, 260}},
        {"resized by a corner and an edge",
         {Press(400, 300), Move(600, 450), Release(600, 450), Move(400, 300, false), Press(400, 300), Move(380, 290),
          Release(380, 290), Move(600, 370, false), Press(600, 370), Move(650, 370), Release(650, 370),
          Move(500, 400, false), DoubleClick(500, 400)},
         {380, 290, 650, 450}},
        // 110 x 55 moved by (-110, -105) to (-10, -5, 99, 49): clamped to 100 x 50 at the origin.
        {"moved partly off the top-left",
         {Press(100, 100), Move(209, 154), Release(209, 154), Move(150, 120, false), Press(150, 120), Move(40, 15),
          Release(40, 15), Move(50, 30, false), DoubleClick(50, 30)},
         {0, 0, 99, 49}},
        {"moved past the right and bottom edges",
         {Press(sw - 120, sh - 80), Move(sw - 21, sh - 21), Release(sw - 21, sh - 21), Move(sw - 70, sh - 50, false),
          Press(sw - 70, sh - 50), Move(sw - 20, sh - 20), Release(sw - 20, sh - 20), Move(sw - 10, sh - 10, false),
          DoubleClick(sw - 10, sh - 10)},
         {sw - 70, sh - 50, sw - 1, sh - 1}},
        {"single pixel",
         {Press(500, 500), Move(501, 501), Release(501, 501), Move(501, 501, false), Press(501, 501),
          Move(500, 500), Release(500, 500), Move(500, 500, false), DoubleClick(500, 500)},
         {500, 500, 500, 500}},
        // Another window takes the mouse capture mid-drag: the drag ends as a release.
        {"drawing that loses the mouse capture",
         {Press(300, 300), Move(400, 380), Check([&](HWND) { SetCapture(pattern.get()); }),
          Check([](HWND) { ReleaseCapture(); }), Move(350, 350, false), DoubleClick(350, 350)},
         {300, 300, 400, 380}},
    };
    for (const Case& c : cases) {
        ClearClipboard(pattern.get());
        // The previous case's overlay may still cover the screen, and the snapshot would then
        // capture the overlay instead of the pattern.
        ASSERT_TRUE(PatternWindow::WaitUntilShown()) << c.name << ": the overlay never gave the screen back";
        OverlayScript script(c.steps);
        EXPECT_TRUE(RunCaptureOverlay(selection)) << c.name;
        EXPECT_FALSE(script.hung()) << c.name;
        const Region region = ClipboardBitmap(pattern.get());
        ASSERT_TRUE(region.found) << c.name;
        // The bounds are inclusive, so {100, 120, 300, 260} expects a 201 x 141 bitmap.
        const int w = c.region.right - c.region.left + 1, h = c.region.bottom - c.region.top + 1;
        ASSERT_EQ(region.width, w) << c.name;
        ASSERT_EQ(region.height, h) << c.name;
        // Each pixel is compared with the pattern at its screen position, so any frame, handle,
        // box or panel painted into the snapshot counts as a difference.
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += region.pixels[static_cast<size_t>(y) * w + x] != PatternPixel(c.region.left + x, c.region.top + y);
        EXPECT_EQ(differing, 0) << c.name << ": the snapshot's pixels, without frame, handles or box";
    }
}

// The info panel's left edge on the screen, and its colour readout rows as shown.
int PanelLeft(HWND overlay) {
    RECT r{};
    // The panel is found by class name among the overlay's children; if none exists, GetWindowRect
    // fails and r keeps its zero left.
    GetWindowRect(FindWindowExA(overlay, nullptr, "CaptureOverlayPanel", nullptr), &r);
    return r.left;
}

// Reads the panel's own pixels through a window DC, over ColourReadoutBox in panel coordinates,
// with right and bottom excluded.
std::vector<std::uint32_t> PanelReadoutRows(HWND overlay) {
    HWND panel = FindWindowExA(overlay, nullptr, "CaptureOverlayPanel", nullptr);
    const Rect box = ColourReadoutBox(kPanelWidth);
    ScopedWindowDC panelDC(panel);
    std::vector<std::uint32_t> pixels;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) pixels.push_back(GetPixel(panelDC.get(), x, y));
    return pixels;
}

TEST_F(OverlayRunTest, PanelJumpsAwayFromThePointerOnEitherHalfAndReadsTheColourUnderIt) {
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    // The two pointer positions must differ in pattern colour, or equal readouts could not show
    // that the readout tracks the pointer.
    ASSERT_NE(PatternPixel(120, 70), PatternPixel(sw - 120, 70));
    int leftAtStart = 0, afterLeftHalf = 0, afterRightHalf = 0;
    std::vector<std::uint32_t> readoutLeft, readoutRight;
    OverlayScript script({
        Check([&](HWND overlay) { leftAtStart = PanelLeft(overlay); }),
        Move(100, 60, false),  // over the panel on the left half
        Check([&](HWND overlay) { afterLeftHalf = PanelLeft(overlay); }),
        Move(120, 70, false),
        Check([&](HWND overlay) { readoutLeft = PanelReadoutRows(overlay); }),
        Move(sw - 100, 60, false),  // over the panel, now on the right half
        Check([&](HWND overlay) { afterRightHalf = PanelLeft(overlay); }),
        Move(sw - 120, 70, false),
        Check([&](HWND overlay) { readoutRight = PanelReadoutRows(overlay); }),
        Escape(),
    });
    EXPECT_FALSE(RunCaptureOverlay(selection));
    EXPECT_FALSE(script.hung());
    EXPECT_EQ(leftAtStart, kPanelInitialLeft);
    // Moving over the panel on the left half sends it to the right side with an 8-pixel margin, so
    // its left edge is sw - kPanelWidth - 8.
    EXPECT_EQ(afterLeftHalf, sw - kPanelWidth - 8) << "to the right side";
    EXPECT_EQ(afterRightHalf, 8) << "back to the left side";
    ASSERT_FALSE(readoutLeft.empty());
    EXPECT_NE(readoutLeft, readoutRight) << "the readout follows the pixel under the pointer";
}

TEST_F(OverlayRunTest, DisablesTheProgramsOtherWindowsWhileOpen) {
    bool enabledDuring = true;
    // The check runs inside the overlay's loop, so it sees the pattern window's state while the
    // overlay is open.
    OverlayScript script({Check([&](HWND) { enabledDuring = IsWindowEnabled(pattern.get()) != FALSE; }), Escape()});
    RunCaptureOverlay(selection);
    EXPECT_FALSE(enabledDuring);
    // After the run returns, the window must be enabled again.
    EXPECT_TRUE(IsWindowEnabled(pattern.get()));
}

// The two values differ when something has subclassed the window, that is, replaced its procedure
// with SetWindowLongPtr.
bool HasClassProcedure(HWND window) {
    return static_cast<ULONG_PTR>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == GetClassLongPtrA(window, GCLP_WNDPROC);
}

// Both windows paint in their own class's procedure: nothing replaces it while the overlay runs.
TEST_F(OverlayRunTest, WindowsKeepTheirClassProcedures) {
    bool sawPanel = false, overlayOwn = false, panelOwn = false;
    OverlayScript script({Move(400, 400, false),
                          Check([&](HWND overlay) {
                              // The panel is taken to be the overlay's first child window.
                              HWND panel = GetWindow(overlay, GW_CHILD);
                              sawPanel = panel != nullptr;
                              overlayOwn = HasClassProcedure(overlay);
                              panelOwn = panel && HasClassProcedure(panel);
                          }),
                          Escape()});
    EXPECT_FALSE(RunCaptureOverlay(selection));
    EXPECT_FALSE(script.hung());
    ASSERT_TRUE(sawPanel);
    EXPECT_TRUE(overlayOwn);
    EXPECT_TRUE(panelOwn);
}

TEST_F(OverlayRunTest, DrawsThePointerIntoTheSnapshotWhenAsked) {
    // A black 32 x 32 pointer with its hot spot at (3, 4), resting at (600, 400).
    std::vector<std::uint8_t> andMask(32 * 4, 0x00), xorMask(32 * 4, 0x00);
    // With both masks all zero, every pixel of the 32 x 32 cursor is opaque black.
    HCURSOR black = CreateCursor(GetModuleHandleA(nullptr), 3, 4, 32, 32, andMask.data(), xorMask.data());
    ASSERT_TRUE(black);
    SetCursorPos(600, 400);
    SetCursor(black);
    ASSERT_TRUE(PatternWindow::WaitUntilShown());

    ClearClipboard(pattern.get());
    OverlayScript script({Press(550, 350), Move(700, 500), Release(700, 500), Move(650, 450, false),
                          DoubleClick(650, 450)});
    // The second argument asks for the pointer to be drawn into the snapshot.
    EXPECT_TRUE(RunCaptureOverlay(selection, true));
    const Region region = ClipboardBitmap(pattern.get());
    ASSERT_TRUE(region.found);
    // Maps screen coordinates to the bitmap, whose origin is the committed region's top-left
    // corner at (550, 350).
    auto at = [&](int x, int y) { return region.pixels[static_cast<size_t>(y - 350) * region.width + (x - 550)]; };
    // 600 - 3 = 597 and 400 - 4 = 396; the bottom-right pixel is 31 further on each axis, at (628,
    // 427).
    EXPECT_EQ(at(597, 396), 0u) << "the pointer's top-left pixel sits at the position minus the hot spot";
    EXPECT_EQ(at(628, 427), 0u) << "its bottom-right pixel";
    // Pixels just outside the pointer's 32 x 32 box, on its left, top and right, must still match
    // the pattern.
    EXPECT_EQ(at(596, 396), PatternPixel(596, 396));
    EXPECT_EQ(at(597, 395), PatternPixel(597, 395));
    EXPECT_EQ(at(629, 427), PatternPixel(629, 427));
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    DestroyCursor(black);
}

TEST_F(OverlayRunTest, LeavesNoGdiObjectsBehind) {
    auto cancelled = [this] {
        OverlayScript script({Press(300, 300), Move(500, 420), Release(500, 420), RightClick(400, 400), Escape()});
        return RunCaptureOverlay(selection);
    };
    auto committed = [this] {
        OverlayScript script({Press(300, 300), Move(500, 420), Release(500, 420), Move(400, 400, false),
                              Press(400, 400), Move(350, 380), Release(350, 380), Move(400, 400, false),
                              DoubleClick(400, 400)});
        return RunCaptureOverlay(selection, true, RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0));
    };
    // The first runs create what stays cached for the process (classes, stock objects, the
    // clipboard's bitmap, which each commit replaces).
    cancelled();
    committed();
    // Measured after the warm-up runs, so objects that stay cached do not count as leaks.
    const unsigned before = GdiObjectCount();
    ASSERT_GT(before, 0u);
    {
        // The count must follow objects made and deleted here, or a wrong table offset would
        // pass as "no leak".
        std::vector<ScopedBrush> brushes;
        for (int i = 0; i < 5; ++i) brushes.emplace_back(CreateSolidBrush(RGB(i, 2 * i, 3 * i)));
        ASSERT_EQ(GdiObjectCount(), before + 5);
    }
    // The ScopedBrush objects are destroyed at the end of the block, so the count must return to
    // its earlier value.
    ASSERT_EQ(GdiObjectCount(), before);
    // Ten rounds of each run, so a leak of even one object per run would move the final count.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(cancelled());
        EXPECT_TRUE(committed());
    }
    EXPECT_EQ(GdiObjectCount(), before);
}

}  // namespace
