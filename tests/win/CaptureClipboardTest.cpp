// The clipboard reader and path writer on the real (Wine) clipboard: DIBs of every common
// layout are copied out and encode to PNG files that GDI+ decodes to the source's pixels.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "picture/PngEncoder.h"
#include "platform/ScopedClipboardListener.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedHGlobal.h"
#include "platform/ScopedHandle.h"
#include "platform/Win32CaptureClipboard.h"
#include "tests/win/CaptureTestSupport.h"
#include "tests/win/support/MessageOnlyWindow.h"

namespace {

using namespace capture_test;

// The clipboard's picture as a PNG file; empty when there is no bitmap or it does not encode.
ImageBytes ReadAsPng(Win32CaptureClipboard clipboard) {
    ImageBytes png;
    std::uint32_t sequence = 0;
    // The picture is encoded inside the callback, where ReadBitmap hands it over; the recorded
    // counter is not needed here.
    ReadBitmap(clipboard, sequence, [&](const Picture& picture) { EncodePng(picture, png); });
    return png;
}

bool HasBitmap(Win32CaptureClipboard clipboard) {
    std::uint32_t sequence = 0;
    // Only ClipboardRead::Picture counts, so a content left alone and one without a picture both
    // give false.
    return ReadBitmap(clipboard, sequence, [](const Picture&) {}) == ClipboardRead::Picture;
}

// One DIB layout to pack the same picture into; the picture is then compared pixel by pixel after
// the round trip.
struct LayoutCase {
    const char* name;
    dib::Picture picture;
    dib::Layout layout;
    int tolerance;  // 5-6-5 may widen 5 bits to 8 by shifting or by repeating bits
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

std::vector<LayoutCase> LayoutCases() {
    const dib::Picture small = dib::SmallPicture();
    const dib::Picture wide = dib::WiderPicture();
    // Every entry is grey except indexes 100 to 107, which hold the eight colours, so a reader
    // that took colours from the wrong part of the table would produce grey.
    std::vector<std::uint32_t> palette256(256, 0x808080);
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000,
                                                0xFF00FF, 0xFFFF00, 0x00FFFF};
    std::copy(colours.begin(), colours.end(), palette256.begin() + 100);
    // Covers bottom-up and top-down rows; 32, 24, 16, 8, 4 and 1 bits; full and counted palettes;
    // the 12-byte core header; 124-byte V5 headers; and pictures of one or two pixels.
    return {
        {"Bitfields32Standard", small, dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks), 0},
        {"Bitfields32StandardTopDown", small,
         dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks).TopDown(), 0},
        {"Rgb32", small, dib::Bits(32), 0},
        {"Rgb24", small, dib::Bits(24), 0},
        {"Rgb24TopDown", small, dib::Bits(24).TopDown(), 0},
        {"Bitfields565", wide, dib::Bits(16).Compression(dib::kBitfields, dib::k565Masks), 7},
        {"Palette8", wide, dib::Bits(8).Palette(palette256), 0},
        {"Palette8ColoursUsed", wide, dib::Bits(8).Palette(colours, 8), 0},
        {"Palette4", wide, dib::Bits(4).Palette(colours, 8), 0},
        {"CoreHeaderPalette8", wide, dib::Bits(8).Header(12).Palette(palette256), 0},
        {"Palette1", dib::TwoColourPicture(), dib::Bits(1).Palette({0x000000, 0xFFFFFF}), 0},
        {"Tiny1x1Rgb24", {1, 1, {0x123456}}, dib::Bits(24), 0},
        {"Tiny2x1Rgb32", {2, 1, {0x123456, 0xABCDEF}}, dib::Bits(32), 0},
        {"V5Bitfields32", small, dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks), 0},
        {"V5Bitfields32TopDown", small,
         dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks).TopDown(), 0},
    };
}

class CaptureClipboardLayouts : public testing::TestWithParam<LayoutCase> {
protected:
    // Each case gets its own message-only window to put the DIB from and to build the reader on.
    MessageOnlyWindow window;
};

