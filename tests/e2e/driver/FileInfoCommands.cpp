// What Explorer and the Apps list read from an installed program: the exe's version resource and
// icons, and values under HKEY_CURRENT_USER; the end of a program started by someone else; and
// the system's words for an error code, which the program's failure boxes quote.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

#include "Command.h"
#include "WindowWords.h"
#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedHandle.h"
#include "platform/ScopedIcon.h"

namespace {

// Adds " word" to an answer. (Appending avoids GCC 12's false -Wrestrict on " " + std::string.)
void AddWord(std::string& answer, const std::string& word) {
    answer += ' ';
    answer += word;
}

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.resize(bytes.size() - 1);
    return bytes;
}

// version <pathhex>: the fixed file version, then ProductName, FileVersion, FileDescription and
// LegalCopyright from the string table that the resource's first translation names, as hex of
// UTF-8 (the copyright sign has no GBK form).
std::string Version(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    const std::string path = FromHex(args[0]);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return "err no version resource";
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return "err unreadable version resource";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return "err no fixed info";
    WORD* translation = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < 4)
        return "err no translation";
    std::string fileVersion = std::to_string(HIWORD(fixed->dwFileVersionMS));
    for (DWORD part : {LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)}) {
        fileVersion += '.';
        fileVersion += std::to_string(part);
    }
    std::string answer = "ok";
    AddWord(answer, fileVersion);
    for (const wchar_t* name : {L"ProductName", L"FileVersion", L"FileDescription", L"LegalCopyright"}) {
        wchar_t key[96];
        swprintf(key, 96, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], name);
        wchar_t* value = nullptr;
        const bool found = VerQueryValueW(block.data(), key, reinterpret_cast<void**>(&value), &length) && value;
        AddWord(answer, ToHex(found ? Utf8(value) : std::string()));
    }
    return answer;
}

// The icon drawn over magenta at its own size, as hex of RGB rows from the top.
std::string IconPixels(HICON icon, int size) {
    ScopedWindowDC screen(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    ScopedBitmapDC canvas(screen.get(), CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!canvas || !bits) return "";
    auto* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < size * size; ++i) pixels[i] = 0x00FF00FF;
    if (!DrawIconEx(canvas.get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL)) return "";
    GdiFlush();
    std::string rgb;
    for (int i = 0; i < size * size; ++i) {
        rgb += static_cast<char>((pixels[i] >> 16) & 0xFF);
        rgb += static_cast<char>((pixels[i] >> 8) & 0xFF);
        rgb += static_cast<char>(pixels[i] & 0xFF);
    }
    return rgb;
}

// icons <pathhex>: how many icons the file holds, then its first icon at the large system size:
// "<count> <size> <rgb hex>". (Wine hands the small one back with altered colours.)
std::string Icons(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    const std::string path = FromHex(args[0]);
    const UINT count = ExtractIconExA(path.c_str(), -1, nullptr, nullptr, 0);
    if (count == 0) return "ok 0";
    ScopedIcon large;
    if (ExtractIconExA(path.c_str(), 0, large.put(), nullptr, 1) == 0 || !large.get()) return "err extraction failed";
    const int size = GetSystemMetrics(SM_CXICON);
    std::string answer = "ok";
    AddWord(answer, std::to_string(count));
    AddWord(answer, std::to_string(size));
    AddWord(answer, ToHex(IconPixels(large.get(), size)));
    return answer;
}

// regvalue <subkeyhex> <namehex>: a value under HKEY_CURRENT_USER: "sz <hex>", "dword <n>" or "missing".
std::string RegValue(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    const std::string subkey = FromHex(args[0]), name = FromHex(args[1]);
    DWORD type = 0, size = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_ANY, &type, nullptr, &size) != ERROR_SUCCESS)
        return "ok missing";
    std::vector<char> data(size + 1);
    if (RegGetValueA(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_ANY, &type, data.data(), &size) != ERROR_SUCCESS)
        return "err unreadable value";
    if (type == REG_DWORD) return "ok dword " + std::to_string(*reinterpret_cast<DWORD*>(data.data()));
    if (type == REG_SZ || type == REG_EXPAND_SZ) return "ok sz " + ToHex(std::string(data.data()));
    return "ok type " + std::to_string(type);
}

// waitexit <pid> <timeout-ms>: waits for the process to end: "ok <exit code>", or "err timeout".
std::string WaitExit(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    ScopedHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, std::stoul(args[0])));
    if (!process.valid()) return "err no such process";
    if (WaitForSingleObject(process.get(), std::stoul(args[1])) != WAIT_OBJECT_0) return "err timeout";
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return "ok " + std::to_string(code);
}

// syserror <code>: the system's words for an error code, as FormatMessage gives them (line end
// included), as hex of ANSI bytes; "ok" and nothing more when it has none.
std::string SysError(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    char text[1024];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        std::stoul(args[0]), 0, text, sizeof text, nullptr);
    return length ? "ok " + ToHex(std::string(text, length)) : "ok";
}

// holdfile <pathhex>: keeps the file open in this process, as another program writing it would,
// until releasefiles.
std::vector<ScopedHandle> heldFiles;
std::string HoldFile(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    ScopedHandle file(CreateFileA(FromHex(args[0]).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return "err cannot open " + std::to_string(GetLastError());
    heldFiles.push_back(std::move(file));
    return "ok";
}

std::string ReleaseFiles(const std::vector<std::string>&) {
    heldFiles.clear();
    return "ok";
}

// wregvalue <subkey hex of UTF-16LE> <name hex of UTF-16LE>: a text value under HKEY_CURRENT_USER
// as hex of UTF-16LE, whatever the code page; "missing" when there is none.
std::string WideRegValue(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    const std::wstring subkey = TextOfUtf16Bytes(FromHex(args[0])), name = TextOfUtf16Bytes(FromHex(args[1]));
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return "ok missing";
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS)
        return "err unreadable value";
    value.resize(wcslen(value.c_str()));
    return "ok " + ToHex(Utf16Bytes(value));
}

// shortcut <path hex of UTF-16LE>: a shell link's target and description, each as hex of UTF-16LE.
std::string Shortcut(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    const std::wstring path = TextOfUtf16Bytes(FromHex(args[0]));
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string answer = "err unreadable shortcut";
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t target[MAX_PATH] = {}, description[INFOTIPSIZE] = {};
            if (SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
                SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
                SUCCEEDED(link->GetDescription(description, INFOTIPSIZE)))
                answer = "ok " + ToHex(Utf16Bytes(target)) + " " + ToHex(Utf16Bytes(description));
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return answer;
}

const CommandRegistration registrations[] = {
    {"version", Version}, {"icons", Icons}, {"regvalue", RegValue}, {"waitexit", WaitExit}, {"syserror", SysError},
    {"holdfile", HoldFile}, {"releasefiles", ReleaseFiles},
    {"wregvalue", WideRegValue}, {"shortcut", Shortcut}};

}  // namespace
