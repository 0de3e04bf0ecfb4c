/*
 * Encodes a Picture with GDI+'s built-in encoders, either into memory or straight to a file. Both
 * paths go through WithBitmap, which resolves the encoder's CLSID, brings the pixels to 32-bit
 * rows, starts a GDI+ session, wraps the rows in a GDI+ bitmap and runs the caller's save step
 * while the session and the bitmap are alive. Encode into memory saves through a MemoryStream and
 * hands the bytes over only on success.
 */
#include "tests/win/support/GdiplusEncoder.h"

#include <cstring>
#include <functional>
#include <vector>

#include "picture/PictureRows.h"
#include "tests/win/support/ComPtr.h"
#include "tests/win/support/GdiplusSession.h"
#include "tests/win/support/MemoryStream.h"
#include "tests/win/support/ScopedGdiplusBitmap.h"
#include "platform/WideText.h"

namespace {

using Format = GdiplusEncoder::Format;

// GDI+'s published identifiers of its built-in encoders.
const wchar_t* EncoderClsidText(Format format) {
    switch (format) {
    case Format::Bmp: return L"{557CF400-1A04-11D3-9A73-0000F81EF32E}";
    case Format::Jpeg: return L"{557CF401-1A04-11D3-9A73-0000F81EF32E}";
    case Format::Gif: return L"{557CF402-1A04-11D3-9A73-0000F81EF32E}";
    case Format::Tiff: return L"{557CF405-1A04-11D3-9A73-0000F81EF32E}";
    case Format::Png: return L"{557CF406-1A04-11D3-9A73-0000F81EF32E}";
    }
    // Reached only for a value outside the enum, and WithBitmap then fails.
    return nullptr;
}

// Every ImageFormat other than Png is encoded as JPEG.
Format GdiplusFormat(ImageFormat format) { return format == ImageFormat::Png ? Format::Png : Format::Jpeg; }

// Runs `save` on a GDI+ bitmap of the picture inside one session.
bool WithBitmap(const Picture& picture, Format format,
                const std::function<bool(Gdiplus::GpBitmap*, const CLSID&)>& save) {
    const wchar_t* clsidText = EncoderClsidText(format);
    CLSID encoder{};
    if (!clsidText || FAILED(CLSIDFromString(clsidText, &encoder)) || !picture.HasPixels()) return false;
    // Real alpha picks the ARGB pixel format; otherwise RGB, where GDI+ ignores the fourth byte.
    const bool alpha = HasRealAlpha(picture);
    // These two layouts go to GDI+ with the picture's own rows and stride; any other layout is
    // converted first.
    const bool inPlace = picture.layout == PixelLayout::kBgrx32 || picture.layout == PixelLayout::kBgra32;
    std::vector<std::uint8_t> copy;
    const std::uint8_t* top = picture.top;
    std::ptrdiff_t stride = picture.stride;
    if (!inPlace) {
        // The copy is packed at four bytes per pixel with no padding; for example, width 100 gives
        // a 400-byte stride and a buffer of 400 times height bytes.
        stride = std::ptrdiff_t(picture.width) * 4;
        copy.resize(std::size_t(stride) * std::size_t(picture.height));
        for (int y = 0; y < picture.height; ++y) {
            std::uint8_t* row = copy.data() + std::size_t(stride) * std::size_t(y);
            // BgraRow returns the row either in the scratch row it was given or somewhere else,
            // and only the second case needs copying in.
            const std::uint8_t* from = BgraRow(picture, y, row);
            if (from != row) std::memcpy(row, from, std::size_t(stride));
        }
        top = copy.data();
    }
    // The session is made before the bitmap, so the bitmap is destroyed first and is disposed
    // while GDI+ is still running.
    GdiplusSession session;
    if (!session.started()) return false;
    ScopedGdiplusBitmap bitmap;
    // The bitmap reads its pixels from top rather than owning them, so copy must outlive it, which
    // it does by being declared earlier.
    if (Gdiplus::DllExports::GdipCreateBitmapFromScan0(picture.width, picture.height, INT(stride),
                                                       alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB,
                                                       const_cast<BYTE*>(top), bitmap.put()) != Gdiplus::Ok)
        return false;
    return save(bitmap.get(), encoder);
}

}  // namespace

EncodeResult GdiplusEncoder::Encode(const Picture& picture, ImageFormat format, ImageBytes& out) {
    return Encode(picture, GdiplusFormat(format), out);
}

EncodeResult GdiplusEncoder::Encode(const Picture& picture, Format format, ImageBytes& out) {
    ImageBytes bytes;
    const bool saved = WithBitmap(picture, format, [&](Gdiplus::GpBitmap* bitmap, const CLSID& encoder) {
        ComPtr<MemoryStream> output(MemoryStream::CreateWritable());
        // A stream that could not be created, or that received no bytes, counts as a failed
        // encoding.
        if (!output || Gdiplus::DllExports::GdipSaveImageToStream(bitmap, output.get(), &encoder, nullptr) != Gdiplus::Ok ||
            output.get()->size() == 0)
            return false;
        bytes = output.get()->TakeBytes();
        return true;
    });
    // out is left untouched unless the encoding succeeded.
    if (!saved) return EncodeResult::kFailed;
    out = std::move(bytes);
    return EncodeResult::kEncoded;
}

bool GdiplusEncoder::SaveToFile(const Picture& picture, ImageFormat format, const std::u16string& path) {
    return WithBitmap(picture, GdiplusFormat(format), [&](Gdiplus::GpBitmap* bitmap, const CLSID& encoder) {
        return Gdiplus::DllExports::GdipSaveImageToFile(bitmap, Wide(path), &encoder, nullptr) == Gdiplus::Ok;
    });
}