TEST_P(CaptureClipboardLayouts, ReadBackKeepsThePixels) {
    const LayoutCase& c = GetParam();
    ASSERT_TRUE(PutDibOnClipboard(window.get(), dib::Pack(c.picture, c.layout)));

    const ImageBytes png = ReadAsPng(Win32CaptureClipboard(window.get()));
    // An empty result means no bitmap was found or encoding failed; stopping here keeps the pixel
    // comparison from reporting a misleading difference.
    ASSERT_FALSE(png.empty());
    // An empty description means no pixel differed beyond the case's tolerance.
    EXPECT_EQ(PixelDifferences(Decode(png), c.picture, c.tolerance), "");
}

// Names each instance after its case, so a failure names the layout.
INSTANTIATE_TEST_SUITE_P(Layouts, CaptureClipboardLayouts, testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What the region capture leaves: a device-dependent bitmap, read as the system's CF_DIB.
TEST(CaptureClipboard, ScreenBitmapReadsBackWithItsPixels) {
    MessageOnlyWindow window;
    const dib::Picture picture = dib::WiderPicture();
    ScopedWindowDC screen(nullptr);
    ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), picture.width, picture.height));
    ASSERT_TRUE(bitmap);
    const std::vector<std::uint8_t> source = dib::Pack(picture, dib::Bits(32));
    // SetDIBits must report every scan line set. The packed block's start is read as its
    // BITMAPINFO.
    ASSERT_EQ(SetDIBits(screen.get(), bitmap.get(), 0, UINT(picture.height), source.data() + 40,
                        reinterpret_cast<const BITMAPINFO*>(source.data()), DIB_RGB_COLORS),
              picture.height);
    ASSERT_TRUE(OpenClipboard(window.get()));
    EmptyClipboard();
    // The bitmap is put after EmptyClipboard, so it is the only format the test gives.
    const bool put = SetClipboardData(CF_BITMAP, bitmap.get()) != nullptr;
    CloseClipboard();
    ASSERT_TRUE(put);
    bitmap.release();  // the clipboard's now

    EXPECT_EQ(PixelDifferences(Decode(ReadAsPng(Win32CaptureClipboard(window.get()))), picture), "");
}

// The clipboard is held only to copy the picture out: while the picture is used it is closed,
// another program can open it, and the rows are the program's own copy of the block's.
TEST(CaptureClipboard, PictureIsUsedAfterTheClipboardIsClosedAgain) {
    MessageOnlyWindow window, other;
    const dib::Picture source = dib::WiderPicture();
    const std::vector<std::uint8_t> dib = dib::Pack(source, dib::Bits(24).TopDown());
    ASSERT_TRUE(PutDibOnClipboard(window.get(), dib));
    bool used = false;
    std::uint32_t sequence = 0;
    ImageBytes png;
    Win32CaptureClipboard clipboard(window.get());
    const ClipboardRead read = ReadBitmap(clipboard, sequence, [&](const Picture& picture) {
        used = true;
        EXPECT_EQ(GetOpenClipboardWindow(), nullptr) << "still held while the picture is used";
        ASSERT_TRUE(OpenClipboard(other.get())) << "another program cannot open the clipboard";
        // The block is locked while the other window holds the clipboard; only its address is kept
        // for the check after closing.
        GlobalLockGuard block(GetClipboardData(CF_DIB));
        const bool blockRead = block.valid();
        const std::uint8_t* blockRow = blockRead ? static_cast<const std::uint8_t*>(block.get()) + 40 : nullptr;
        CloseClipboard();
        // Asserted after CloseClipboard, so a failure cannot leave the clipboard open for the
        // tests that follow.
        ASSERT_TRUE(blockRead);
        // Different addresses show the picture's rows were not handed over straight from the
        // locked clipboard block.
        EXPECT_NE(picture.Row(0), blockRow) << "the rows are the clipboard's own";
        EncodePng(picture, png);
    });
    EXPECT_EQ(read, ClipboardRead::Picture);
    EXPECT_TRUE(used);
    // After a read, sequence holds the counter of the content read, here the current one because
    // nothing changed since.
    EXPECT_EQ(sequence, GetClipboardSequenceNumber());
    EXPECT_EQ(PixelDifferences(Decode(png), source), "");
}

