#pragma once
#include "overlay/Geometry.h"
#include "overlay/SelectionState.h"

#include <cstdint>
#include <string>
#include <vector>

// The info panel's texts and their places. Rectangles are in the panel's client coordinates
// with right and bottom excluded, as DrawText takes them.

constexpr int kPanelTop = 10;
constexpr int kPanelInitialLeft = 10;
constexpr int kPanelWidth = 172;
constexpr int kPanelHeight = 146;

// "·当前像素RGB(R,G,B)" with each component right-aligned in three characters.
std::u16string ColourReadout(std::uint32_t colour);
Rect ColourReadoutBox(std::int32_t panelWidth);

struct PanelLine {
    std::u16string text;
    Rect box;
};

// The instructions for the current state, each below the previous one.
std::vector<PanelLine> InstructionLines(OverlayState state, std::int32_t panelWidth);

// The panel's new left edge when the pointer reaches it: the far side of the screen.
std::int32_t PanelLeftEdge(std::int32_t pointerX, std::int32_t screenWidth, std::int32_t panelWidth);
