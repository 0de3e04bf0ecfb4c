#include "platform/PreviewPictureBox.h"

#include <cstring>

#include "app/PreviewPlacement.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

namespace {

constexpr wchar_t kClassName[] = L"YxPreviewPictureBox";

struct BmpView {
    const BITMAPINFO* info = nullptr;
    const void* bits = nullptr;
    int width = 0;
    int height = 0;
};

// Finds the header and pixels inside a BMP file, checking every offset against its size.
bool ViewBmp(const ImageBytes& file, BmpView& view) {
    if (file.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER infoHeader;
    std::memcpy(&fileHeader, file.data(), sizeof fileHeader);
    std::memcpy(&infoHeader, file.data() + sizeof fileHeader, sizeof infoHeader);
    if (fileHeader.bfType != 0x4D42 || infoHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
    if (infoHeader.biWidth <= 0 || infoHeader.biHeight == 0 || infoHeader.biHeight == INT32_MIN) return false;
    if (infoHeader.biPlanes != 1 || infoHeader.biBitCount == 0 || infoHeader.biBitCount > 32) return false;
    const long long height = infoHeader.biHeight < 0 ? -static_cast<long long>(infoHeader.biHeight) : infoHeader.biHeight;
    const long long stride = ((static_cast<long long>(infoHeader.biWidth) * infoHeader.biBitCount + 31) / 32) * 4;
    const bool compressed = infoHeader.biCompression != BI_RGB && infoHeader.biCompression != BI_BITFIELDS;
    if (fileHeader.bfOffBits >= file.size()) return false;
    if (!compressed && static_cast<long long>(file.size() - fileHeader.bfOffBits) < stride * height) return false;
    if (compressed) return false;  // the clipboard reader never produces them
    view.info = reinterpret_cast<const BITMAPINFO*>(file.data() + sizeof fileHeader);
    view.bits = file.data() + fileHeader.bfOffBits;
    view.width = infoHeader.biWidth;
    view.height = static_cast<int>(height);
    return true;
}

ImageBytes* PictureOf(HWND box) { return reinterpret_cast<ImageBytes*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

void Paint(HWND box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box, &ps);
    RECT client;
    GetClientRect(box, &client);
    const int W = client.right, H = client.bottom;
    if (W > 0 && H > 0) {
        // Composed off-screen so a resize never flickers through black.
        ScopedMemoryDC memory(dc);
        ScopedBitmap canvas(CreateCompatibleBitmap(dc, W, H));
        ScopedSelection select(memory.get(), canvas.get());
        FillRect(memory.get(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        BmpView bmp;
        if (const ImageBytes* picture = PictureOf(box); picture && ViewBmp(*picture, bmp)) {
            const PicturePlacement at = PlacePicture(W, H, bmp.width, bmp.height);
            SetStretchBltMode(memory.get(), HALFTONE);
            SetBrushOrgEx(memory.get(), 0, 0, nullptr);
            StretchDIBits(memory.get(), at.x, at.y, at.width, at.height, 0, 0, bmp.width, bmp.height, bmp.bits,
                          bmp.info, DIB_RGB_COLORS, SRCCOPY);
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
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        return SendMessageW(GetParent(box), message, wParam, lParam);
    case WM_NCDESTROY:
        delete PictureOf(box);
        SetWindowLongPtrW(box, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(box, message, wParam, lParam);
}

void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    registered = RegisterClassExW(&wc) != 0;
}

}  // namespace

namespace PreviewPictureBox {

HWND Create(HWND parent, int id, int x, int y, int width, int height) {
    RegisterOnce();
    HWND box = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (box) SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ImageBytes));
    return box;
}

void SetPicture(HWND box, const ImageBytes& bmpFile) {
    if (ImageBytes* picture = PictureOf(box)) {
        *picture = bmpFile;
        InvalidateRect(box, nullptr, FALSE);
    }
}

}  // namespace PreviewPictureBox