TEST(CaptureClipboard, TextIsNoBitmap) {
    MessageOnlyWindow window;
    ASSERT_TRUE(PutTextOnClipboard(window.get(), "C:\\shots\\1.png"));
    EXPECT_FALSE(HasBitmap(Win32CaptureClipboard(window.get())));
}

TEST(CaptureClipboard, PathReplacesTheBitmapAndTheWindowOwnsIt) {
    MessageOnlyWindow window;
    ASSERT_TRUE(PutDibOnClipboard(window.get(), dib::Pack(dib::SmallPicture(), dib::Bits(24))));
    MessageOnlyWindow mainWindow;
    // The reader is built on a second window, so the owner check below tells its put apart from
    // the window that put the DIB.
    Win32CaptureClipboard clipboard(mainWindow.get());
    const std::u16string path = u"C:\\截图\\스크린샷\\20221124953.png";

    // Passing the current counter says the content is still the one read, so the put goes ahead.
    ASSERT_TRUE(clipboard.PutText(path, clipboard.SequenceNumber()));
    EXPECT_EQ(ClipboardUnicodeText(window.get()), path);
    // CF_TEXT in the ANSI code page; 936 has no Hangul.
    if (GetACP() == 936) {
        EXPECT_EQ(ClipboardText(window.get()), "C:\\\xBD\xD8\xCD\xBC\\????\\20221124953.png");
    }
    EXPECT_EQ(GetClipboardOwner(), mainWindow.get());
    // The path replaced the whole content, so the DIB put earlier is gone.
    EXPECT_FALSE(HasBitmap(clipboard));
}

