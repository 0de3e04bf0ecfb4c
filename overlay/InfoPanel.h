#pragma once
#include "geometry/Geometry.h"
#include "overlay/ScreenLayout.h"
#include "overlay/SelectionState.h"

#include <cstdint>
#include <string>
#include <vector>

// The info panel's texts and their places. Rectangles are in the panel's client coordinates
// with right and bottom excluded, as DrawText takes them. Sizes are at 96 DPI; the panel and
// its texts grow with the DPI of the monitor it is on.

constexpr int kPanelTop = 10;
constexpr int kPanelInitialLeft = 10;
constexpr int kPanelWidth = 172;
constexpr int kPanelHeight = 146;

// "·当前像素RGB(R,G,B)" with each component right-aligned in three characters.
std::u16string ColourReadout(std::uint32_t colour);
Rect ColourReadoutBox(std::int32_t panelWidth, int dpi = 96);

struct PanelLine {
    std::u16string text;
    Rect box;
};

// The instructions for the current state, each below the previous one.
std::vector<PanelLine> InstructionLines(OverlayState state, std::int32_t panelWidth, int dpi = 96);

// Where on its monitor the panel sits: 10 pixels from the left edge when the overlay opens,
// afterwards 8 pixels from the edge it jumped to; always 10 pixels below the monitor's top.
enum class PanelSide { Start, Left, Right };

// The panel's place, in screen coordinates, on a monitor at that monitor's DPI.
Area PanelOnMonitor(const Monitor& monitor, PanelSide side);

// The side the panel jumps to when the pointer reaches it: the far half of the pointer's monitor.
PanelSide PanelSideAwayFrom(Point pointer, const Monitor& monitor);
