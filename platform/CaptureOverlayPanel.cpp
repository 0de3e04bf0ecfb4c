/*
 * Builds the info panel's background from BMP pictures stored in the program, chosen by display
 * scale and language, and paints the panel on top of it. DecodePanelPicture turns stored bytes
 * into a bitmap and falls back to a plain blue fill. LoadPanelPicture picks the resource and
 * scales it above the largest stored scale. Both of its paths end in TallerPanelPicture, which
 * fits the panel's height. PaintInfoPanel draws the picture, the colour readout and the state's
 * instructions off-screen, measuring wrapped text through PanelTextHeight, and mirrors what it
 * drew into the panel's window text.
 */
#include "platform/CaptureOverlayPanel.h"
#include "platform/WideText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ResourceIds.h"
#include "geometry/DisplayScale.h"
#include "overlay/InfoPanel.h"
#include "overlay/PanelPicture.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

namespace {

// The picture's size at 96 DPI: the plain fill's default size, and the base that is scaled for
// DPIs above the largest stored picture.
constexpr int kPictureWidth = 174;
constexpr int kPictureHeight = 147;
constexpr COLORREF kPlainPanel = RGB(68, 118, 225);
// Drawing and measuring share these flags, so the heights PanelTextHeight reports match the text
// DrawPanelText wraps.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL;

ScopedBitmapDC PlainPanel(HDC screen, int width = kPictureWidth, int height = kPictureHeight) {
    ScopedBitmapDC canvas = ScopedBitmapDC::Compatible(screen, width, height);
    ScopedBrush fill(CreateSolidBrush(kPlainPanel));
    const RECT all{0, 0, width, height};
    FillRect(canvas.get(), &all, fill.get());
    return canvas;
}

// Looks up an RCDATA resource of this module and returns a view of its bytes. Any failed step
// gives an empty span.
std::span<const std::uint8_t> StoredPicture(int resource) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
}

// The header band and the bottom border of the picture at 96 DPI (assets/draw_assets.py).
constexpr int kHeaderRows = 25;
constexpr int kBorderRows = 1;

}  // namespace

ScopedBitmapDC TallerPanelPicture(HDC screen, ScopedBitmapDC picture, int dpi, int height) {
    BITMAP size{};
    GetObjectW(picture.bitmap(), sizeof size, &size);
    // A picture already tall enough is passed back unchanged.
    if (height <= size.bmHeight) return picture;
    const int width = size.bmWidth, header = ScaleToDpi(kHeaderRows, dpi);
    // The border keeps at least one row, so rounding at low scales cannot remove it.
    const int border = std::max(1, ScaleToDpi(kBorderRows, dpi));
    ScopedBitmapDC taller = ScopedBitmapDC::Compatible(screen, width, height);
    BitBlt(taller.get(), 0, 0, width, header, picture.get(), 0, 0, SRCCOPY);
    SetStretchBltMode(taller.get(), HALFTONE);
    // With HALFTONE, the brush origin must be reset after setting the mode, or the stretch's
    // dithering can be misaligned.
    SetBrushOrgEx(taller.get(), 0, 0, nullptr);
    // The rows between header and border are stretched into the rows left between them. At 96 DPI,
    // a 147-row picture stretched to 200 rows keeps 25 header rows and 1 border row, and its 121
    // body rows fill 174.
    StretchBlt(taller.get(), 0, header, width, height - header - border, picture.get(), 0, header, width,
               size.bmHeight - header - border, SRCCOPY);
    BitBlt(taller.get(), 0, height - border, width, border, picture.get(), 0, size.bmHeight - border, SRCCOPY);
    return taller;
}

namespace {

void DrawPanelText(HDC dc, const std::u16string& text, const Rect& box) {
    RECT r{box.left, box.top, box.right, box.bottom};
    DrawTextW(dc, Wide(text), -1, &r, kTextFormat);
}

// Set only when it changed: the readout changes with the pointer, the instructions with the state.
void ShowAsWindowText(HWND window, const std::u16string& text) {
    // The buffer is longer than the text, leaving room for the terminating null.
    std::vector<wchar_t> current(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 2);
    const int length = GetWindowTextW(window, current.data(), static_cast<int>(current.size()));
    if (TextOf(current.data(), static_cast<std::size_t>(std::max(length, 0))) != text) SetWindowTextW(window, Wide(text));
}

}  // namespace