// Another program holding the clipboard for a moment must not make a cycle miss the picture
// or fail to put its path (which would save the picture again).
struct Holder {
    // Manual-reset events that start unsignalled. opened tells the test the helper holds the
    // clipboard; proved tells the helper the test has checked.
    ScopedHandle opened{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    ScopedHandle proved{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    // Written by the helper before it signals opened, so the test reads it only after that wait.
    bool held = false;

    // Holds the clipboard until the test has seen it held, then a little longer than one of the
    // reader's attempts, so only a reader that tries again gets it.
    static DWORD WINAPI Hold(void* self) {
        Holder& holder = *static_cast<Holder*>(self);
        MessageOnlyWindow other;
        // Opened from the helper's own thread and window, so the test's window finds the clipboard
        // taken.
        holder.held = OpenClipboard(other.get());
        SetEvent(holder.opened.get());
        // The 5000 ms limit keeps the helper from holding forever if the test stops before setting
        // proved.
        WaitForSingleObject(holder.proved.get(), 5000);
        Sleep(40);
        // Closes only what it opened.
        if (holder.held) CloseClipboard();
        return 0;
    }
};

TEST(CaptureClipboard, WaitsForAClipboardHeldForAMoment) {
    MessageOnlyWindow window;
    ASSERT_TRUE(PutDibOnClipboard(window.get(), dib::Pack(dib::SmallPicture(), dib::Bits(24))));
    Win32CaptureClipboard clipboard(window.get());

    // Read first, then put, each against a fresh hold; the put's result is checked after the loop.
    for (const std::string step : {"read", "put"}) {
        Holder holder;
        // holder stays alive until the thread is joined at the end of the iteration.
        ScopedHandle thread(CreateThread(nullptr, 0, Holder::Hold, &holder, 0, nullptr));
        ASSERT_TRUE(thread.valid());
        WaitForSingleObject(holder.opened.get(), INFINITE);
        ASSERT_TRUE(holder.held);
        // The hold is real: this window cannot open the clipboard now.
        const bool openedWhileHeld = OpenClipboard(window.get()) != FALSE;
        if (openedWhileHeld) CloseClipboard();
        SetEvent(holder.proved.get());
        // The reader faces the hold only when the hold is proven; otherwise the assertion after
        // the join reports the broken setup.
        if (!openedWhileHeld) {
            if (step == "read") {
                EXPECT_TRUE(HasBitmap(clipboard)) << step;
            } else {
                EXPECT_TRUE(clipboard.PutText(u"C:\\a.png", clipboard.SequenceNumber())) << step;
            }
        }
        // Joining before the assertion keeps a failing ASSERT from leaving the thread running with
        // a pointer into holder.
        WaitForSingleObject(thread.get(), INFINITE);
        ASSERT_FALSE(openedWhileHeld) << step << ": the helper did not hold the clipboard";
    }
    // Both the UTF-16 and the ANSI text hold the path, so the put made under the hold took effect.
    EXPECT_EQ(ClipboardUnicodeText(window.get()), u"C:\\a.png");
    EXPECT_EQ(ClipboardText(window.get()), "C:\\a.png");
}

// The change counter names one clipboard content: reading (a CF_BITMAP converted to CF_DIB
// included) leaves it alone, the path's write gives the counter a notification will show, and a
// content copied after the read is never replaced by the path.
TEST(CaptureClipboard, ChangeCounterNamesTheContentAndGuardsThePath) {
    MessageOnlyWindow other, mainWindow;
    Win32CaptureClipboard clipboard(mainWindow.get());
    ScopedWindowDC screen(nullptr);
    // A device bitmap put from another window, so the read has to go through the system's
    // conversion.
    ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), 8, 8));
    ASSERT_TRUE(OpenClipboard(other.get()));
    EmptyClipboard();
    const bool put = SetClipboardData(CF_BITMAP, bitmap.get()) != nullptr;
    CloseClipboard();
    ASSERT_TRUE(put);
    bitmap.release();

    std::uint32_t read = 0;
    ASSERT_EQ(ReadBitmap(clipboard, read, [](const Picture&) {}), ClipboardRead::Picture);
    EXPECT_EQ(read, clipboard.SequenceNumber());
    ASSERT_EQ(ReadBitmap(clipboard, read, [](const Picture&) {}), ClipboardRead::Picture);
    // Reading twice keeps the same counter, so a later cycle can tell it is looking at the content
    // it already read.
    EXPECT_EQ(read, clipboard.SequenceNumber()) << "a second read sees the same content";

    ASSERT_TRUE(PutTextOnClipboard(other.get(), "newer"));
    EXPECT_NE(clipboard.SequenceNumber(), read);
    // A copy by another window moved the counter, so a put naming the older counter is refused and
    // returns no value.
    EXPECT_FALSE(clipboard.PutText(u"C:\\a.png", read));
    EXPECT_EQ(ClipboardText(other.get()), "newer") << "the newer copy stays";

    const std::optional<std::uint32_t> written = clipboard.PutText(u"C:\\a.png", clipboard.SequenceNumber());
    ASSERT_TRUE(written);
    // The put returns the counter after its own write, equal to what SequenceNumber reports now.
    EXPECT_EQ(*written, clipboard.SequenceNumber());
    EXPECT_EQ(ClipboardText(other.get()), "C:\\a.png");
}

// A message-only window that counts the WM_CLIPBOARDUPDATE it receives, posted or sent.
class CountingWindow {
public:
    CountingWindow() {
        // The class is registered once per process. If registration fails, window_ stays null and
        // get returns nullptr.
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"YxClipboardUpdateCounter";
            return RegisterClassW(&wc) != 0;
        }();
        if (registered)
            window_ = CreateWindowExW(0, L"YxClipboardUpdateCounter", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), this);
    }
    ~CountingWindow() { if (window_) DestroyWindow(window_); }
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;
    HWND get() const { return window_; }
    // The updates delivered since the last call.
    int Updates() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        const int counted = updates_;
        updates_ = 0;
        return counted;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE stores the object passed to CreateWindowExW, so later messages find it. A
        // message arriving before then sees a null self and is only passed on.
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_CLIPBOARDUPDATE && self) ++self->updates_;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
    int updates_ = 0;
};

