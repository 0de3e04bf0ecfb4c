#pragma once
#include <array>
#include <functional>
#include <string_view>

#include "app/MainWindowDesign.h"

// Geometry of every control, indexed by Control.
using ControlRects = std::array<Area, kControlCount>;

// The design geometry is in pixels at 96 DPI; at another DPI every value grows by DPI / 96.
ControlRects DesignRects(int dpi = 96);

// The width each control needs for its text in the language in use, as the window measures it
// in the control's font; 0 for a control without a text. The detection button holds either of
// its texts.
using TextWidths = std::array<int, kControlCount>;
TextWidths NeededTextWidths(const std::function<int(Control, std::u16string_view)>& widthFor);

// Each control with a text as wide as its design at the DPI, or wider where its text needs it;
// the two check boxes, and the two options, as wide as the wider of them. Chinese texts fit the
// design, so their window looks as it always did.
ControlRects FitToTexts(const ControlRects& rects, const TextWidths& needed, int dpi = 96);

// Lays the controls out for a client area of W × H, from their current geometry:
// integer arithmetic, no minimum and no clamp (a tiny window gives zero or negative sizes).
// The layout's margins are at 96 DPI and grow with the window's DPI like the design. The folder
// box starts after its label and leaves room for the options and the detection button, however
// wide their texts made them.
ControlRects LayOutMainWindow(int clientWidth, int clientHeight, const ControlRects& current, int dpi = 96);
