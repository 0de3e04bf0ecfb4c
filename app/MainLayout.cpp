#include "app/MainLayout.h"

#include "geometry/DisplayScale.h"

ControlRects DesignRects(int dpi) {
    ControlRects rects{};
    for (const ControlDesign& design : kMainWindowDesign) {
        const Area& d = design.rect;
        rects[static_cast<int>(design.control)] = {ScaleToDpi(d.left, dpi), ScaleToDpi(d.top, dpi),
                                                   ScaleToDpi(d.width, dpi), ScaleToDpi(d.height, dpi)};
    }
    return rects;
}

ControlRects LayOutMainWindow(int W, int H, const ControlRects& current, int dpi) {
    auto scaled = [dpi](int value) { return ScaleToDpi(value, dpi); };
    ControlRects r = current;
    auto at = [&r](Control c) -> Area& { return r[static_cast<int>(c)]; };

    Area& preview = at(Control::Preview);
    Area& panel = at(Control::FolderPanel);
    preview = {0, 0, W, H - panel.height};
    panel.left = 0;
    panel.top = preview.height;
    panel.width = W;

    Area& detect = at(Control::DetectionButton);
    detect.left = panel.width - detect.width - scaled(8);

    Area& folder = at(Control::FolderBox);
    folder.width = W - folder.left - scaled(100);

    at(Control::JpgOption).left = folder.left + folder.width + scaled(10);
    at(Control::PngOption).left = at(Control::JpgOption).left;

    Area& notice = at(Control::SaveNoticeCheck);
    notice.left = W - notice.width - scaled(5);
    notice.top = preview.height - notice.height - scaled(5);

    Area& clear = at(Control::ClearPreviewCheck);
    clear.left = notice.left;
    clear.top = notice.top - clear.height - scaled(3);

    Area& capture = at(Control::CaptureButton);
    capture.left = W - capture.width - scaled(5);
    capture.top = scaled(5);
    return r;
}