TEST(ClipboardListener, NotifiedOfEachChangeWhileItLives) {
    CountingWindow listening, witness;
    MessageOnlyWindow other;
    {
        ScopedClipboardListener listener(listening.get());
        ASSERT_TRUE(listener.valid());
        // Moving hands the registration over and leaves the moved-from object reporting invalid.
        ScopedClipboardListener moved = std::move(listener);
        EXPECT_FALSE(listener.valid());
        ASSERT_TRUE(PutTextOnClipboard(other.get(), "one"));
        // One put from another window gives exactly one update, although the registration was made
        // by the moved-from object.
        EXPECT_EQ(listening.Updates(), 1);
    }
    // Made after the inner scope ended, so it tests that the registration was removed.
    ASSERT_TRUE(PutTextOnClipboard(other.get(), "two"));
    // Proof that a notification would have come by now: a listener still registered got its own.
    ScopedClipboardListener stillListening(witness.get());
    ASSERT_TRUE(PutTextOnClipboard(other.get(), "three"));
    // witness was registered after "two", so it sees only "three"; that one update shows
    // notifications have arrived by the time Updates is called.
    EXPECT_EQ(witness.Updates(), 1);
    EXPECT_EQ(listening.Updates(), 0) << "removed with its owner object";
}

// The bytes of one format of the clipboard's content; empty when it has none.
std::vector<std::uint8_t> ClipboardBytes(HWND owner, UINT format) {
    std::vector<std::uint8_t> bytes;
    // A clipboard that cannot be opened reads as empty, the same as a missing format.
    if (!OpenClipboard(owner)) return bytes;
    if (const HANDLE data = GetClipboardData(format)) {
        GlobalLockGuard lock(data);
        const auto* first = static_cast<const std::uint8_t*>(lock.get());
        // GlobalSize can exceed what was put, so callers compare with at-least, or against bytes
        // read the same way.
        if (first) bytes.assign(first, first + GlobalSize(data));
    }
    CloseClipboard();
    return bytes;
}

