/*
 * Converts program text into bytes of a code page with WideCharToMultiByte: it first measures the
 * needed size, then fills a buffer of exactly that size.
 */
#include "platform/WideText.h"

namespace {

std::string InCodePage(UINT codePage, const std::u16string& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(codePage, 0, Wide(text), length, nullptr, 0, nullptr, nullptr);
    // A failed measure gives an empty string, as empty text does. No terminator is counted, since
    // the length is passed explicitly.
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, Wide(text), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

std::string AnsiFromText(const std::u16string& text) { return InCodePage(CP_ACP, text); }

std::string Utf8FromText(const std::u16string& text) { return InCodePage(CP_UTF8, text); }
