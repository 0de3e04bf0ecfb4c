// Putting data on the clipboard and reading it back, as another program would.
// The clipboard is opened for a message-only window whose own thread keeps pumping messages:
// Wine does not let two windowless opens exclude each other, and an owner that does not answer
// makes the next program's EmptyClipboard wait for seconds.
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <functional>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Command.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedHGlobal.h"
#include "platform/ScopedSelection.h"

namespace {

constexpr UINT kRunOnOwnerThread = WM_APP + 1;

// A format put late, as a spreadsheet puts its picture of the copied cells: its data is made only
// when a program asks for it, and each request is counted.
struct LateFormat {
    UINT format = 0;
    std::string bytes;
    LONG renders = 0;
};
LateFormat g_late;

bool PutGlobal(UINT format, const std::string& bytes);

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunOnOwnerThread) {
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 0;
    }
    if (message == WM_RENDERFORMAT && UINT(wParam) == g_late.format) {
        InterlockedIncrement(&g_late.renders);
        PutGlobal(g_late.format, g_late.bytes);  // the clipboard is open for the program asking
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI OwnerThread(LPVOID param) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "YxDriverClipboardOwner";
    RegisterClassA(&wc);
    *static_cast<HWND*>(param) = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                 wc.hInstance, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}

HWND Owner() {
    static HWND owner = [] {
        static volatile HWND created = nullptr;
        CreateThread(nullptr, 0, OwnerThread, const_cast<HWND*>(&created), 0, nullptr);
        while (!created) Sleep(1);
        return static_cast<HWND>(created);
    }();
    return owner;
}

// Runs the work on the owner's thread with the clipboard open for the owner.
std::string WithClipboard(const std::function<std::string()>& work) {
    std::string answer;
    std::function<void()> run = [&] {
        bool open = false;
        // A program reading a 4K picture holds the clipboard for about a second under Wine.
        for (int attempt = 0; attempt < 500 && !(open = OpenClipboard(Owner())); ++attempt) Sleep(10);
        if (!open) { answer = "err clipboard busy"; return; }
        answer = work();
        CloseClipboard();
    };
    SendMessageA(Owner(), kRunOnOwnerThread, 0, reinterpret_cast<LPARAM>(&run));
    return answer;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool PutGlobal(UINT format, const std::string& bytes) {
    ScopedHGlobal block(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    {
        GlobalLockGuard lock(block.get());
        if (!lock.valid()) return false;
        std::memcpy(lock.get(), bytes.data(), bytes.size());
    }
    if (!SetClipboardData(format, block.get())) return false;
    block.release();  // the clipboard owns it now
    return true;
}

// putdib <pathhex>: the file holds a packed DIB (header, masks or palette, pixels), put as CF_DIB.
std::string PutDib(const std::vector<std::string>& args) {
    std::string dib;
    if (args.size() != 1 || !ReadFile(FromHex(args[0]), dib)) return "err cannot read";
    return WithClipboard([&] { return EmptyClipboard() && PutGlobal(CF_DIB, dib) ? "ok" : "err set failed"; });
}

// putbitmap <pathhex>: the file is a BMP; its picture is put as a device-dependent CF_BITMAP,
// the way a screenshot program hands one over.
std::string PutBitmap(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    ScopedBitmap dib(static_cast<HBITMAP>(
        LoadImageA(nullptr, FromHex(args[0]).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!dib) return "err cannot load";
    BITMAP info{};
    GetObjectA(dib.get(), sizeof info, &info);
    ScopedBitmap ddb;
    {
        ScopedWindowDC screen(nullptr);
        ddb.reset(CreateCompatibleBitmap(screen.get(), info.bmWidth, info.bmHeight));
        ScopedMemoryDC from(CreateCompatibleDC(screen.get())), to(CreateCompatibleDC(screen.get()));
        ScopedSelection selectFrom(from.get(), dib.get()), selectTo(to.get(), ddb.get());
        BitBlt(to.get(), 0, 0, info.bmWidth, info.bmHeight, from.get(), 0, 0, SRCCOPY);
    }
    return WithClipboard([&] {
        if (!EmptyClipboard() || !SetClipboardData(CF_BITMAP, ddb.get())) return "err set failed";
        ddb.release();  // the clipboard owns it now
        return "ok";
    });
}

// puttext <hex>: CF_TEXT.
std::string PutText(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    const std::string text = FromHex(args[0]) + std::string(1, '\0');
    return WithClipboard([&] { return EmptyClipboard() && PutGlobal(CF_TEXT, text) ? "ok" : "err set failed"; });
}

// gettext: the CF_TEXT on the clipboard, if any.
std::string GetText(const std::vector<std::string>&) {
    return WithClipboard([] {
        HANDLE data = GetClipboardData(CF_TEXT);
        if (!data) return std::string("err no text");
        const char* text = static_cast<const char*>(GlobalLock(data));
        std::string copy = text ? std::string(text, strnlen(text, GlobalSize(data))) : std::string();
        GlobalUnlock(data);
        return "ok " + ToHex(copy);
    });
}

// getunicode: the CF_UNICODETEXT on the clipboard as hex of UTF-16LE, if any.
std::string GetUnicode(const std::vector<std::string>&) {
    return WithClipboard([] {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (!data) return std::string("err no text");
        const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data));
        std::string copy = text ? std::string(reinterpret_cast<const char*>(text),
                                              wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)) * sizeof(wchar_t))
                                : std::string();
        GlobalUnlock(data);
        return "ok " + ToHex(copy);
    });
}

