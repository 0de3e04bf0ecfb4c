#include "platform/PreviewPictureBox.h"

#include <new>
#include <utility>

#include "app/PreviewPlacement.h"
#include "platform/BaseWindow.h"
#include "platform/ContainerWindow.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

namespace {

constexpr wchar_t kClassName[] = L"YxPreviewPictureBox";

// The box's picture, and the picture reduced to the area it last filled. Stretching with
// HALFTONE costs milliseconds at every paint (under Wine 1.6 ms for a 960 x 540 thumbnail into
// 400 x 225, on the window's thread while a save encodes); area means make the same reduction in
// a fraction of that, once, and each paint after draws it as it is.
struct Shown {
    Thumbnail picture;
    Thumbnail fitted;  // empty until a paint needs it
    int fittedRoomWidth = 0, fittedRoomHeight = 0;
};

Shown* ShownOf(HWND box) { return reinterpret_cast<Shown*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

// The picture to draw into an area of width x height: the picture itself, or, to shrink it, the
// picture reduced by area means (kept until the area changes).
const Thumbnail& DrawnIn(Shown& shown, int width, int height) {
    const Thumbnail& picture = shown.picture;
    const bool shrinks = width <= picture.width && height <= picture.height && (width < picture.width || height < picture.height);
    if (!shrinks) return picture;
    if (shown.fittedRoomWidth != width || shown.fittedRoomHeight != height) {
        Picture whole;
        whole.width = picture.width;
        whole.height = picture.height;
        whole.top = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
        whole.stride = std::ptrdiff_t(picture.width) * 4;
        try {
            shown.fitted = MakeThumbnail(whole, width, height);
        } catch (const std::bad_alloc&) {
            shown.fitted = {};  // drawn from the picture itself
        }
        shown.fittedRoomWidth = width;
        shown.fittedRoomHeight = height;
    }
    return shown.fitted.empty() ? picture : shown.fitted;
}

void Paint(HWND box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box, &ps);
    RECT client;
    GetClientRect(box, &client);
    const int W = client.right, H = client.bottom;
    if (W > 0 && H > 0) {
        // Composed off-screen so a resize never flickers through black.
        ScopedMemoryDC memory(CreateCompatibleDC(dc));
        ScopedBitmap canvas(CreateCompatibleBitmap(dc, W, H));
        ScopedSelection select(memory.get(), canvas.get());
        FillRect(memory.get(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (Shown* shown = ShownOf(box); shown && !shown->picture.empty()) {
            const Area at = PlacePicture(W, H, shown->picture.pictureWidth, shown->picture.pictureHeight);
            const Thumbnail& drawn = DrawnIn(*shown, at.width, at.height);
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = drawn.width;
            info.bmiHeader.biHeight = -drawn.height;  // top row first
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            // A reduced picture is at most a pixel off the area (it keeps its own proportions):
            // repeating a row or column is enough. Growing one is smoothed.
            SetStretchBltMode(memory.get(), &drawn == &shown->fitted ? COLORONCOLOR : HALFTONE);
            SetBrushOrgEx(memory.get(), 0, 0, nullptr);
            StretchDIBits(memory.get(), at.left, at.top, at.width, at.height, 0, 0, drawn.width, drawn.height,
                          drawn.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
        BitBlt(dc, 0, 0, W, H, memory.get(), 0, 0, SRCCOPY);
    }
    EndPaint(box, &ps);
}

LRESULT CALLBACK WindowProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(box);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers every pixel
    case WM_LBUTTONUP:
        // A click on the picture itself (its buttons and boxes take their own) reaches the
        // window as the box's click.
        SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), BN_CLICKED), reinterpret_cast<LPARAM>(box));
        return 0;
    case WM_NCDESTROY:
        delete ShownOf(box);
        SetWindowLongPtrW(box, GWLP_USERDATA, 0);
        break;
    }
    return ContainerWindowProc(box, message, wParam, lParam);
}

WNDCLASSEXW PreviewClass() {
    WNDCLASSEXW preview{};
    preview.lpfnWndProc = WindowProc;
    preview.hCursor = LoadCursor(nullptr, IDC_ARROW);
    preview.lpszClassName = kClassName;
    return preview;
}

}  // namespace

namespace PreviewPictureBox {

HWND Create(HWND parent, int id, int x, int y, int width, int height) {
    RegisterWindowClass(PreviewClass());
    HWND box = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (box) SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Shown));
    return box;
}

void SetPicture(HWND box, Thumbnail thumbnail) {
    if (Shown* shown = ShownOf(box)) {
        *shown = Shown{std::move(thumbnail), {}, 0, 0};
        InvalidateRect(box, nullptr, FALSE);
    }
}

}  // namespace PreviewPictureBox
