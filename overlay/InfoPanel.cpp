#include "overlay/InfoPanel.h"
#include "text/ProgramText.h"

#include "geometry/DisplayScale.h"

namespace {

// The decimal text right-aligned in three characters (always three: a byte is at most 255).
std::u16string Padded(unsigned value) {
    const std::u16string text = u"  " + TextFromAscii(std::to_string(value));
    return text.substr(text.size() - 3);
}

struct Instruction {
    const char16_t* text;
    int height;  // 24 for a line that wraps once, 12 for one text line
};

}  // namespace

std::u16string ColourReadout(std::uint32_t colour) {
    const unsigned red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    return u"·当前像素RGB(" + Padded(red) + u"," + Padded(green) + u"," + Padded(blue) + u")";
}

Rect ColourReadoutBox(std::int32_t panelWidth, int dpi) {
    const std::int32_t margin = ScaleToDpi(5, dpi);
    return {margin, ScaleToDpi(30, dpi), panelWidth - margin, ScaleToDpi(42, dpi)};
}

std::vector<PanelLine> InstructionLines(OverlayState state, std::int32_t panelWidth, int dpi) {
    static const std::vector<Instruction> selected = {
        {u"·用鼠标左键调整截取范围的大小和位置", 24},
        {u"·截取范围内双击鼠标左键保存图像，结束操作", 24},
        {u"·点击鼠标右键重新选择", 12},
    };
    static const std::vector<Instruction> drawing = {
        {u"·松开鼠标左键确定截取范围", 12},
        {u"·按'ESC'键退出", 12},
    };
    static const std::vector<Instruction> idle = {
        {u"·按下鼠标左键不放选择截取范围", 24},
        {u"·按'ESC'键或鼠标右键退出", 12},
    };
    const std::vector<Instruction>* instructions = &idle;
    if (state == OverlayState::Selected || state == OverlayState::Adjusting) {
        instructions = &selected;
    } else if (state == OverlayState::Drawing) {
        instructions = &drawing;
    }

    std::vector<PanelLine> lines;
    const std::int32_t margin = ScaleToDpi(5, dpi), gap = ScaleToDpi(10, dpi);
    std::int32_t bottom = ColourReadoutBox(panelWidth, dpi).bottom;
    for (const Instruction& instruction : *instructions) {
        const Rect box{margin, bottom + gap, panelWidth - margin, bottom + gap + ScaleToDpi(instruction.height, dpi)};
        lines.push_back({instruction.text, box});
        bottom = box.bottom;
    }
    return lines;
}

Area PanelOnMonitor(const Monitor& monitor, PanelSide side) {
    const int dpi = monitor.dpi;
    const std::int32_t width = ScaleToDpi(kPanelWidth, dpi), height = ScaleToDpi(kPanelHeight, dpi);
    std::int32_t left = monitor.area.left + ScaleToDpi(kPanelInitialLeft, dpi);
    if (side == PanelSide::Left) left = monitor.area.left + ScaleToDpi(8, dpi);
    if (side == PanelSide::Right) left = monitor.area.left + monitor.area.width - width - ScaleToDpi(8, dpi);
    return {left, monitor.area.top + ScaleToDpi(kPanelTop, dpi), width, height};
}

PanelSide PanelSideAwayFrom(Point pointer, const Monitor& monitor) {
    // The pointer left of the monitor's middle, taken as real numbers, without the division.
    const std::int64_t fromLeft = std::int64_t{pointer.x} - monitor.area.left;
    return 2 * fromLeft < monitor.area.width ? PanelSide::Right : PanelSide::Left;
}
