#pragma once
#include <string>
#include <vector>

// What a clipboard content is, decided from its list of formats alone, before anything is read:
// asking for a bitmap that the owner renders late makes a spreadsheet draw a picture of the copied
// range, and the user's cells would be replaced by a path. Formats are named as Windows names its
// standard ones ("CF_DIB", "CF_UNICODETEXT") and by their registered names ("PNG", "Csv").
enum class ContentKind {
    Picture,     // a bitmap, and nothing that makes it a document copy
    Document,    // a bitmap beside text, rich text or a spreadsheet's or an Office document's formats
    Private,     // marked for clipboard monitors to leave alone
    OwnPut,      // a saved picture put back by a copy of this program
    NoPicture,   // no bitmap at all
};

struct ContentDecision {
    ContentKind kind = ContentKind::NoPicture;
    std::vector<std::u16string> deciding;  // the formats that decided it, in the content's order
    friend bool operator==(const ContentDecision&, const ContentDecision&) = default;
};

// The registered format of the program's own put: a content that has it is never saved again.
inline constexpr const char16_t* kOwnPutFormat = u"YingxiaSavedFile";

// The private markers and the program's own put are decided first. Then a bitmap (CF_DIB,
// CF_DIBV5, CF_BITMAP or a registered PNG) is a picture unless a document format is there too:
// text (CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT), "Rich Text Format", "Csv", CF_SYLK, CF_DIF, any
// "Biff...", "XML Spreadsheet", "Embed Source", "Object Descriptor", "Link Source" or "Link
// Source Descriptor". A browser's image (with "HTML Format" and a URL) and an image with its file
// (CF_HDROP) stay pictures. With `saveDocumentPictures` a bitmap is a picture whatever else the
// content offers. "CanIncludeInClipboardHistory" is a private marker only when its value is 0,
// which the reading looks at; here it decides nothing.
ContentDecision DecideContent(const std::vector<std::u16string>& formats, bool saveDocumentPictures);

// The deciding formats as one text for the log: "CF_UNICODETEXT, Csv".
std::u16string FormatList(const std::vector<std::u16string>& formats);
