#include "app/MainLayout.h"

#include "geometry/DisplayScale.h"

ControlRects DesignRects(int dpi) {
    ControlRects rects{};
    for (const ControlDesign& design : kMainWindowDesign) {
        const ControlRect& d = design.rect;
        rects[static_cast<int>(design.control)] = {ScaleToDpi(d.left, dpi), ScaleToDpi(d.top, dpi),
                                                   ScaleToDpi(d.width, dpi), ScaleToDpi(d.height, dpi)};
    }
    return rects;
}

ControlRects LayOutMainWindow(int W, int H, const ControlRects& current, int dpi) {
    auto scaled = [dpi](int value) { return ScaleToDpi(value, dpi); };
    ControlRects r = current;
    auto at = [&r](Control c) -> ControlRect& { return r[static_cast<int>(c)]; };

    ControlRect& preview = at(Control::图片框1);
    ControlRect& panel = at(Control::外形框1);
    preview = {0, 0, W, H - panel.height};
    panel.left = 0;
    panel.top = preview.height;
    panel.width = W;

    ControlRect& detect = at(Control::按钮_检测);
    detect.left = panel.width - detect.width - scaled(8);

    ControlRect& folder = at(Control::编辑框_保存地址);
    folder.width = W - folder.left - scaled(100);

    at(Control::单选框_保存为jpg).left = folder.left + folder.width + scaled(10);
    at(Control::单选框_保存为png).left = at(Control::单选框_保存为jpg).left;

    ControlRect& notice = at(Control::选择框_保存提示);
    notice.left = W - notice.width - scaled(5);
    notice.top = preview.height - notice.height - scaled(5);

    ControlRect& clear = at(Control::选择框_清空预览);
    clear.left = notice.left;
    clear.top = notice.top - clear.height - scaled(3);

    ControlRect& capture = at(Control::按钮_截图);
    capture.left = W - capture.width - scaled(5);
    capture.top = scaled(5);
    return r;
}
