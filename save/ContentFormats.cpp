#include "save/ContentFormats.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::u16string_view, 4> kBitmaps{u"CF_DIB", u"CF_DIBV5", u"CF_BITMAP", u"PNG"};
constexpr std::array<std::u16string_view, 2> kPrivate{u"ExcludeClipboardContentFromMonitorProcessing",
                                                      u"Clipboard Viewer Ignore"};
constexpr std::array<std::u16string_view, 12> kDocument{
    u"CF_UNICODETEXT", u"CF_TEXT",          u"CF_OEMTEXT",   u"Rich Text Format",  u"Csv",         u"CF_SYLK",
    u"CF_DIF",         u"XML Spreadsheet",  u"Embed Source", u"Object Descriptor", u"Link Source", u"Link Source Descriptor"};

template <std::size_t N>
bool OneOf(const std::u16string& format, const std::array<std::u16string_view, N>& names) {
    return std::find(names.begin(), names.end(), format) != names.end();
}

bool IsDocumentFormat(const std::u16string& format) {
    return OneOf(format, kDocument) || format.starts_with(u"Biff");
}

std::vector<std::u16string> Matching(const std::vector<std::u16string>& formats, bool (*matches)(const std::u16string&)) {
    std::vector<std::u16string> found;
    for (const std::u16string& format : formats)
        if (matches(format)) found.push_back(format);
    return found;
}

}  // namespace

ContentDecision DecideContent(const std::vector<std::u16string>& formats, bool saveDocumentPictures) {
    if (auto found = Matching(formats, [](const std::u16string& f) { return OneOf(f, kPrivate); }); !found.empty())
        return {ContentKind::Private, found};
    if (auto found = Matching(formats, [](const std::u16string& f) { return f == kOwnPutFormat; }); !found.empty())
        return {ContentKind::OwnPut, found};
    const std::vector<std::u16string> bitmaps = Matching(formats, [](const std::u16string& f) { return OneOf(f, kBitmaps); });
    if (bitmaps.empty()) return {ContentKind::NoPicture, {}};
    if (!saveDocumentPictures) {
        if (auto found = Matching(formats, IsDocumentFormat); !found.empty()) return {ContentKind::Document, found};
    }
    return {ContentKind::Picture, bitmaps};
}

std::u16string FormatList(const std::vector<std::u16string>& formats) {
    std::u16string list;
    for (const std::u16string& format : formats) list += (list.empty() ? u"" : u", ") + format;
    return list;
}
