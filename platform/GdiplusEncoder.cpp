#include "platform/GdiplusEncoder.h"

#include "platform/ComPtr.h"
#include "platform/GdiplusSession.h"
#include "platform/MemoryStream.h"
#include "platform/ScopedGdiplusBitmap.h"

namespace {

// GDI+'s published identifiers of its built-in encoders, by format code.
const wchar_t* EncoderClsidText(int formatCode) {
    switch (formatCode) {
    case kFormatBmp: return L"{557CF400-1A04-11D3-9A73-0000F81EF32E}";
    case kFormatJpeg: return L"{557CF401-1A04-11D3-9A73-0000F81EF32E}";
    case kFormatGif: return L"{557CF402-1A04-11D3-9A73-0000F81EF32E}";
    case kFormatTiff: return L"{557CF405-1A04-11D3-9A73-0000F81EF32E}";
    case kFormatPng: return L"{557CF406-1A04-11D3-9A73-0000F81EF32E}";
    default: return nullptr;
    }
}

}  // namespace

bool GdiplusEncoder::Encode(const ImageBytes& source, int formatCode, ImageBytes& out) {
    const wchar_t* clsidText = EncoderClsidText(formatCode);
    CLSID encoder{};
    if (!clsidText || FAILED(CLSIDFromString(clsidText, &encoder)) || source.empty()) return false;

    // Declared in this order so they end in reverse: the bitmap before the streams it may
    // still read from, all of them before the session.
    GdiplusSession session;
    if (!session.started()) return false;
    ComPtr<MemoryStream> input;
    *input.put() = MemoryStream::CreateReader(source.data(), source.size());
    ComPtr<MemoryStream> output;
    *output.put() = MemoryStream::CreateWritable();
    if (!input || !output) return false;

    ScopedGdiplusBitmap bitmap;
    if (Gdiplus::DllExports::GdipCreateBitmapFromStream(input.get(), bitmap.put()) != Gdiplus::Ok) return false;
    if (Gdiplus::DllExports::GdipSaveImageToStream(bitmap.get(), output.get(), &encoder, nullptr) != Gdiplus::Ok)
        return false;
    if (output->size() == 0) return false;
    out = output->TakeBytes();
    return true;
}
