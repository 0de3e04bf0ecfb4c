/*
 * Keeps the program's notification-area icon for the owner window. The icons are loaded on the
 * first Show; the detecting variant is the small icon with a dot drawn into its pixels. Each
 * Shell_NotifyIconW call gets a NOTIFYICONDATAW from Data with the fixed id. Show modifies an icon
 * already added, otherwise adds it and sets version 4. addedTo_ records the window it was added
 * for, and Balloon and Remove need it set.
 */
#include "platform/Win32TrayIcon.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "platform/ResourceIds.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/WideText.h"

namespace {

// Together with the owner window, this id names the icon in every call.
constexpr UINT kIconId = 1;

HICON LoadAppIcon(int metric) {
    HICON icon = nullptr;
    // The resource is scaled to the small or large system metric. On failure the result is null
    // and the ScopedIcon stays empty.
    if (FAILED(LoadIconMetric(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON), metric, &icon))) return nullptr;
    return icon;
}

// The icon with a red dot at its bottom right, ringed in white so it shows on any taskbar:
// detection is on. Null when the icon's pixels cannot be read.
HICON WithDetectionDot(HICON base) {
    ICONINFO info{};
    if (!base || !GetIconInfo(base, &info)) return nullptr;
    ScopedBitmap colour(info.hbmColor), mask(info.hbmMask);
    BITMAP size{};
    if (!colour || !GetObjectW(colour.get(), sizeof size, &size)) return nullptr;
    const int w = size.bmWidth, h = size.bmHeight;
    BITMAPINFO format{};
    // A negative height gives a top-down DIB, so pixels[y * w + x] is row y from the top, in
    // 32-bit 0xAARRGGBB values.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h), masks(pixels.size());
    ScopedWindowDC screen(nullptr);
    if (!GetDIBits(screen.get(), colour.get(), 0, h, pixels.data(), &format, DIB_RGB_COLORS)) return nullptr;
    // An icon without alpha takes its shape from the mask (black: opaque).
    const bool hasAlpha = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
    if (!hasAlpha && GetDIBits(screen.get(), mask.get(), 0, h, masks.data(), &format, DIB_RGB_COLORS)) {
        // A white mask bit (transparent) gives alpha 0 and a black one gives 0xFF; the colour bits
        // are kept.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (pixels[i] & 0xFFFFFF) | ((masks[i] & 0xFFFFFF) ? 0 : 0xFF000000u);
    }
    // For a 16-pixel icon: radius 3.84 and centre 11.16, so the white ring's outer radius of 5.04
    // reaches the last row and column.
    const double radius = w * 0.24, cx = w - radius - 1.0, cy = h - radius - 1.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances are measured from pixel centres, hence the 0.5.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d2 = dx * dx + dy * dy;
            if (d2 <= radius * radius) pixels[static_cast<std::size_t>(y) * w + x] = 0xFFE53935u;
            else if (d2 <= (radius + 1.2) * (radius + 1.2)) pixels[static_cast<std::size_t>(y) * w + x] = 0xFFFFFFFFu;
        }
    void* bits = nullptr;
    ScopedBitmap dotted(CreateDIBSection(screen.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Null when the section cannot be made; the caller then has no detecting icon.
    if (!dotted || !bits) return nullptr;
    std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    ScopedBitmap opaque(CreateBitmap(w, h, 1, 1, nullptr));  // the mask of an icon with alpha is not used
    // TRUE makes an icon rather than a cursor, so the zero hotspot is ignored.
    ICONINFO made{TRUE, 0, 0, opaque.get(), dotted.get()};
    return CreateIconIndirect(&made);
}

// Copies as much of the text as the field holds, always ending in a zero.
template <std::size_t N>
void CopyTruncated(wchar_t (&field)[N], const std::u16string& text) {
    // For a 200-character tooltip and the 128-slot szTip, 127 characters are copied and slot 127
    // gets the zero.
    const std::size_t count = std::min(text.size(), N - 1);
    // char16_t and wchar_t are both 16-bit on Windows, so the units copy unchanged.
    std::copy_n(reinterpret_cast<const wchar_t*>(text.data()), count, field);
    field[count] = L'\0';
}

}  // namespace

void Win32TrayIcon::LoadIcons() {
    // A failed load leaves icon_ empty, so the next Show tries again.
    if (icon_.get()) return;
    icon_ = ScopedIcon(LoadAppIcon(LIM_SMALL));
    // Null when the dot cannot be drawn; Show then uses the plain icon.
    detectingIcon_ = ScopedIcon(WithDetectionDot(icon_.get()));
    balloonIcon_ = ScopedIcon(LoadAppIcon(LIM_LARGE));
}

NOTIFYICONDATAW Win32TrayIcon::Data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner_;
    data.uID = kIconId;
    data.uFlags = flags;
    return data;
}

bool Win32TrayIcon::Show(bool detecting, const std::u16string& tooltip) {
    // Without an owner window there is nothing to attach the icon to.
    if (!owner_) return false;
    LoadIcons();
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = detecting && detectingIcon_.get() ? detectingIcon_.get() : icon_.get();
    CopyTruncated(data.szTip, tooltip);
    // Only an icon already added for this owner is modified; a failed modify falls through to
    // adding it again.
    if (addedTo_ == owner_ && Shell_NotifyIconW(NIM_MODIFY, &data)) return true;
    // Not there (yet, or any more after Explorer restarted): add it.
    if (!Shell_NotifyIconW(NIM_ADD, &data)) {
        addedTo_ = nullptr;
        return false;
    }
    addedTo_ = owner_;
    // Set after every add, including a re-add, so callbacks keep version 4's form. The result is
    // not checked.
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
}

void Win32TrayIcon::Balloon(const std::u16string& title, const std::u16string& text) {
    // A balloon needs the icon in the tray; otherwise the call does nothing.
    if (!addedTo_) return;
    NOTIFYICONDATAW data = Data(NIF_INFO);
    CopyTruncated(data.szInfoTitle, title);
    CopyTruncated(data.szInfo, text);
    // NIIF_USER shows hBalloonIcon. NIIF_LARGE_ICON is set only when the large icon loaded;
    // otherwise the small icon is used instead.
    data.dwInfoFlags = NIIF_USER | NIIF_RESPECT_QUIET_TIME | (balloonIcon_.get() ? NIIF_LARGE_ICON : 0);
    data.hBalloonIcon = balloonIcon_.get() ? balloonIcon_.get() : icon_.get();
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32TrayIcon::Remove() {
    if (!addedTo_) return;
    NOTIFYICONDATAW data = Data(0);
    // Deletes by the recorded window and the fixed id.
    data.hWnd = addedTo_;
    Shell_NotifyIconW(NIM_DELETE, &data);
    // Cleared even if NIM_DELETE fails, so a later Remove, such as the destructor's, does nothing.
    addedTo_ = nullptr;
}
