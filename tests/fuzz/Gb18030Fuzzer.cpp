// Fuzz target: System.ini's text encoding. Any bytes decode to a text that encodes back to the
// same bytes; the input read as UTF-16 units encodes to bytes that decode back to the same text
// whenever it is well formed and every character has a code, and to stable bytes always.
#include "config/Gb18030.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "gb18030 fuzz: %s\n", what);
    std::abort();
}

bool IsWellFormedUtf16(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Gb18030Decoded decoded = DecodeGb18030(bytes);
    Require(EncodeGb18030(decoded.text).bytes == bytes, "bytes -> text -> bytes changed the bytes");

    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const Gb18030Encoded encoded = EncodeGb18030(text);
    const Gb18030Decoded back = DecodeGb18030(encoded.bytes);
    Require(EncodeGb18030(back.text).bytes == encoded.bytes, "text -> bytes -> text -> bytes changed the bytes");
    if (encoded.exact && IsWellFormedUtf16(text)) {
        Require(back.exact, "bytes of a well-formed text do not decode exactly");
        Require(back.text == text, "text -> bytes -> text changed the text");
    }
    return 0;
}
