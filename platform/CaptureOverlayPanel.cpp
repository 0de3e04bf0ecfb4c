#include "platform/CaptureOverlayPanel.h"
#include "platform/WideText.h"

#include <cstring>

#include "platform/ResourceIds.h"
#include "geometry/DisplayScale.h"
#include "overlay/InfoPanel.h"
#include "overlay/PanelPicture.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

namespace {

constexpr int kPictureWidth = 174;
constexpr int kPictureHeight = 147;
constexpr COLORREF kPlainPanel = RGB(68, 118, 225);
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL;

ScopedBitmapDC PlainPanel(HDC screen, int width = kPictureWidth, int height = kPictureHeight) {
    ScopedBitmapDC canvas = ScopedBitmapDC::Compatible(screen, width, height);
    ScopedBrush fill(CreateSolidBrush(kPlainPanel));
    const RECT all{0, 0, width, height};
    FillRect(canvas.get(), &all, fill.get());
    return canvas;
}

std::span<const std::uint8_t> StoredPicture(int resource) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
}

void DrawPanelText(HDC dc, const std::u16string& text, const Rect& box) {
    RECT r{box.left, box.top, box.right, box.bottom};
    DrawTextW(dc, Wide(text), -1, &r, kTextFormat);
}

}  // namespace

ScopedBitmapDC DecodePanelPicture(HDC screen, std::span<const std::uint8_t> file) {
    const auto layout = ParsePanelPicture(file);
    if (!layout) return PlainPanel(screen);
    BITMAPINFO info{};  // the stored header is not aligned; GDI gets an aligned copy
    std::memcpy(&info.bmiHeader, file.data() + layout->infoHeaderOffset, sizeof(BITMAPINFOHEADER));
    HBITMAP bitmap = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, file.data() + layout->pixelOffset, &info,
                                    DIB_RGB_COLORS);
    if (!bitmap) return PlainPanel(screen);
    return ScopedBitmapDC(screen, bitmap);
}

ScopedBitmapDC LoadPanelPicture(HDC screen, int dpi) {
    const int drawnFor = PanelPictureDpi(dpi);
    const int resource = drawnFor == 192 ? IDR_PANEL_PICTURE_200 : drawnFor == 144 ? IDR_PANEL_PICTURE_150
                                                                                  : IDR_PANEL_PICTURE;
    ScopedBitmapDC picture = DecodePanelPicture(screen, StoredPicture(resource));
    if (drawnFor >= dpi) return picture;
    // Larger than any stored picture: scaled smoothly from the largest, not by repeating pixels.
    const int width = ScaleToDpi(kPictureWidth, dpi), height = ScaleToDpi(kPictureHeight, dpi);
    ScopedBitmapDC scaled = ScopedBitmapDC::Compatible(screen, width, height);
    BITMAP source{};
    GetObjectW(picture.bitmap(), sizeof source, &source);
    SetStretchBltMode(scaled.get(), HALFTONE);
    SetBrushOrgEx(scaled.get(), 0, 0, nullptr);
    StretchBlt(scaled.get(), 0, 0, width, height, picture.get(), 0, 0, source.bmWidth, source.bmHeight, SRCCOPY);
    return scaled;
}

void PaintInfoPanel(HWND panel, HDC picture, HFONT font, OverlayState state, int dpi) {
    RECT client{};
    GetClientRect(panel, &client);
    const int w = client.right, h = client.bottom;
    POINT pointer{};
    GetCursorPos(&pointer);

    ScopedBitmapDC canvas;
    COLORREF colour;
    {
        ScopedWindowDC screen(nullptr);
        colour = GetPixel(screen.get(), pointer.x, pointer.y);  // the live screen: what the overlay shows
        canvas = ScopedBitmapDC::Compatible(screen.get(), w, h);
    }
    HDC dc = canvas.get();
    BitBlt(dc, 0, 0, w, h, picture, 0, 0, SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    {
        ScopedSelection selectedFont(dc, font);
        DrawPanelText(dc, ColourReadout(colour), ColourReadoutBox(w, dpi));
        for (const PanelLine& line : InstructionLines(state, w, dpi)) DrawPanelText(dc, line.text, line.box);
    }
    ScopedWindowDC panelDC(panel);
    BitBlt(panelDC.get(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
}
