/*
 * Checks the texts and boxes the overlay draws on a 1920x1080 monitor. It covers where the
 * coordinate box sits beside the pointer and the six lines it shows. It covers the colour readout
 * and the instruction lines per overlay state, with their boxes in the info panel. It checks how
 * text heights from a measuring callback grow those lines and the panel, and which side of its
 * monitor the panel takes. The language is a global setting: the English test switches back to
 * Chinese before it asserts, so every other test sees the Chinese strings.
 */
#include "overlay/CoordinateBox.h"
#include "overlay/InfoPanel.h"
#include "tests/overlay/PrintGeometry.h"
#include "geometry/DisplayScale.h"
#include "text/Language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CoordinateBox, OriginFlipsNearTheRightAndTopEdges) {
    struct Case { const char* name; Point mouse; Point origin; };
    // The cases give these thresholds. x up to 1850 puts the box 8 right of the pointer, and from
    // 1851 it goes 64 left. y up to 83 puts it 8 below, and from 84 it goes 80 above. So (1900,
    // 500) gives (1836, 420).
    const Case cases[] = {
        {"near the top-left corner", {5, 5}, {13, 13}},
        {"near the right edge", {1900, 500}, {1836, 420}},
        {"last x that stays right", {1850, 84}, {1858, 4}},
        {"first x that flips left", {1851, 84}, {1787, 4}},
        {"last y that stays below", {100, 83}, {108, 91}},
    };
    for (const Case& c : cases) EXPECT_EQ(CoordinateBoxOrigin(c.mouse, {{0, 0, 1920, 1080}, 96}), c.origin) << c.name;
}

TEST(CoordinateBox, LinesShowCornerSizeAndPointer) {
    struct Case { const char* name; Rect selection; Point mouse; std::u16string corner, size, pointer; };
    // Size counts pixels inclusively: {100, 100, 50, 40} normalizes to 50..100 by 40..100, so 51
    // wide and 61 tall. The expected strings for a four-digit width or x end without the closing
    // bracket, while a four-digit height of 1080 keeps it.
    const Case cases[] = {
        {"inverted selection is shown normalized", {100, 100, 50, 40}, {50, 40}, u"(50,40)", u"(51,61)", u"(50,40)"},
        {"negative corner", {-10, -5, 99, 49}, {0, 0}, u"(-10,-5)", u"(110,55)", u"(0,0)"},
        {"width 999 keeps the bracket", {0, 0, 998, 19}, {999, 5}, u"(0,0)", u"(999,20)", u"(999,5)"},
        {"width 1000 and x 1000 lose it", {10, 10, 1009, 29}, {1000, 5}, u"(10,10)", u"(1000,20", u"(1000,5"},
        {"tall selection keeps it", {0, 0, 9, 1079}, {5, 1079}, u"(0,0)", u"(10,1080)", u"(5,1079)"},
    };
    for (const Case& c : cases) {
        const auto lines = CoordinateBoxLines(c.selection, c.mouse);
        // Even lines are fixed captions and odd lines carry the values, so the box always has six
        // lines.
        EXPECT_EQ(lines[0], u"顶点位置") << c.name;
        EXPECT_EQ(lines[1], c.corner) << c.name;
        EXPECT_EQ(lines[2], u"矩形大小") << c.name;
        EXPECT_EQ(lines[3], c.size) << c.name;
        EXPECT_EQ(lines[4], u"光标坐标") << c.name;
        EXPECT_EQ(lines[5], c.pointer) << c.name;
    }
    // At 96 DPI the frame for origin (13,13) starts 3 pixels up and left of it and spans to (68,
    // 88).
    EXPECT_EQ(CoordinateBoxFrame({13, 13}, 96), (Rect{10, 10, 68, 88}));
}

TEST(InfoPanel, ColourReadoutRightAlignsEachComponent) {
    struct Case { const char* name; std::uint32_t colour; std::u16string text; };
    // Red sits in the low byte: 0x0040C807 gives red 0x07 = 7, green 0xC8 = 200 and blue 0x40 =
    // 64. Each value is right-aligned in three characters, and the all-ones value reads as 255 for
    // each.
    const Case cases[] = {
        {"RGB(7,200,64)", 0x0040C807u, u"·当前像素RGB(  7,200, 64)"},
        {"RGB(255,10,0)", 0x00000AFFu, u"·当前像素RGB(255, 10,  0)"},
        {"black", 0, u"·当前像素RGB(  0,  0,  0)"},
        {"unreadable pixel (CLR_INVALID)", 0xFFFFFFFFu, u"·当前像素RGB(255,255,255)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ColourReadout(c.colour), c.text) << c.name;
    // For a 172-wide panel the readout keeps a 5-pixel margin on each side (5..167) and occupies
    // rows 30..42.
    EXPECT_EQ(ColourReadoutBox(172), (Rect{5, 30, 167, 42}));
}

TEST(InfoPanel, InstructionLinesPerState) {
    struct Case { const char* name; OverlayState state; std::vector<PanelLine> lines; };
    // Lines start at y 52 with 10 pixels between them. The expected boxes are 24 tall for the
    // longer texts and 12 for the short ones. Adjusting shows exactly the Selected texts and
    // boxes.
    const Case cases[] = {
        {"idle", OverlayState::Idle,
         {{u"·按下鼠标左键不放选择截取范围", {5, 52, 167, 76}}, {u"·按'ESC'键或鼠标右键退出", {5, 86, 167, 98}}}},
        {"drawing", OverlayState::Drawing,
         {{u"·松开鼠标左键确定截取范围", {5, 52, 167, 64}}, {u"·按'ESC'键退出", {5, 74, 167, 86}}}},
        {"selected", OverlayState::Selected,
         {{u"·用鼠标左键调整截取范围的大小和位置", {5, 52, 167, 76}},
          {u"·截取范围内双击鼠标左键保存图像，结束操作", {5, 86, 167, 110}},
          {u"·点击鼠标右键重新选择", {5, 120, 167, 132}}}},
        {"adjusting shows the selected texts", OverlayState::Adjusting,
         {{u"·用鼠标左键调整截取范围的大小和位置", {5, 52, 167, 76}},
          {u"·截取范围内双击鼠标左键保存图像，结束操作", {5, 86, 167, 110}},
          {u"·点击鼠标右键重新选择", {5, 120, 167, 132}}}},
    };
    for (const Case& c : cases) {
        const auto lines = InstructionLines(c.state, 172);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i].text) << c.name << " line " << i;
            EXPECT_EQ(lines[i].box, c.lines[i].box) << c.name << " line " << i;
        }
    }
}

