// The overlay's geometry on virtual screens of several monitors (negative origins, a monitor
// above the primary one, monitors of different heights with a gap below the shorter one) and at
// 96, 144 and 192 DPI.
#include "overlay/CommitClamp.h"
#include "overlay/CoordinateBox.h"
#include "geometry/DisplayScale.h"
#include "overlay/InfoPanel.h"
#include "overlay/SelectionHandles.h"
#include "overlay/SelectionMachine.h"
#include "tests/overlay/RecordingOverlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Areas are an origin plus a size, so the primary covers columns 0 to 1919 and rows 0 to 1079.
// Each layout below passes its virtual screen first, then every monitor with its DPI.
constexpr Area kPrimary{0, 0, 1920, 1080};
// A 1280 x 1024 monitor left of the primary one, bottoms aligned: a gap above it.
const ScreenLayout kLeftOfPrimary({-1280, 0, 3200, 1080}, {{kPrimary, 96}, {{-1280, 56, 1280, 1024}, 96}});
// A 1280 x 1024 monitor above the primary one, left edges aligned: a gap right of it.
const ScreenLayout kAbovePrimary({0, -1024, 1920, 2104}, {{kPrimary, 96}, {{0, -1024, 1280, 1024}, 96}});
// A 1280 x 1024 monitor at 200 % right of the primary one, tops aligned: a gap below it.
const ScreenLayout kRightAt200({0, 0, 3200, 1080}, {{kPrimary, 96}, {{1920, 0, 1280, 1024}, 192}});