// formats: the formats on the clipboard, in order.
std::string Formats(const std::vector<std::string>&) {
    return WithClipboard([] {
        std::string list;
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
            list.append(" ").append(std::to_string(format));
        return "ok" + list;
    });
}

// getdib <pathhex>: writes the clipboard's CF_DIB to a file.
std::string GetDib(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    return WithClipboard([&] {
        HANDLE data = GetClipboardData(CF_DIB);
        if (!data) return std::string("err no bitmap");
        const void* bytes = GlobalLock(data);
        std::ofstream(FromHex(args[0]), std::ios::binary).write(static_cast<const char*>(bytes), GlobalSize(data));
        GlobalUnlock(data);
        return std::string("ok");
    });
}

std::string Empty(const std::vector<std::string>&) {
    return WithClipboard([] { return EmptyClipboard() ? "ok" : "err empty failed"; });
}

// putcells <pathhex>: a spreadsheet's copy of cells: text, Csv and rich text, then the file's packed
// DIB as a CF_DIB rendered only when asked for (renders counts the requests).
std::string PutCells(const std::vector<std::string>& args) {
    std::string dib;
    if (args.size() != 1 || !ReadFile(FromHex(args[0]), dib)) return "err cannot read";
    const std::wstring wide = L"1\t2\r\n3\t4\r\n";
    const std::string unicode(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
    const std::string rtf = "{\\rtf1 1\\tab 2\\par 3\\tab 4}";
    g_late = {CF_DIB, dib, 0};
    return WithClipboard([&] {
        const bool put = EmptyClipboard() && PutGlobal(CF_UNICODETEXT, unicode) &&
                         PutGlobal(RegisterClipboardFormatA("Csv"), "1,2\r\n3,4\r\n" + std::string(1, '\0')) &&
                         PutGlobal(RegisterClipboardFormatA("Rich Text Format"), rtf + std::string(1, '\0'));
        SetClipboardData(CF_DIB, nullptr);  // no data: rendered when asked for
        return put && IsClipboardFormatAvailable(CF_DIB) ? "ok" : "err set failed";
    });
}

// renders: how often the format put late was asked for.
std::string Renders(const std::vector<std::string>&) { return "ok " + std::to_string(g_late.renders); }

// Opens and closes the clipboard at once, as a program checking it can: false when refused.
bool ProbeOpen(HWND probe) {
    if (!OpenClipboard(probe)) return false;
    CloseClipboard();
    return true;
}

// doublewrite <pathhex> <gapms>: a capture tool's two writes of one picture, the second `gap`
// milliseconds after the first with only the resolution fields changed, the clipboard probed
// every millisecond from the first write until 100 ms after the second, as the tool's own save
// does. Answers how many probes were refused.
std::string DoubleWrite(const std::vector<std::string>& args) {
    std::string dib;
    if (args.size() != 2 || !ReadFile(FromHex(args[0]), dib) || dib.size() < 40) return "err cannot read";
    const ULONGLONG gap = std::stoull(args[1]);
    const HWND probe = Owner();  // opened from this thread, as another program's check would
    std::string first = dib, second = dib;
    const LONG dpm[2] = {3780, 0};
    std::memcpy(&first[24], &dpm[0], 4);  // biXPelsPerMeter, biYPelsPerMeter
    std::memcpy(&first[28], &dpm[0], 4);
    std::memcpy(&second[24], &dpm[1], 4);
    std::memcpy(&second[28], &dpm[1], 4);
    int refused = 0;
    const auto probeUntil = [&](ULONGLONG until) {
        while (GetTickCount64() < until) {
            refused += !ProbeOpen(probe);
            Sleep(1);
        }
    };
    const ULONGLONG start = GetTickCount64();
    std::string answer = WithClipboard([&] { return EmptyClipboard() && PutGlobal(CF_DIB, first) ? "ok" : "err set failed"; });
    if (answer != "ok") return answer;
    probeUntil(start + gap);
    answer = WithClipboard([&] { return EmptyClipboard() && PutGlobal(CF_DIB, second) ? "ok" : "err set failed"; });
    if (answer != "ok") return answer;
    probeUntil(GetTickCount64() + 100);
    return "ok " + std::to_string(refused);
}

const CommandRegistration registrations[] = {
    {"putcells", PutCells}, {"renders", Renders}, {"doublewrite", DoubleWrite},
    {"putdib", PutDib}, {"putbitmap", PutBitmap}, {"puttext", PutText}, {"gettext", GetText},
    {"getunicode", GetUnicode}, {"formats", Formats}, {"getdib", GetDib},     {"empty", Empty},
};

}  // namespace