ScopedBitmapDC DecodePanelPicture(HDC screen, std::span<const std::uint8_t> file) {
    const auto layout = ParsePanelPicture(file);
    if (!layout) return PlainPanel(screen);
    BITMAPINFO info{};  // the stored header is not aligned; GDI gets an aligned copy
    std::memcpy(&info.bmiHeader, file.data() + layout->infoHeaderOffset, sizeof(BITMAPINFOHEADER));
    // CBM_INIT converts the stored pixels into a device-dependent bitmap in the screen's format
    // when the bitmap is created.
    HBITMAP bitmap = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, file.data() + layout->pixelOffset, &info,
                                    DIB_RGB_COLORS);
    if (!bitmap) return PlainPanel(screen);
    return ScopedBitmapDC(screen, bitmap);
}

ScopedBitmapDC LoadPanelPicture(HDC screen, int dpi, Language language, int panelHeight) {
    const int drawnFor = PanelPictureDpi(dpi);
    const bool english = language == Language::English;
    // 192 selects the 200 % picture and 144 the 150 % one; any other value selects the 100 %
    // picture.
    const int resource = drawnFor == 192   ? (english ? IDR_PANEL_PICTURE_EN_200 : IDR_PANEL_PICTURE_200)
                         : drawnFor == 144 ? (english ? IDR_PANEL_PICTURE_EN_150 : IDR_PANEL_PICTURE_150)
                                           : (english ? IDR_PANEL_PICTURE_EN : IDR_PANEL_PICTURE);
    ScopedBitmapDC picture = DecodePanelPicture(screen, StoredPicture(resource));
    // When the chosen picture is drawn for at least this DPI, it is used at its stored size.
    if (drawnFor >= dpi) return TallerPanelPicture(screen, std::move(picture), dpi, panelHeight);
    // Larger than any stored picture: scaled smoothly from the largest, not by repeating pixels.
    const int width = ScaleToDpi(kPictureWidth, dpi), height = ScaleToDpi(kPictureHeight, dpi);
    ScopedBitmapDC scaled = ScopedBitmapDC::Compatible(screen, width, height);
    BITMAP source{};
    GetObjectW(picture.bitmap(), sizeof source, &source);
    SetStretchBltMode(scaled.get(), HALFTONE);
    SetBrushOrgEx(scaled.get(), 0, 0, nullptr);
    StretchBlt(scaled.get(), 0, 0, width, height, picture.get(), 0, 0, source.bmWidth, source.bmHeight, SRCCOPY);
    return TallerPanelPicture(screen, std::move(scaled), dpi, panelHeight);
}

TextHeight PanelTextHeight(HDC dc) {
    // The returned function uses dc whenever it is called, so it measures with whatever font is
    // selected into dc at that time.
    return [dc](std::u16string_view text, std::int32_t width) {
        // The view is copied into a string so DrawTextW, given a length of -1, finds a terminating
        // null.
        const std::u16string whole(text);
        // With DT_CALCRECT, DrawTextW draws nothing and grows the bottom edge to fit the text
        // wrapped at this width.
        RECT box{0, 0, width, 0};
        DrawTextW(dc, Wide(whole), -1, &box, kTextFormat | DT_CALCRECT);
        return std::int32_t(box.bottom - box.top);
    };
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
        // The screen context is released once the pixel is read and the canvas made; all drawing
        // goes to the canvas.
        ScopedWindowDC screen(nullptr);
        colour = GetPixel(screen.get(), pointer.x, pointer.y);  // the live screen: what the overlay shows
        canvas = ScopedBitmapDC::Compatible(screen.get(), w, h);
    }
    HDC dc = canvas.get();
    BitBlt(dc, 0, 0, w, h, picture, 0, 0, SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    // shown collects every drawn text, joined by CRLF, for the panel's window text.
    std::u16string shown = ColourReadout(colour);
    {
        // The font is selected only while texts are drawn and measured, and is deselected before
        // the canvas is copied.
        ScopedSelection selectedFont(dc, font);
        DrawPanelText(dc, shown, ColourReadoutBox(w, dpi));
        for (const PanelLine& line : InstructionLines(state, w, dpi, PanelTextHeight(dc))) {
            DrawPanelText(dc, line.text, line.box);
            shown += u"\r\n" + line.text;
        }
    }
    ShowAsWindowText(panel, shown);
    ScopedWindowDC panelDC(panel);
    BitBlt(panelDC.get(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
}