// Two pixels, one half transparent, as a copying program gives them beside its bitmap.
constexpr std::uint8_t kPngWithAlpha[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x22, 0x7F, 0x8A, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xD0, 0xC0, 0xC0, 0xF0, 0xFF, 0x3F, 0x00, 0x0D, 0x7E, 0x03,
    0x7E, 0x97, 0xF1, 0x88, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST(CaptureClipboard, PathAndPictureKeepThePixelsAndAddTheFileAndTheMark) {
    MessageOnlyWindow other;
    const std::vector<std::uint8_t> dib = dib::Pack(dib::SmallPicture(), dib::Bits(24));
    // Registering a name returns the same format number in every process, so this is the copier's
    // PNG format.
    const UINT pngFormat = RegisterClipboardFormatW(L"PNG");
    ASSERT_TRUE(PutOnClipboard(other.get(), {{CF_DIB, dib.data(), dib.size()},
                                             {pngFormat, kPngWithAlpha, sizeof kPngWithAlpha}}));
    MessageOnlyWindow mainWindow;
    Win32CaptureClipboard clipboard(mainWindow.get());
    // Read through ClipboardBytes, so the comparison after the put sees any GlobalSize padding the
    // same way.
    const std::vector<std::uint8_t> before = ClipboardBytes(other.get(), CF_DIB);
    ASSERT_GE(before.size(), dib.size());
    const std::vector<std::uint8_t> pngBefore = ClipboardBytes(other.get(), pngFormat);
    ASSERT_GE(pngBefore.size(), sizeof kPngWithAlpha);
    const std::u16string path = u"C:\\截图\\20221124953.png";

    // The put must keep the DIB and the PNG already there and add the path's text, a file list and
    // a drop effect.
    const std::optional<std::uint32_t> written = clipboard.PutPathAndPicture(path, clipboard.SequenceNumber());
    ASSERT_TRUE(written);
    EXPECT_EQ(ClipboardUnicodeText(other.get()), path);
    EXPECT_EQ(ClipboardBytes(other.get(), CF_DIB), before) << "the same picture";
    EXPECT_EQ(ClipboardBytes(other.get(), pngFormat), pngBefore) << "the copier's PNG, alpha and all";
    const std::vector<std::uint8_t> drop = ClipboardBytes(other.get(), CF_HDROP);
    ASSERT_GE(drop.size(), sizeof(DROPFILES));
    const auto* list = reinterpret_cast<const DROPFILES*>(drop.data());
    EXPECT_TRUE(list->fWide);
    // pFiles is the byte offset of the name list from the block's start, and fWide makes the names
    // UTF-16.
    const wchar_t* name = reinterpret_cast<const wchar_t*>(drop.data() + list->pFiles);
    EXPECT_EQ(TextOf(name), path);
    // The name's own terminator sits at path.size(); a second terminator right after it ends a
    // one-name list.
    EXPECT_EQ(name[path.size() + 1], L'\0') << "one file, the list ended";
    const std::vector<std::uint8_t> effect = ClipboardBytes(other.get(), RegisterClipboardFormatW(L"Preferred DropEffect"));
    ASSERT_EQ(effect.size(), sizeof(DWORD));
    // Only the first byte is checked; DROPEFFECT_COPY fits in it.
    EXPECT_EQ(effect[0], DROPEFFECT_COPY);

    std::uint32_t sequence = 0;
    bool read = false;
    // The program's own put is recognised, so the read reports LeftAlone without calling back, yet
    // still records the counter it saw.
    EXPECT_EQ(ReadBitmap(clipboard, sequence, [&](const Picture&) { read = true; }), ClipboardRead::LeftAlone)
        << "the program's own put is never saved again";
    EXPECT_FALSE(read);
    // The counter recorded by the read equals the one the put returned, so the content seen is the
    // program's own write.
    EXPECT_EQ(sequence, *written);
}

TEST(CaptureClipboard, PathAndPictureLeaveANewerCopyAlone) {
    MessageOnlyWindow other;
    ASSERT_TRUE(PutDibOnClipboard(other.get(), dib::Pack(dib::SmallPicture(), dib::Bits(24))));
    MessageOnlyWindow mainWindow;
    Win32CaptureClipboard clipboard(mainWindow.get());
    // Taken before the newer copy, this counter stands for a cycle that read the picture just
    // before text was copied.
    const std::uint32_t read = clipboard.SequenceNumber();
    ASSERT_TRUE(PutTextOnClipboard(other.get(), "newer"));
    EXPECT_FALSE(clipboard.PutPathAndPicture(u"C:\\a.png", read));
    EXPECT_EQ(ClipboardText(other.get()), "newer");
}

struct MarkCase {
    const char* name;
    const wchar_t* format;  // nullptr: an ordinary picture
    // The DWORD stored under that format next to the DIB.
    DWORD value;
    ClipboardRead outcome;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class ContentMarksTest : public testing::TestWithParam<MarkCase> {};

TEST_P(ContentMarksTest, PrivateContentsAreLeftAloneUnread) {
    const MarkCase& c = GetParam();
    MessageOnlyWindow other;
    const std::vector<std::uint8_t> dib = dib::Pack(dib::SmallPicture(), dib::Bits(24));
    if (c.format) {
        // The mark is put beside the DIB in one content, as a copying program marks its own copy.
        ASSERT_TRUE(PutOnClipboard(other.get(), {{CF_DIB, dib.data(), dib.size()},
                                                 {RegisterClipboardFormatW(c.format), &c.value, sizeof c.value}}));
    } else {
        ASSERT_TRUE(PutDibOnClipboard(other.get(), dib));
    }
    MessageOnlyWindow mainWindow;
    std::uint32_t sequence = 0;
    bool read = false;
    Win32CaptureClipboard clipboard(mainWindow.get());
    EXPECT_EQ(ReadBitmap(clipboard, sequence, [&](const Picture&) { read = true; }), c.outcome);
    EXPECT_EQ(read, c.outcome == ClipboardRead::Picture);
    // Whether the content is left alone or read, the counter of the content seen is recorded.
    EXPECT_EQ(sequence, GetClipboardSequenceNumber());
}

// A zero under CanIncludeInClipboardHistory leaves the content unread, while a one lets it be
// read. The exclusion format, put here with zero, leaves it unread.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentMarksTest,
    testing::Values(MarkCase{"Ordinary", nullptr, 0, ClipboardRead::Picture},
                    MarkCase{"ExcludedFromMonitors", L"ExcludeClipboardContentFromMonitorProcessing", 0, ClipboardRead::LeftAlone},
                    MarkCase{"NotForHistory", L"CanIncludeInClipboardHistory", 0, ClipboardRead::LeftAlone},
                    MarkCase{"AllowedInHistory", L"CanIncludeInClipboardHistory", 1, ClipboardRead::Picture}),
    [](const testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

}  // namespace
