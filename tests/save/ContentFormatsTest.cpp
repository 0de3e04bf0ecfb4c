// What real programs put on the clipboard, as public dumps of their formats show it, decided from the
// list of formats alone: a picture to save, or a document copy, a private one, the program's own
// put, or no picture.
#include "save/ContentFormats.h"

#include <gtest/gtest.h>

namespace {

// One clipboard as a program leaves it: its format names in the order the program wrote them, the
// kind DecideContent must give, and the names that decided it. The deciding names keep the order
// of the list, and names that never decide, such as "HTML Format", "DataObject" or "CF_HDROP", are
// left out of them even when they sit between names that do.
struct FormatsCase {
    const char* name;
    std::vector<std::u16string> formats;  // in the writer's order
    ContentKind kind;
    std::vector<std::u16string> deciding;
};

// Names a case by its name alone in gtest's output, so a failure shows "SpreadsheetCells" rather
// than a dump of every vector in the case.
void PrintTo(const FormatsCase& c, std::ostream* os) { *os << c.name; }

class ContentFromFormats : public testing::TestWithParam<FormatsCase> {};

// The second argument, false, keeps a bitmap from counting as a picture when it sits beside a
// document's formats. The whole ContentDecision is compared, so the deciding list must match name
// for name and in order, not just the kind.
TEST_P(ContentFromFormats, DecidesWithoutReading) {
    const FormatsCase& c = GetParam();
    EXPECT_EQ(DecideContent(c.formats, false), (ContentDecision{c.kind, c.deciding}));
}

// The cases go from documents, through pictures, to private contents, the program's own put and no
// picture. The last lambda gives each test its case's name, which gtest requires to be letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Programs, ContentFromFormats,
    testing::Values(
        // A spreadsheet's cells: its bitmap is rendered only when asked for.
        FormatsCase{"SpreadsheetCells",
                    {u"DataObject", u"CF_ENHMETAFILE", u"CF_METAFILEPICT", u"CF_BITMAP", u"Biff8", u"Biff5", u"CF_SYLK",
                     u"CF_DIF", u"XML Spreadsheet", u"HTML Format", u"CF_UNICODETEXT", u"CF_TEXT", u"Csv",
                     u"Rich Text Format", u"Embed Source", u"Native", u"Object Descriptor", u"CF_DIB", u"CF_DIBV5"},
                    ContentKind::Document,
                    {u"Biff8", u"Biff5", u"CF_SYLK", u"CF_DIF", u"XML Spreadsheet", u"CF_UNICODETEXT", u"CF_TEXT",
                     u"Csv", u"Rich Text Format", u"Embed Source", u"Object Descriptor"}},
        FormatsCase{"NewerSpreadsheetCells",
                    {u"Biff12", u"Biff5", u"Biff8", u"Csv", u"Embed Source", u"Hyperlink", u"Link Source Descriptor",
                     u"CF_BITMAP"},
                    ContentKind::Document,
                    {u"Biff12", u"Biff5", u"Biff8", u"Csv", u"Embed Source", u"Link Source Descriptor"}},
        FormatsCase{"WordProcessorText", {u"Rich Text Format", u"HTML Format", u"CF_UNICODETEXT", u"PNG", u"CF_DIB"},
                    ContentKind::Document, {u"Rich Text Format", u"CF_UNICODETEXT"}},
        FormatsCase{"Slide",
                    {u"Embedded Object", u"GIF", u"JFIF", u"Link Source Descriptor", u"Link Source", u"PNG", u"CF_DIB"},
                    ContentKind::Document, {u"Link Source Descriptor", u"Link Source"}},
        FormatsCase{"BrowserImage", {u"PNG", u"CF_DIBV5", u"HTML Format", u"UniformResourceLocatorW", u"CF_DIB", u"CF_BITMAP"},
                    ContentKind::Picture, {u"PNG", u"CF_DIBV5", u"CF_DIB", u"CF_BITMAP"}},
        FormatsCase{"BrowserImageWithItsFile",
                    {u"DataObject", u"HTML Format", u"CF_HDROP", u"Preferred DropEffect", u"CF_DIBV5", u"CF_DIB",
                     u"Ole Private Data", u"CF_BITMAP"},
                    ContentKind::Picture, {u"CF_DIBV5", u"CF_DIB", u"CF_BITMAP"}},
        FormatsCase{"CaptureTool", {u"DataObject", u"CF_DIB", u"CF_DIBV5", u"PNG"}, ContentKind::Picture,
                    {u"CF_DIB", u"CF_DIBV5", u"PNG"}},
        FormatsCase{"PaintProgram", {u"CF_DIB", u"CF_METAFILEPICT"}, ContentKind::Picture, {u"CF_DIB"}},
        FormatsCase{"ChatPictureWithItsFile", {u"CF_BITMAP", u"CF_HDROP", u"CF_DIB"}, ContentKind::Picture,
                    {u"CF_BITMAP", u"CF_DIB"}},
        FormatsCase{"PrivateCopy", {u"CF_DIB", u"ExcludeClipboardContentFromMonitorProcessing"}, ContentKind::Private,
                    {u"ExcludeClipboardContentFromMonitorProcessing"}},
        FormatsCase{"ViewerIgnore", {u"Clipboard Viewer Ignore", u"CF_UNICODETEXT"}, ContentKind::Private,
                    {u"Clipboard Viewer Ignore"}},
        FormatsCase{"OwnPut",
                    {u"CF_UNICODETEXT", u"CF_TEXT", u"CF_HDROP", u"Preferred DropEffect", u"YingxiaSavedFile", u"CF_DIB",
                     u"PNG"},
                    ContentKind::OwnPut, {u"YingxiaSavedFile"}},
        FormatsCase{"TextOnly", {u"CF_UNICODETEXT", u"CF_LOCALE", u"CF_TEXT", u"CF_OEMTEXT"}, ContentKind::NoPicture, {}},
        FormatsCase{"Nothing", {}, ContentKind::NoPicture, {}}),
    [](const testing::TestParamInfo<FormatsCase>& info) { return std::string(info.param.name); });

// 保存文档图片=1: a bitmap beside a document's formats is a picture, as it was before.
TEST(ContentFromFormats, DocumentPicturesAreSavedWhenAsked) {
    // With the option on, the cells that the false case above calls a Document become a Picture.
    // Only the bitmap formats decide it, in the order the list gives them.
    const std::vector<std::u16string> cells = {u"CF_UNICODETEXT", u"Csv", u"CF_BITMAP", u"CF_DIB"};
    EXPECT_EQ(DecideContent(cells, true), (ContentDecision{ContentKind::Picture, {u"CF_BITMAP", u"CF_DIB"}}));
    // A private marker still decides even with the option on, and the CF_DIB beside it does not
    // make it a picture.
    EXPECT_EQ(DecideContent({u"CF_DIB", u"ExcludeClipboardContentFromMonitorProcessing"}, true).kind, ContentKind::Private)
        << "never a private one";
    // Text alone stays NoPicture whatever the option says, because there is no bitmap to save.
    EXPECT_EQ(DecideContent({u"CF_UNICODETEXT"}, true).kind, ContentKind::NoPicture);
    // FormatList joins the names in their given order with a comma and a space, and adds nothing
    // at either end.
    EXPECT_EQ(FormatList({u"CF_UNICODETEXT", u"Csv"}), u"CF_UNICODETEXT, Csv");
}

}  // namespace
