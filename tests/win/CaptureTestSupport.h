#pragma once
// Shared by the capture tests under Wine: clipboard set-up and a GDI+ decoder to compare pixels.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/ImageBytes.h"
#include "save/CaptureClipboard.h"
#include "platform/ClipboardPut.h"
#include "platform/ScopedHGlobal.h"
#include "platform/WideText.h"
#include "tests/picture/DibFixtures.h"
#include "tests/win/support/ComPtr.h"
#include "tests/win/support/GdiplusSession.h"
#include "tests/win/support/MemoryStream.h"
#include "tests/win/support/ScopedGdiplusBitmap.h"

namespace capture_test {

// One copy out of the clipboard, its picture used once the clipboard was closed again, as a save
// uses it (in place only when there is no memory for the copy).
inline ClipboardRead ReadBitmap(CaptureClipboard& clipboard, std::uint32_t& sequence,
                                const std::function<void(const Picture&)>& use) {
    const ClipboardCopy copy = clipboard.CopyOut(use);
    sequence = copy.sequence;
    if (copy.picture) use(copy.picture->picture());
    return copy.outcome;
}

inline bool PutDibOnClipboard(HWND owner, const std::vector<std::uint8_t>& dib) {
    return PutOnClipboard(owner, CF_DIB, dib.data(), dib.size());
}

inline bool PutTextOnClipboard(HWND owner, const std::string& text) {
    return PutOnClipboard(owner, CF_TEXT, text.c_str(), text.size() + 1);
}

// The clipboard's text in one format, up to its terminating zero: Text is std::string for
// CF_TEXT, std::u16string for CF_UNICODETEXT.
template <typename Text>
Text ClipboardTextOf(HWND owner, UINT format) {
    using Char = typename Text::value_type;
    Text text;
    if (!OpenClipboard(owner)) {
        for (char c : std::string_view("<clipboard busy>")) text.push_back(Char(c));
        return text;
    }
    if (HANDLE data = GetClipboardData(format)) {
        GlobalLockGuard lock(data);
        if (lock.valid()) text = static_cast<const Char*>(lock.get());
    }
    CloseClipboard();
    return text;
}

inline std::string ClipboardText(HWND owner) { return ClipboardTextOf<std::string>(owner, CF_TEXT); }
inline std::u16string ClipboardUnicodeText(HWND owner) { return ClipboardTextOf<std::u16string>(owner, CF_UNICODETEXT); }

// An image file decoded by GDI+ into 0xAARRGGBB pixels, top row first.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

inline Decoded Decode(const ImageBytes& file) {
    Decoded result;
    GdiplusSession session;
    ComPtr<MemoryStream> input(MemoryStream::CreateReader(file.data(), file.size()));
    ScopedGdiplusBitmap bitmap;
    if (!session.started() || !input ||
        Gdiplus::DllExports::GdipCreateBitmapFromStream(input.get(), bitmap.put()) != Gdiplus::Ok)
        return result;
    UINT width = 0, height = 0;
    Gdiplus::DllExports::GdipGetImageWidth(bitmap.get(), &width);
    Gdiplus::DllExports::GdipGetImageHeight(bitmap.get(), &height);
    Gdiplus::GpRect all(0, 0, INT(width), INT(height));
    Gdiplus::BitmapData data{};
    if (Gdiplus::DllExports::GdipBitmapLockBits(bitmap.get(), &all, Gdiplus::ImageLockModeRead,
                                                PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return result;
    for (UINT y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data.Scan0) +
                                                                 std::ptrdiff_t(y) * data.Stride);
        result.argb.insert(result.argb.end(), row, row + width);
    }
    Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap.get(), &data);
    result.ok = true;
    result.width = int(width);
    result.height = int(height);
    return result;
}

// Empty when the decoded file shows the picture (opaque, each channel within tolerance).
inline std::string PixelDifferences(const Decoded& decoded, const dib::Picture& picture, int tolerance = 0) {
    if (!decoded.ok) return "not decodable";
    if (decoded.width != picture.width || decoded.height != picture.height)
        return "size " + std::to_string(decoded.width) + "x" + std::to_string(decoded.height);
    std::string differences;
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
        const std::uint32_t got = decoded.argb[i], want = picture.colours[i] | 0xFF000000u;
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
            if (std::abs(a - b) > tolerance) {
                char text[64];
                std::snprintf(text, sizeof text, "pixel %zu: %08X, want %08X; ", i, got, want);
                differences += text;
                break;
            }
        }
    }
    return differences;
}

}  // namespace capture_test