// What a saved content holds besides its text, and contents that ask to be left alone.
namespace {

// putmarked <pathhex> <formatnamehex> <value>: the packed DIB of the file as CF_DIB, with the
// registered format holding the DWORD value, as a password manager or a private capture puts it.
std::string PutMarked(const std::vector<std::string>& args) {
    std::string dib;
    if (args.size() != 3 || !ReadFile(FromHex(args[0]), dib)) return "err cannot read";
    const UINT format = RegisterClipboardFormatA(FromHex(args[1]).c_str());
    const DWORD value = std::stoul(args[2]);
    const std::string mark(reinterpret_cast<const char*>(&value), sizeof value);
    return WithClipboard([&] {
        return EmptyClipboard() && PutGlobal(CF_DIB, dib) && PutGlobal(format, mark) ? "ok" : "err set failed";
    });
}

// getformat <formatnamehex>: the bytes of a registered format, if the content has it.
std::string GetFormat(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    const UINT format = RegisterClipboardFormatA(FromHex(args[0]).c_str());
    return WithClipboard([&] {
        HANDLE data = GetClipboardData(format);
        if (!data) return std::string("err no such format");
        const char* bytes = static_cast<const char*>(GlobalLock(data));
        std::string copy = bytes ? std::string(bytes, GlobalSize(data)) : std::string();
        GlobalUnlock(data);
        return "ok " + ToHex(copy);
    });
}

// getfiles: the files of the CF_HDROP, each as hex of UTF-16LE.
std::string GetFiles(const std::vector<std::string>&) {
    return WithClipboard([] {
        HDROP drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
        if (!drop) return std::string("err no files");
        std::string answer = "ok";
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            name.resize(DragQueryFileW(drop, i, name.data(), UINT(name.size())));
            answer += " " + ToHex(std::string(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(wchar_t)));
        }
        return answer;
    });
}

// pastefiles <folderhex>: copies the files of the CF_HDROP into the folder with the shell, as
// Explorer's paste does.
std::string PasteFiles(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    std::wstring from;
    const std::string listed = WithClipboard([&] {
        HDROP drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
        if (!drop) return std::string("err no files");
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            name.resize(DragQueryFileW(drop, i, name.data(), UINT(name.size())));
            from += name + L'\0';
        }
        return std::string("ok");
    });
    if (listed != "ok") return listed;
    from += L'\0';
    const std::string folder = FromHex(args[0]);
    std::wstring to(folder.size() + 1, L'\0');
    to.resize(MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, to.data(), int(to.size())));
    to += L'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_COPY;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    operation.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT | FOF_NOCONFIRMMKDIR;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted ? "ok" : "err copy failed";
}

const CommandRegistration savedContentRegistrations[] = {
    {"putmarked", PutMarked}, {"getformat", GetFormat}, {"getfiles", GetFiles}, {"pastefiles", PasteFiles},
};

}  // namespace
