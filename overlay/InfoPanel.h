#pragma once
#include "geometry/Geometry.h"
#include "overlay/ScreenLayout.h"
#include "overlay/SelectionState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The info panel's texts and their places. Rectangles are in the panel's client coordinates
// with right and bottom excluded, as DrawText takes them. Sizes are at 96 DPI; the panel and
// its texts grow with the DPI of the monitor it is on, and downwards with texts that need more
// lines than the design gave them (English ones).

constexpr int kPanelTop = 10;
constexpr int kPanelInitialLeft = 10;
constexpr int kPanelWidth = 172;
constexpr int kPanelHeight = 146;

// The colour of the pixel under the pointer, each component right-aligned in three characters.
std::u16string ColourReadout(std::uint32_t colour);
Rect ColourReadoutBox(std::int32_t panelWidth, int dpi = 96);

struct PanelLine {
    std::u16string text;
    Rect box;
};

// How tall a text is when wrapped at its spaces into a width, in the panel's font at its DPI:
// the platform measures it.
using TextHeight = std::function<std::int32_t(std::u16string_view text, std::int32_t width)>;

// The instructions for the current state, each below the previous one, each as tall as the
// design made it (one or two lines of the 12-pixel font) or as its measured text needs, if more.
// Without a measure, the design's heights.
std::vector<PanelLine> InstructionLines(OverlayState state, std::int32_t panelWidth, int dpi = 96,
                                        const TextHeight& height = nullptr);

// The panel's height: the design's at the DPI, or more where the instructions of any state need
// it, so that the panel keeps one size while the state changes.
std::int32_t PanelHeight(std::int32_t panelWidth, int dpi = 96, const TextHeight& height = nullptr);

// Where on its monitor the panel sits: 10 pixels from the left edge when the overlay opens,
// afterwards 8 pixels from the edge it jumped to; always 10 pixels below the monitor's top.
enum class PanelSide { Start, Left, Right };

// The panel's place, in screen coordinates, on a monitor at that monitor's DPI; as high as
// `height` (PanelHeight), or the design's height when it is 0.
Area PanelOnMonitor(const Monitor& monitor, PanelSide side, std::int32_t height = 0);

// The side the panel jumps to when the pointer reaches it: the far half of the pointer's monitor.
PanelSide PanelSideAwayFrom(Point pointer, const Monitor& monitor);
