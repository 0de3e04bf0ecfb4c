/*
 * Computes the main window's control rectangles. DesignRects scales the design to the DPI,
 * NeededTextWidths measures each text through the caller's function, and FitToTexts widens
 * controls whose text needs it. LayOutMainWindow then places everything for the client size,
 * keeping the widths it is given and shifting the folder box by how much its neighbours grew.
 */
#include "app/MainLayout.h"

#include <algorithm>

#include "geometry/DisplayScale.h"
#include "text/UiText.h"

// Indexing by the Control value works because the design table lists controls in the enum's order.
ControlRects DesignRects(int dpi) {
    ControlRects rects{};
    for (const ControlDesign& design : kMainWindowDesign) {
        const Area& d = design.rect;
        rects[static_cast<int>(design.control)] = {ScaleToDpi(d.left, dpi), ScaleToDpi(d.top, dpi),
                                                   ScaleToDpi(d.width, dpi), ScaleToDpi(d.height, dpi)};
    }
    return rects;
}

TextWidths NeededTextWidths(const std::function<int(Control, std::u16string_view)>& widthFor) {
    TextWidths needed{};
    for (const ControlDesign& design : kMainWindowDesign)
        if (design.text) needed[static_cast<int>(design.control)] = widthFor(design.control, UiText(*design.text));
    int& detection = needed[static_cast<int>(Control::DetectionButton)];
    // The button is measured for both its detect and stop texts and keeps the wider, so switching
    // text never needs a relayout.
    detection = std::max(detection, widthFor(Control::DetectionButton, UiText(TextId::StopButton)));
    return needed;
}

ControlRects FitToTexts(const ControlRects& rects, const TextWidths& needed, int dpi) {
    ControlRects r = rects;
    for (const ControlDesign& design : kMainWindowDesign) {
        if (!design.text) continue;
        const int at = static_cast<int>(design.control);
        // A text narrower than its design leaves the scaled design width, so controls only ever
        // grow.
        r[at].width = std::max(ScaleToDpi(design.rect.width, dpi), needed[at]);
    }
    // Each stacked pair is given one width so the two stay aligned. The layout reads only
    // JpgOption's growth for that reason.
    for (const auto& [one, other] : {std::pair{Control::ClearPreviewCheck, Control::SaveNoticeCheck},
                                    std::pair{Control::JpgOption, Control::PngOption}}) {
        const int width = std::max(r[static_cast<int>(one)].width, r[static_cast<int>(other)].width);
        r[static_cast<int>(one)].width = r[static_cast<int>(other)].width = width;
    }
    return r;
}

ControlRects LayOutMainWindow(int W, int H, const ControlRects& current, int dpi) {
    auto scaled = [dpi](int value) { return ScaleToDpi(value, dpi); };
    ControlRects r = current;
    auto at = [&r](Control c) -> Area& { return r[static_cast<int>(c)]; };

    Area& preview = at(Control::Preview);
    Area& panel = at(Control::FolderPanel);
    // The preview takes everything above the panel, and the panel keeps its own height.
    preview = {0, 0, W, H - panel.height};
    panel.left = 0;
    panel.top = preview.height;
    panel.width = W;

    Area& detect = at(Control::DetectionButton);
    detect.left = panel.width - detect.width - scaled(8);

    // Texts longer than the design's: a wider label moves the folder box right, wider options
    // and a wider button take their room from it.
    const auto grown = [&](Control c) { return at(c).width - scaled(DesignOf(c).rect.width); };
    Area& folder = at(Control::FolderBox);
    folder.left = scaled(DesignOf(Control::FolderBox).rect.left) + grown(Control::FolderLabel);
    // With W = 500 and nothing grown, the folder box is 500 − 64 − 100 = 336 wide.
    folder.width = W - folder.left - scaled(100) - grown(Control::JpgOption) - grown(Control::DetectionButton);

    at(Control::JpgOption).left = folder.left + folder.width + scaled(10);
    at(Control::PngOption).left = at(Control::JpgOption).left;

    Area& notice = at(Control::SaveNoticeCheck);
    // The two check boxes sit in the preview's bottom-right corner, 5 px from its edges, with the
    // clear box 3 px above the notice box.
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