// The table expects rounding half away from zero: 3 at 144 DPI is 4.5 and becomes 5, −3 becomes
// −5, and 2 at 120 DPI is 2.5 and becomes 3.
TEST(DisplayScale, GrowsWithTheDpiRoundingHalvesAway) {
    struct Case { std::int32_t value; int dpi; std::int32_t scaled; };
    const Case cases[] = {
        {12, 96, 12}, {12, 144, 18}, {12, 192, 24}, {1, 144, 2}, {3, 144, 5},
        {-3, 144, -5}, {172, 144, 258}, {146, 144, 219}, {2, 120, 3}, {0, 192, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

// Gap points pick whichever monitor is nearer. In kRightAt200, the point {1925, 1070} is 5 columns
// right of the primary but 46 rows below the right monitor, so the primary wins. In
// kLeftOfPrimary, {−1000, 20} is 36 rows above the left monitor and far from the primary, so the
// left monitor wins.
TEST(MonitorAt, FindsTheMonitorOrTheNearestOneForAGap) {
    struct Case { const char* name; const ScreenLayout* layout; Point point; Area monitor; };
    const Case cases[] = {
        {"on the primary", &kRightAt200, {100, 100}, kPrimary},
        {"on the right monitor", &kRightAt200, {2000, 500}, {1920, 0, 1280, 1024}},
        {"first column of the right monitor", &kRightAt200, {1920, 500}, {1920, 0, 1280, 1024}},
        {"last column of the primary", &kRightAt200, {1919, 500}, kPrimary},
        {"first row below the monitor above", &kAbovePrimary, {5, 0}, kPrimary},
        {"gap below the shorter monitor, near it", &kRightAt200, {2500, 1050}, {1920, 0, 1280, 1024}},
        {"gap below the shorter monitor, near the primary", &kRightAt200, {1925, 1070}, kPrimary},
        {"negative coordinates", &kLeftOfPrimary, {-1, 500}, {-1280, 56, 1280, 1024}},
        {"gap above the left monitor, near the primary", &kLeftOfPrimary, {-5, 10}, kPrimary},
        {"gap above the left monitor, far from the primary", &kLeftOfPrimary, {-1000, 20}, {-1280, 56, 1280, 1024}},
        {"monitor above", &kAbovePrimary, {5, -1}, {0, -1024, 1280, 1024}},
    };
    for (const Case& c : cases) EXPECT_EQ(MonitorAt(c.layout->monitors, c.point).area, c.monitor) << c.name;
}

// The virtual screen holds its first column and row, not the ones just past its last.
TEST(Contains, TheVirtualScreensEdgesAreItsOwnAndNoFurther) {
    // The end is one past the last pixel. For kLeftOfPrimary, −1280 + 3200 = 1920 is outside, so
    // 1919 is the last column. For kAbovePrimary, −1024 + 2104 = 1080 is just below the last row.
    struct Case { const char* name; Area area; Point point; bool inside; };
    const Case cases[] = {
        {"top-left pixel", kLeftOfPrimary.virtualScreen, {-1280, 0}, true},
        {"left of it", kLeftOfPrimary.virtualScreen, {-1281, 0}, false},
        {"last column", kLeftOfPrimary.virtualScreen, {1919, 500}, true},
        {"just past the last column", kLeftOfPrimary.virtualScreen, {1920, 500}, false},
        {"last row", kAbovePrimary.virtualScreen, {100, 1079}, true},
        {"just below the last row", kAbovePrimary.virtualScreen, {100, 1080}, false},
        {"above the first row", kAbovePrimary.virtualScreen, {100, -1025}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Contains(c.area, c.point), c.inside) << c.name;
}

// At 96 DPI the box sits 8 right of and 8 below the pointer. When that would leave the monitor, it
// moves 64 left or 80 up, as {−10, 500} gives {−74, 420}. The "44 below its top" case stays below
// because 80 up would cross the top at 56. All offsets scale with the DPI, e.g. 128 and 160 at 192
// DPI.
TEST(CoordinateBox, StaysOnTheMonitorUnderThePointerAtItsDpi) {
    const Monitor primary{kPrimary, 96};
    struct Case { const char* name; Monitor monitor; Point mouse; Point origin; int lineHeight; Rect frame; };
    const Case cases[] = {
        {"left monitor, near its top-left", {{-1280, 56, 1280, 1024}, 96}, {-1275, 60}, {-1267, 68}, 12,
         {-1270, 65, -1212, 143}},
        {"left monitor, near its right edge", {{-1280, 56, 1280, 1024}, 96}, {-10, 500}, {-74, 420}, 12,
         {-77, 417, -19, 495}},
        {"left monitor, 44 below its top: below the pointer", {{-1280, 56, 1280, 1024}, 96}, {-10, 100},
         {-74, 108}, 12, {-77, 105, -19, 183}},
        {"monitor above, near its top", {{0, -1024, 1280, 1024}, 96}, {100, -1020}, {108, -1012}, 12,
         {105, -1015, 163, -937}},
        {"monitor above, near its right edge", {{0, -1024, 1280, 1024}, 96}, {1250, -500}, {1186, -580}, 12,
         {1183, -583, 1241, -505}},
        {"primary, right of the monitor above", primary, {1250, 500}, {1258, 420}, 12, {1255, 417, 1313, 495}},
        {"primary, beside the border with the right monitor", primary, {1900, 500}, {1836, 420}, 12,
         {1833, 417, 1891, 495}},
        {"right monitor at 192 DPI", {{1920, 0, 1280, 1024}, 192}, {3190, 1000}, {3062, 840}, 24,
         {3056, 834, 3172, 990}},
        {"144 DPI, top-left", {kPrimary, 144}, {5, 5}, {17, 17}, 18, {12, 12, 100, 130}},
        {"144 DPI, near the right edge", {kPrimary, 144}, {1900, 500}, {1804, 380}, 18, {1799, 375, 1887, 493}},
        {"192 DPI, top-left", {kPrimary, 192}, {5, 5}, {21, 21}, 24, {15, 15, 131, 171}},
        {"192 DPI, near the right edge", {kPrimary, 192}, {1900, 500}, {1772, 340}, 24, {1766, 334, 1882, 490}},
    };
    for (const Case& c : cases) {
        // The frame is derived from the checked origin. At 96 DPI it reaches 3 beyond the origin
        // on the left and top, and it is 58 wide and 78 tall.
        const Point origin = CoordinateBoxOrigin(c.mouse, c.monitor);
        EXPECT_EQ(origin, c.origin) << c.name;
        EXPECT_EQ(CoordinateBoxLineHeight(c.monitor.dpi), c.lineHeight) << c.name;
        EXPECT_EQ(CoordinateBoxFrame(origin, c.monitor.dpi), c.frame) << c.name;
    }
}

// The box reports sizes inclusively. From −1200 to −1001 is 199 columns apart, yet the text reads
// 200.
TEST(CoordinateBox, ShowsScreenCoordinatesAsTheSystemGivesThem) {
    const auto lines = CoordinateBoxLines({-1200, -1000, -1001, -801}, {-1001, -801});
    EXPECT_EQ(lines[1], u"(-1200,-1000)");
    EXPECT_EQ(lines[3], u"(200,200)");
    EXPECT_EQ(lines[5], u"(-1001,-801)");
}

// A handle is a square around its anchor, 2 pixels each way at 96 DPI, 3 at 144 and 4 at 192. The
// midpoint 15.5 of columns 10 to 21 is centred at 15, giving 13..17, 12..18 and 11..19. Each
// handle's size follows the monitor under its own anchor. So a selection straddling the border
// gets small corners on the primary and large ones on the 200 % monitor. Index 7 sits on the
// corner (99, 599).
TEST(LayoutHandles, GrowWithTheDpiOfTheMonitorUnderEachHandle) {
    struct Case { const char* name; Monitors monitors; Rect selection; int handle; Rect expected; };
    const Monitors at144{{kPrimary, 144}}, at192{{kPrimary, 192}};
    const Case cases[] = {
        {"96 DPI, top midpoint 15.5", {{kPrimary, 96}}, {10, 10, 21, 30}, 1, {13, 8, 17, 12}},
        {"144 DPI, top midpoint 15.5", at144, {10, 10, 21, 30}, 1, {12, 7, 18, 13}},
        {"192 DPI, top midpoint 15.5", at192, {10, 10, 21, 30}, 1, {11, 6, 19, 14}},
        {"192 DPI, top-left corner", at192, {10, 10, 21, 30}, 0, {6, 6, 14, 14}},
        {"192 DPI, negative half midpoint", at192, {-3, -3, 0, 0}, 1, {-5, -7, 2, 1}},
        {"across the border: corner on the primary", kRightAt200.monitors, {1900, 100, 2000, 200}, 0,
         {1898, 98, 1902, 102}},
        {"across the border: midpoint on the 200 % monitor", kRightAt200.monitors, {1900, 100, 2000, 200}, 1,
         {1946, 96, 1954, 104}},
        {"across the border: corner on the 200 % monitor", kRightAt200.monitors, {1900, 100, 2000, 200}, 2,
         {1996, 96, 2004, 104}},
        {"negative origin", kLeftOfPrimary.monitors, {-100, 500, 99, 599}, 7, {97, 597, 101, 601}},
    };
    for (const Case& c : cases) {
        // Every handle starts zeroed, so only what LayoutHandles writes is compared.
        HandleRects handles{};
        LayoutHandles(c.selection, handles, c.monitors);
        EXPECT_EQ(handles[c.handle], c.expected) << c.name;
    }
}

// Only the monitor under the centre decides the width. {1900, 100, 2000, 200} centres at column
// 1950, past the border, so it is 2 wide. {1800, 100, 1960, 200} centres at 1880, on the primary,
// so it is 1 wide.
TEST(SelectionFrameWidth, FollowsTheMonitorUnderTheSelectionsCentre) {
    struct Case { const char* name; Monitors monitors; Rect selection; std::int32_t width; };
    const Case cases[] = {
        {"96 DPI", {{kPrimary, 96}}, {10, 10, 100, 100}, 1},
        {"144 DPI", {{kPrimary, 144}}, {10, 10, 100, 100}, 2},
        {"192 DPI", {{kPrimary, 192}}, {10, 10, 100, 100}, 2},
        {"centre on the 200 % monitor", kRightAt200.monitors, {1900, 100, 2000, 200}, 2},
        {"centre on the primary", kRightAt200.monitors, {1800, 100, 1960, 200}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectionFrameWidth(c.selection, c.monitors), c.width) << c.name;
}

// One overlay run on a given layout, painted once as the window does when it opens.
struct RunOn {
    // The machine is built from references to state and actions. It relies on those two members
    // being declared, and so constructed, before it; reordering the fields would hand it
    // unconstructed objects.
    explicit RunOn(const ScreenLayout& layout) : machine(state, actions, layout) {
        machine.Open();
        machine.Redraw();
    }
    // The selection is written straight into the shared state and repainted. This lets a test
    // start from a given selection without dragging one out.
    void Select(Rect selection) {
        state.selection = selection;
        state.hasSelection = true;
        machine.Redraw();
    }
    SelectionState state;
    RecordingActions actions;
    SelectionMachine machine;
};

// The selection is {100, 100, 200, 200}. Its top-left handle reaches 2 pixels out at 96 DPI and 4
// at 192, so one pixel further is plain overlay. At 144 the bottom handle around (150, 200)
// reaches row 203.
TEST(VirtualScreen, HitTestsFollowTheHandleSizeOfTheDpi) {
    struct Case { const char* name; int dpi; Point pointer; PointerShape shape; };
    const Case cases[] = {
        {"96 DPI: two pixels out is the corner handle", 96, {98, 98}, PointerShape::SizeNWSE},
        {"96 DPI: three pixels out is outside", 96, {97, 97}, PointerShape::OverlayArrow},
        {"192 DPI: four pixels out is the corner handle", 192, {96, 96}, PointerShape::SizeNWSE},
        {"192 DPI: five pixels out is outside", 192, {95, 95}, PointerShape::OverlayArrow},
        {"144 DPI: three pixels below the bottom edge's middle", 144, {150, 203}, PointerShape::SizeNS},
        {"inside at any DPI", 192, {130, 170}, PointerShape::SizeAll},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh single-monitor run at its own DPI, so handle sizes from one case
        // never carry into the next.
        RunOn run(ScreenLayout::SingleMonitor(1920, 1080, c.dpi));
        run.Select({100, 100, 200, 200});
        run.machine.OnMouseMove(c.pointer);
        EXPECT_EQ(run.state.pointerShape, c.shape) << c.name;
    }
}

// A move shifts the whole selection by the drag. From {0, 550} to {−500, 560} is −500 and +10, so
// {−100, 500, 99, 599} becomes {−600, 510, −401, 609}. Pulling the top-left handle past (−200,
// 600) to (−100, 650) swaps the edges so that left stays below right. Moves leave the virtual
// screen freely, down to row −1150.
TEST(VirtualScreen, DrawResizeAndMoveAcrossMonitorBorders) {
    struct Case { const char* name; const ScreenLayout* layout; Rect selected; std::vector<Point> drag; Rect result; };
    const Case cases[] = {
        {"move from the primary onto the left monitor", &kLeftOfPrimary, {-100, 500, 99, 599},
         {{0, 550}, {-300, 555}, {-500, 560}}, {-600, 510, -401, 609}},
        {"bottom-right handle pulled from the left monitor onto the primary", &kLeftOfPrimary, {-300, 500, -200, 600},
         {{-200, 600}, {100, 650}, {300, 700}}, {-300, 500, 300, 700}},
        {"top-left handle pulled past the opposite corner", &kLeftOfPrimary, {-300, 500, -200, 600},
         {{-300, 500}, {-100, 650}}, {-200, 600, -100, 650}},
        {"move from the primary up onto the monitor above", &kAbovePrimary, {100, 100, 199, 199},
         {{150, 150}, {150, -800}}, {100, -850, 199, -751}},
        {"move into the gap right of the monitor above", &kAbovePrimary, {1300, 100, 1399, 199},
         {{1350, 150}, {1450, -500}}, {1400, -550, 1499, -451}},
        {"move past the top of the virtual screen is not clamped", &kAbovePrimary, {100, -1000, 199, -901},
         {{150, -950}, {150, -1100}}, {100, -1150, 199, -1051}},
    };
    for (const Case& c : cases) {
        RunOn run(*c.layout);
        run.Select(c.selected);
        // The pointer moves to the press point before the button goes down, as a real mouse would.
        // The whole path is then replayed, including that first point, and the button is released
        // on the last one.
        const Point press = c.drag.front();
        run.machine.OnMouseMove(press);
        run.machine.OnLeftDown(press);
        for (const Point& p : c.drag) run.machine.OnMouseMove(p);
        run.machine.OnLeftUp(c.drag.back());
        EXPECT_EQ(run.state.selection, c.result) << c.name;
        EXPECT_EQ(run.machine.State(), OverlayState::Selected) << c.name;
    }
}

// The drag runs up and left from the press point. The result still comes out ordered: left −1100
// before right −1000, top 700 before bottom 900.
TEST(VirtualScreen, DrawingANewRectangleOnNegativeCoordinates) {
    RunOn run(kLeftOfPrimary);
    run.machine.OnLeftDown({-1000, 900});
    run.machine.OnMouseMove({-1100, 700});
    run.machine.OnLeftUp({-1100, 700});
    EXPECT_EQ(run.state.selection, (Rect{-1100, 700, -1000, 900}));
    EXPECT_EQ(run.machine.State(), OverlayState::Selected);
}

// Committing clamps to the virtual screen, not the monitor. In kRightAt200 the last pixel is
// (3199, 1079), so {3000, 1000, 3300, 1100} is saved as {3000, 1000, 3199, 1079}. The gap below
// the right monitor lies inside the virtual screen and is kept. Above the top monitor, −1100 is
// cut to −1024.
TEST(VirtualScreen, CommitClampsToTheVirtualScreenNotThePrimary) {
    struct Case { const char* name; const ScreenLayout* layout; Rect selection; Point click; Rect committed; };
    const Case cases[] = {
        {"across the border, saved whole", &kRightAt200, {1800, 300, 2300, 600}, {2000, 400}, {1800, 300, 2300, 600}},
        {"wholly on the second monitor", &kRightAt200, {2000, 100, 2500, 500}, {2200, 200}, {2000, 100, 2500, 500}},
        {"the gap below the shorter monitor stays in", &kRightAt200, {1800, 1000, 2100, 1079}, {2000, 1050},
         {1800, 1000, 2100, 1079}},
        {"past the bottom-right of the virtual screen", &kRightAt200, {3000, 1000, 3300, 1100}, {3199, 1079},
         {3000, 1000, 3199, 1079}},
        {"past the left of a negative origin", &kLeftOfPrimary, {-1300, -10, 50, 100}, {-1280, 0},
         {-1280, 0, 50, 100}},
        {"past the top of the monitor above, over the gap", &kAbovePrimary, {1200, -1100, 1300, -900},
         {1250, -1000}, {1200, -1024, 1300, -900}},
    };
    for (const Case& c : cases) {
        RunOn run(*c.layout);
        run.Select(c.selection);
        run.machine.OnDoubleClick(c.click);
        // ASSERT stops this case before commits[0] is read, so an empty list is never indexed.
        ASSERT_EQ(run.actions.commits.size(), 1u) << c.name;
        EXPECT_EQ(run.actions.commits[0], c.committed) << c.name;
        EXPECT_FALSE(IsEmpty(run.actions.commits[0])) << c.name;
        EXPECT_TRUE(run.machine.CaptureTaken()) << c.name;
    }
}

// The selection lies wholly left of column −1280. Clamping leaves nothing, so the double click
// neither commits nor closes the overlay.
TEST(VirtualScreen, ADoubleClickOffTheVirtualScreenHandsNothingOver) {
    RunOn run(kLeftOfPrimary);
    run.Select({-1400, 10, -1290, 20});
    run.machine.OnDoubleClick({-1300, 15});
    EXPECT_TRUE(run.actions.commits.empty());
    EXPECT_EQ(run.actions.closes, 0);
    EXPECT_TRUE(IsEmpty(ClampToScreen({-1400, 10, -1290, 20}, kLeftOfPrimary.virtualScreen)));
    EXPECT_TRUE(IsEmpty(ClampToScreen({100, -1200, 200, -1100}, kAbovePrimary.virtualScreen)));
}

// The panel is 172 × 146 at 96 DPI, scaled to 258 × 219 at 144 and 344 × 292 at 192. Its top is 10
// pixels below the monitor's top, scaled. Start puts it 10 pixels from the left. Left and Right
// keep 8 pixels from that side, e.g. 0 − 172 − 8 = −180 on the left monitor and 1920 + 12 = 1932
// at 144 DPI.
TEST(InfoPanel, PlacedOnItsMonitorAtItsDpi) {
    const Monitor left{{-1280, 56, 1280, 1024}, 96}, above{{0, -1024, 1280, 1024}, 192};
    const Monitor right144{{1920, 0, 1280, 1024}, 144};
    struct Case { const char* name; Monitor monitor; PanelSide side; Area panel; };
    const Case cases[] = {
        {"primary when opened", {kPrimary, 96}, PanelSide::Start, {10, 10, 172, 146}},
        {"left monitor, right side", left, PanelSide::Right, {-180, 66, 172, 146}},
        {"left monitor, left side", left, PanelSide::Left, {-1272, 66, 172, 146}},
        {"monitor above at 192 DPI when opened", above, PanelSide::Start, {20, -1004, 344, 292}},
        {"monitor above at 192 DPI, right side", above, PanelSide::Right, {920, -1004, 344, 292}},
        {"right monitor at 144 DPI, left side", right144, PanelSide::Left, {1932, 15, 258, 219}},
        {"primary at 192 DPI, right side", {kPrimary, 192}, PanelSide::Right, {1560, 20, 344, 292}},
    };
    for (const Case& c : cases) EXPECT_EQ(PanelOnMonitor(c.monitor, c.side), c.panel) << c.name;
}

// The panel goes to the half of the monitor away from the pointer. On the left monitor the centre
// is column −640 and counts as the right half, so −641 puts the panel on the right and −640 puts
// it on the left. On the 200 % monitor, 3200 − 344 − 16 = 2840.
TEST(InfoPanel, JumpsAwayWithinTheMonitorUnderThePointer) {
    struct Case { const char* name; const ScreenLayout* layout; Point pointer; Area panel; };
    const Case cases[] = {
        {"left half of the left monitor", &kLeftOfPrimary, {-641, 300}, {-180, 66, 172, 146}},
        {"right half of the left monitor", &kLeftOfPrimary, {-640, 300}, {-1272, 66, 172, 146}},
        {"left half of the monitor above", &kAbovePrimary, {100, -1000}, {1100, -1014, 172, 146}},
        {"right half of the 200 % monitor", &kRightAt200, {3000, 30}, {1936, 20, 344, 292}},
        {"left half of the 200 % monitor", &kRightAt200, {2000, 30}, {2840, 20, 344, 292}},
    };
    for (const Case& c : cases) {
        const Monitor monitor = MonitorAt(c.layout->monitors, c.pointer);
        EXPECT_EQ(PanelOnMonitor(monitor, PanelSideAwayFrom(c.pointer, monitor)), c.panel) << c.name;
    }
}

// Boxes keep a side margin of 8 pixels at 144 DPI and 10 at 192 within the panel width, e.g. 258 −
// 8 = 250. The sizes are asserted first, so a missing line fails the test instead of being
// indexed. The last line's bottom, 264, must stay within the scaled panel height.
TEST(InfoPanel, TextsGrowWithTheDpi) {
    EXPECT_EQ(ColourReadoutBox(258, 144), (Rect{8, 45, 250, 63}));
    EXPECT_EQ(ColourReadoutBox(344, 192), (Rect{10, 60, 334, 84}));
    const auto idle = InstructionLines(OverlayState::Idle, 344, 192);
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_EQ(idle[0].box, (Rect{10, 104, 334, 152}));
    EXPECT_EQ(idle[1].box, (Rect{10, 172, 334, 196}));
    const auto selected = InstructionLines(OverlayState::Selected, 344, 192);
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[2].box, (Rect{10, 240, 334, 264}));
    EXPECT_LE(selected[2].box.bottom, ScaleToDpi(kPanelHeight, 192)) << "the last line fits the scaled panel";
}

}  // namespace
