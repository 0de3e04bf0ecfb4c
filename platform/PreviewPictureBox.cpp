#include "platform/PreviewPictureBox.h"

#include <utility>

#include "app/PreviewPlacement.h"
#include "platform/BaseWindow.h"
#include "platform/ContainerWindow.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

namespace {

constexpr wchar_t kClassName[] = L"YxPreviewPictureBox";

Thumbnail* PictureOf(HWND box) { return reinterpret_cast<Thumbnail*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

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
        if (const Thumbnail* picture = PictureOf(box); picture && !picture->empty()) {
            const Area at = PlacePicture(W, H, picture->pictureWidth, picture->pictureHeight);
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = picture->width;
            info.bmiHeader.biHeight = -picture->height;  // top row first
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetStretchBltMode(memory.get(), HALFTONE);
            SetBrushOrgEx(memory.get(), 0, 0, nullptr);
            StretchDIBits(memory.get(), at.left, at.top, at.width, at.height, 0, 0, picture->width, picture->height,
                          picture->pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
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
        delete PictureOf(box);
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
    if (box) SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Thumbnail));
    return box;
}

void SetPicture(HWND box, Thumbnail thumbnail) {
    if (Thumbnail* picture = PictureOf(box)) {
        *picture = std::move(thumbnail);
        InvalidateRect(box, nullptr, FALSE);
    }
}

}  // namespace PreviewPictureBox