// Measured texts: each line as tall as its text needs, never less than the design gave it, and
// the panel as tall as the fullest state needs.
TEST(InfoPanel, LinesAndPanelGrowWithTheirMeasuredTexts) {
    struct Case { const char* name; int dpi; std::int32_t lineHeight; std::vector<Rect> selected; std::int32_t panel; };
    const Case cases[] = {
        {"texts that fit the design", 96, 12, {{5, 52, 167, 76}, {5, 86, 167, 110}, {5, 120, 167, 132}}, 146},
        {"three lines each", 96, 36, {{5, 52, 167, 88}, {5, 98, 167, 134}, {5, 144, 167, 180}}, 194},
        {"three lines each at 200 %", 192, 72, {{10, 104, 334, 176}, {10, 196, 334, 268}, {10, 288, 334, 360}}, 388},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> widths;
        // The measuring callback records each width it is asked about and answers a fixed height,
        // so the test controls the measurement.
        const TextHeight height = [&](std::u16string_view, std::int32_t width) {
            widths.push_back(width);
            return c.lineHeight;
        };
        const std::int32_t panelWidth = ScaleToDpi(kPanelWidth, c.dpi);
        const auto lines = InstructionLines(OverlayState::Selected, panelWidth, c.dpi, height);
        ASSERT_EQ(lines.size(), c.selected.size()) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].box, c.selected[i]) << c.name << " line " << i;
        // The text must be measured in the box width, which is the panel width less a scaled
        // 5-pixel margin on each side; at 192 DPI that is 344 - 20 = 324.
        EXPECT_EQ(widths.front(), panelWidth - 2 * ScaleToDpi(5, c.dpi)) << "measured in the width the line is drawn in";
        EXPECT_EQ(PanelHeight(panelWidth, c.dpi, height), c.panel) << c.name;
        // PanelOnMonitor takes the height it is given rather than the design height.
        EXPECT_EQ(PanelOnMonitor({{0, 0, 1920, 1080}, c.dpi}, PanelSide::Start, c.panel).height, c.panel) << c.name;
    }
    EXPECT_EQ(PanelHeight(172), 146) << "without a measure, the design";
}

TEST(InfoPanel, EnglishTexts) {
    // Everything is gathered while English is active and the language is restored before any
    // assertion. That way an ASSERT that returns early cannot leave later tests in English.
    UseLanguage(Language::English);
    const std::u16string readout = ColourReadout(0x0040C807u);
    const auto idle = InstructionLines(OverlayState::Idle, 172);
    const auto box = CoordinateBoxLines({0, 0, 9, 19}, {5, 5});
    UseLanguage(Language::Chinese);
    EXPECT_EQ(readout, u"·Pixel RGB(  7,200, 64)");
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_EQ(idle[0].text, u"·Hold the left button and drag to select a region");
    EXPECT_EQ(idle[1].text, u"·Press 'ESC' or right-click to quit");
    EXPECT_EQ(box[0], u"Corner");
    EXPECT_EQ(box[2], u"Size");
    EXPECT_EQ(box[4], u"Pointer");
}

TEST(InfoPanel, JumpsToTheFarSideOfItsMonitor) {
    struct Case { const char* name; std::int32_t pointerX, screenWidth, left; };
    // The panel goes to the half away from the pointer. A pointer below half the width (960 of
    // 1920, 960.5 of 1921) puts its left at width - 180, that is 1740 or 1741. Otherwise it sits
    // at x 8, while an explicit Start side puts it at x 10.
    const Case cases[] = {
        {"left half", 100, 1920, 1740},
        {"last column of the left half", 959, 1920, 1740},
        {"first column of the right half", 960, 1920, 8},
        {"odd width: 960 is below 960.5", 960, 1921, 1741},
        {"odd width: 961 is not", 961, 1921, 8},
    };
    for (const Case& c : cases) {
        const Monitor monitor{{0, 0, c.screenWidth, 1080}, 96};
        const Area panel = PanelOnMonitor(monitor, PanelSideAwayFrom({c.pointerX, 50}, monitor));
        EXPECT_EQ(panel, (Area{c.left, 10, 172, 146})) << c.name;
    }
    EXPECT_EQ(PanelOnMonitor({{0, 0, 1920, 1080}, 96}, PanelSide::Start), (Area{10, 10, 172, 146}));
}

}  // namespace
