#pragma once
#include <array>
#include <optional>

#include "text/UiText.h"

#include "app/MainWindowView.h"
#include "geometry/Geometry.h"

// The main window's design: each control's kind, parent, geometry at 96 DPI, text and id. A control
// with a text may grow to hold it in the language in use (app/MainLayout.h).
enum class ControlKind { PictureBox, Button, CheckBox, ShapeBox, TransparentLabel, EditBox, RadioButton };

struct ControlDesign {
    Control control;
    ControlKind kind;
    bool parentIsWindow;  // otherwise the parent is given by `parent`
    Control parent;
    Area rect;            // relative to the parent's client area
    std::optional<TextId> text;  // none for the preview, the panel and the folder box
    int id;               // dialog control id, stable for tools that find the controls
};

// Parents come before their children, so the table can be created in order.
inline constexpr std::array<ControlDesign, kControlCount> kMainWindowDesign{{
    {Control::Preview, ControlKind::PictureBox, true, Control::Preview, {0, 2, 463, 254}, std::nullopt, 1001},
    {Control::CaptureButton, ControlKind::Button, false, Control::Preview, {424, 14, 32, 24}, TextId::CaptureButton, 1002},
    {Control::ClearPreviewCheck, ControlKind::CheckBox, false, Control::Preview, {376, 192, 72, 16}, TextId::ClearPreviewCheck, 1003},
    {Control::SaveNoticeCheck, ControlKind::CheckBox, false, Control::Preview, {376, 214, 72, 16}, TextId::SaveNoticeCheck, 1004},
    {Control::FolderPanel, ControlKind::ShapeBox, true, Control::FolderPanel, {8, 278, 488, 40}, std::nullopt, 1005},
    {Control::FolderLabel, ControlKind::TransparentLabel, false, Control::FolderPanel, {8, 12, 56, 16}, TextId::FolderLabel, 1006},
    {Control::FolderBox, ControlKind::EditBox, false, Control::FolderPanel, {64, 9, 296, 22}, std::nullopt, 1007},
    {Control::JpgOption, ControlKind::RadioButton, false, Control::FolderPanel, {376, 4, 40, 15}, TextId::JpgOption, 1008},
    {Control::PngOption, ControlKind::RadioButton, false, Control::FolderPanel, {376, 21, 40, 15}, TextId::PngOption, 1009},
    {Control::DetectionButton, ControlKind::Button, false, Control::FolderPanel, {448, 8, 32, 24}, TextId::DetectButton, 1010},
}};

inline constexpr const ControlDesign& DesignOf(Control control) {
    return kMainWindowDesign[static_cast<int>(control)];
}

inline constexpr int kMainWindowWidth = 500;
inline constexpr int kMainWindowHeight = 350;
