/*
 * Computes the info panel's texts and rectangles for each overlay state and where the panel sits
 * on a monitor. InstructionLines stacks a state's instructions under the colour readout and uses
 * the platform's measure to grow a line whose text needs more room. PanelHeight takes the tallest
 * state's stack, so the panel never resizes while the state changes. PanelOnMonitor and
 * PanelSideAwayFrom place the panel and choose the side it jumps to.
 */
#include "overlay/InfoPanel.h"
#include "text/ProgramText.h"
#include "text/UiText.h"

#include <algorithm>

#include "geometry/DisplayScale.h"

namespace {

// The decimal text right-aligned in three characters (always three: a byte is at most 255).
std::u16string Padded(unsigned value) {
    // Two spaces in front, then the last three characters: 7 gives "  7" and 255 gives "255".
    const std::u16string text = u"  " + TextFromAscii(std::to_string(value));
    return text.substr(text.size() - 3);
}

struct Instruction {
    TextId text;
    int height;  // at 96 DPI: 24 for a line that wraps once, 12 for one text line
};

// The lists are built once and returned by reference.
const std::vector<Instruction>& InstructionsFor(OverlayState state) {
    static const std::vector<Instruction> selected = {
        {TextId::PanelAdjust, 24},
        {TextId::PanelSave, 24},
        {TextId::PanelSelectAgain, 12},
    };
    static const std::vector<Instruction> drawing = {
        {TextId::PanelRelease, 12},
        {TextId::PanelEscape, 12},
    };
    static const std::vector<Instruction> idle = {
        {TextId::PanelStart, 24},
        {TextId::PanelEscapeOrRightClick, 12},
    };
    // Adjusting shows the same instructions as Selected; every state not named here gets the idle
    // ones.
    if (state == OverlayState::Selected || state == OverlayState::Adjusting) return selected;
    if (state == OverlayState::Drawing) return drawing;
    return idle;
}

// Below the last instruction of the fullest state, as the design leaves it: 146 - 132.
constexpr int kBottomMargin = 14;

}  // namespace

std::u16string ColourReadout(std::uint32_t colour) {
    // The low byte is red, the next green, the third blue.
    const unsigned red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    return UiText(TextId::ColourReadout, {Padded(red), Padded(green), Padded(blue)});
}

Rect ColourReadoutBox(std::int32_t panelWidth, int dpi) {
    const std::int32_t margin = ScaleToDpi(5, dpi);
    // Inset 5 from both sides, 30 to 42 from the top: one 12-pixel line.
    return {margin, ScaleToDpi(30, dpi), panelWidth - margin, ScaleToDpi(42, dpi)};
}

std::vector<PanelLine> InstructionLines(OverlayState state, std::int32_t panelWidth, int dpi, const TextHeight& height) {
    std::vector<PanelLine> lines;
    const std::int32_t margin = ScaleToDpi(5, dpi), gap = ScaleToDpi(10, dpi);
    // Each instruction starts one gap below the previous box, the first one below the readout box.
    // For Selected at 96 DPI with no measure, the boxes are 52..76, 86..110 and 120..132.
    std::int32_t bottom = ColourReadoutBox(panelWidth, dpi).bottom;
    for (const Instruction& instruction : InstructionsFor(state)) {
        const std::u16string_view text = UiText(instruction.text);
        std::int32_t tall = ScaleToDpi(instruction.height, dpi);
        // A measured height can only raise the design's height, never lower it. It is measured at
        // the width left between the two margins.
        if (height) tall = std::max(tall, height(text, panelWidth - 2 * margin));
        const Rect box{margin, bottom + gap, panelWidth - margin, bottom + gap + tall};
        lines.push_back({std::u16string(text), box});
        bottom = box.bottom;
    }
    return lines;
}

std::int32_t PanelHeight(std::int32_t panelWidth, int dpi, const TextHeight& height) {
    std::int32_t panel = ScaleToDpi(kPanelHeight, dpi);
    // Adjusting uses Selected's list, so these three states cover every list. With the design
    // heights, Selected's 132 plus the margin of 14 gives exactly kPanelHeight, 146.
    for (const OverlayState state : {OverlayState::Idle, OverlayState::Drawing, OverlayState::Selected})
        panel = std::max(panel, InstructionLines(state, panelWidth, dpi, height).back().box.bottom +
                                    ScaleToDpi(kBottomMargin, dpi));
    return panel;
}

Area PanelOnMonitor(const Monitor& monitor, PanelSide side, std::int32_t panelHeight) {
    const int dpi = monitor.dpi;
    const std::int32_t width = ScaleToDpi(kPanelWidth, dpi);
    // A height of 0 or below means the design's height at the monitor's DPI.
    const std::int32_t height = panelHeight > 0 ? panelHeight : ScaleToDpi(kPanelHeight, dpi);
    std::int32_t left = monitor.area.left + ScaleToDpi(kPanelInitialLeft, dpi);
    if (side == PanelSide::Left) left = monitor.area.left + ScaleToDpi(8, dpi);
    // On a 1920-wide monitor at 96 DPI, the right side puts the panel at left + 1920 - 172 - 8 =
    // 1740.
    if (side == PanelSide::Right) left = monitor.area.left + monitor.area.width - width - ScaleToDpi(8, dpi);
    return {left, monitor.area.top + ScaleToDpi(kPanelTop, dpi), width, height};
}

PanelSide PanelSideAwayFrom(Point pointer, const Monitor& monitor) {
    // The pointer left of the monitor's middle, taken as real numbers, without the division.
    const std::int64_t fromLeft = std::int64_t{pointer.x} - monitor.area.left;
    // On a 1920-wide monitor, a pointer 959 from the left edge gives 1918 < 1920, so the panel
    // goes right; at 960 it goes left. The math is in 64 bits so doubling cannot overflow.
    return 2 * fromLeft < monitor.area.width ? PanelSide::Right : PanelSide::Left;
}
