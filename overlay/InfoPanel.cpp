#include "overlay/InfoPanel.h"
#include "text/ProgramText.h"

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

Rect ColourReadoutBox(std::int32_t panelWidth) { return {5, 30, panelWidth - 5, 42}; }

std::vector<PanelLine> InstructionLines(OverlayState state, std::int32_t panelWidth) {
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
    std::int32_t bottom = ColourReadoutBox(panelWidth).bottom;
    for (const Instruction& instruction : *instructions) {
        const Rect box{5, bottom + 10, panelWidth - 5, bottom + 10 + instruction.height};
        lines.push_back({instruction.text, box});
        bottom = box.bottom;
    }
    return lines;
}

std::int32_t PanelLeftEdge(std::int32_t pointerX, std::int32_t screenWidth, std::int32_t panelWidth) {
    // pointerX < screenWidth / 2 taken as real numbers, without the division.
    if (2 * std::int64_t{pointerX} < screenWidth) return screenWidth - panelWidth - 8;
    return 8;
}
