#pragma once
#include <array>
#include <string_view>

#include "geometry/Geometry.h"

// The controls of the main window, their parents, design geometry and texts.
enum class Control {
    图片框1,
    按钮_截图,
    选择框_清空预览,
    选择框_保存提示,
    外形框1,
    透明标签1,
    编辑框_保存地址,
    单选框_保存为jpg,
    单选框_保存为png,
    按钮_检测,
};
inline constexpr int kControlCount = 10;

enum class ControlKind { PictureBox, Button, CheckBox, ShapeBox, TransparentLabel, EditBox, RadioButton };

// A control's area, relative to its parent's client area.
using ControlRect = Area;

struct ControlDesign {
    Control control;
    ControlKind kind;
    bool parentIsWindow;  // otherwise the parent is given by `parent`
    Control parent;
    ControlRect rect;     // relative to the parent's client area
    std::u16string_view text;
    int id;               // dialog control id, stable for tools that find the controls
};

// Parents come before their children, so the table can be created in order.
inline constexpr std::array<ControlDesign, kControlCount> kMainWindowDesign{{
    {Control::图片框1, ControlKind::PictureBox, true, Control::图片框1, {0, 2, 463, 254}, u"", 1001},
    {Control::按钮_截图, ControlKind::Button, false, Control::图片框1, {424, 14, 32, 24}, u"截图", 1002},
    {Control::选择框_清空预览, ControlKind::CheckBox, false, Control::图片框1, {376, 192, 72, 16}, u"清空预览", 1003},
    {Control::选择框_保存提示, ControlKind::CheckBox, false, Control::图片框1, {376, 214, 72, 16}, u"保存提示", 1004},
    {Control::外形框1, ControlKind::ShapeBox, true, Control::外形框1, {8, 278, 488, 40}, u"", 1005},
    {Control::透明标签1, ControlKind::TransparentLabel, false, Control::外形框1, {8, 12, 56, 16}, u"保存目录:", 1006},
    {Control::编辑框_保存地址, ControlKind::EditBox, false, Control::外形框1, {64, 9, 296, 22}, u"", 1007},
    {Control::单选框_保存为jpg, ControlKind::RadioButton, false, Control::外形框1, {376, 4, 40, 15}, u"jpg", 1008},
    {Control::单选框_保存为png, ControlKind::RadioButton, false, Control::外形框1, {376, 21, 40, 15}, u"png", 1009},
    {Control::按钮_检测, ControlKind::Button, false, Control::外形框1, {448, 8, 32, 24}, u"检测", 1010},
}};

inline constexpr const ControlDesign& DesignOf(Control control) {
    return kMainWindowDesign[static_cast<int>(control)];
}

inline constexpr std::u16string_view kMainWindowDesignCaption = u"映匣";
inline constexpr std::u16string_view kMainWindowCaption = u"映匣 V 1.0";
inline constexpr int kMainWindowWidth = 500;
inline constexpr int kMainWindowHeight = 350;
