// The save pipeline's cost under Wine, on the same desktop-like and noise screenshots as
// bench_save_reference (which gives the native libpng / libjpeg-turbo figures):
//   default      read + encode + write of 1920x1080 and 3840x2160 pictures as PNG and JPEG,
//                each step and the whole, against a plain copy + write of the raw pixels
//                (the physical limit) measured in the same run; the encoder's output stream
//                against CreateStreamOnHGlobal and against GDI+ writing the file itself.
//   --peak       peak memory of one 3840x2160 PNG save, as a multiple of the raw pixels
//                (measured in a child process, so set-up does not count)
//   --idle S     CPU time used over S seconds of polling every 2 s with text on the clipboard
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BestOf.h"
#include "bench/native/save_picture.h"
#include "capture/BmpFromDib.h"
#include "capture/FileHelper.h"
#include "capture/SaveCycle.h"
#include "platform/ClipboardPut.h"
#include "platform/ComPtr.h"
#include "platform/GdiplusEncoder.h"
#include "platform/GdiplusSession.h"
#include "platform/LocalClock.h"
#include "platform/MemoryStream.h"
#include "platform/MessageOnlyWindow.h"
#include "platform/ScopedGdiplusBitmap.h"
#include "platform/ScopedHGlobal.h"
#include "platform/Win32CaptureClipboard.h"
#include "platform/Win32FolderCreator.h"
#include "platform/Win32ImageFiles.h"
#include "platform/WideText.h"

namespace {

using bench_timing::Best;
using bench_timing::Result;

// The packed DIB a 32-bit screen bitmap gives as CF_DIB: header, the three standard masks, pixels.
std::vector<std::uint8_t> ScreenDib(const std::vector<std::uint32_t>& pixels, int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height;  // the pictures are top row first
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_BITFIELDS;
    header.biSizeImage = DWORD(pixels.size() * 4);
    const DWORD masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    std::vector<std::uint8_t> dib(sizeof header + sizeof masks + pixels.size() * 4);
    std::memcpy(dib.data(), &header, sizeof header);
    std::memcpy(dib.data() + sizeof header, masks, sizeof masks);
    std::memcpy(dib.data() + sizeof header + sizeof masks, pixels.data(), pixels.size() * 4);
    return dib;
}

const CLSID& EncoderClsid(int formatCode) {
    static CLSID png, jpeg;
    static bool parsed = false;
    if (!parsed) {
        CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
        CLSIDFromString(L"{557CF401-1A04-11D3-9A73-0000F81EF32E}", &jpeg);
        parsed = true;
    }
    return formatCode == kFormatPng ? png : jpeg;
}

// The encoder as first designed: source copied into a fixed block behind CreateStreamOnHGlobal,
// output into a CreateStreamOnHGlobal stream that grows its own block.
bool EncodeThroughHGlobal(const ImageBytes& source, int formatCode, ImageBytes& out) {
    GdiplusSession session;
    ScopedHGlobal block(GMEM_FIXED, source.size());
    if (!block.get()) return false;
    std::memcpy(GlobalLock(block.get()), source.data(), source.size());
    GlobalUnlock(block.get());
    ComPtr<IStream> input, output;
    if (FAILED(CreateStreamOnHGlobal(block.get(), TRUE, input.put()))) return false;
    block.release();
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, output.put()))) return false;
    ScopedGdiplusBitmap bitmap;
    if (Gdiplus::DllExports::GdipCreateBitmapFromStream(input.get(), bitmap.put()) != Gdiplus::Ok) return false;
    if (Gdiplus::DllExports::GdipSaveImageToStream(bitmap.get(), output.get(), &EncoderClsid(formatCode), nullptr) !=
        Gdiplus::Ok)
        return false;
    HGLOBAL encoded = nullptr;
    if (FAILED(GetHGlobalFromStream(output.get(), &encoded))) return false;
    STATSTG stat{};
    output->Stat(&stat, STATFLAG_NONAME);
    GlobalLockGuard lock(encoded);
    if (!lock.data()) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(lock.data());
    out.assign(bytes, bytes + stat.cbSize.QuadPart);
    return true;
}

// GDI+ decoding the same bytes and writing the file itself: the encoder's own cost.
bool EncodeStraightToFile(const ImageBytes& source, int formatCode, const std::u16string& path) {
    GdiplusSession session;
    ComPtr<MemoryStream> input;
    *input.put() = MemoryStream::CreateReader(source.data(), source.size());
    ScopedGdiplusBitmap bitmap;
    if (!input || Gdiplus::DllExports::GdipCreateBitmapFromStream(input.get(), bitmap.put()) != Gdiplus::Ok)
        return false;
    return Gdiplus::DllExports::GdipSaveImageToFile(bitmap.get(), Wide(path), &EncoderClsid(formatCode), nullptr) ==
           Gdiplus::Ok;
}

std::u16string ScratchFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::u16string folder = TextOf(base) + u"yx_save_bench";
    CreateDirectoryW(Wide(folder), nullptr);
    return folder;
}

std::size_t FileSize(const std::u16string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path), GetFileExInfoStandard, &data)) return 0;
    return std::size_t(data.nFileSizeLow) | std::size_t(data.nFileSizeHigh) << 32;
}

void Row(const char* picture, const char* what, const Result& r, double reference) {
    std::printf("%-18s %-34s %9.1f %11zu %8.2f\n", picture, what, r.ms, r.size, r.ms / reference);
}

int Timings() {
    MessageOnlyWindow window;
    Win32CaptureClipboard clipboard(window.get());
    Win32ImageFiles files;
    GdiplusEncoder encoder;
    const std::u16string folder = ScratchFolder();
    const std::u16string path = folder + u"\\out.bin";

    struct Case { const char* name; int width, height; bool noise; };
    const Case cases[] = {{"desktop 1920x1080", 1920, 1080, false}, {"desktop 3840x2160", 3840, 2160, false},
                          {"noise   3840x2160", 3840, 2160, true}};
    std::printf("%-18s %-34s %9s %11s %8s\n", "picture", "what", "ms", "bytes", "x write");
    for (const Case& c : cases) {
        const auto pixels =
            c.noise ? bench_picture::Noise(c.width, c.height) : bench_picture::Desktop(c.width, c.height);
        const std::size_t raw = pixels.size() * 4;
        const int runs = c.width > 1920 ? 3 : 5;
        if (const auto dib = ScreenDib(pixels, c.width, c.height);
            !PutOnClipboard(window.get(), CF_DIB, dib.data(), dib.size())) {
            std::printf("could not put the picture on the clipboard\n");
            return 1;
        }

        const Result plain = Best(runs, [&] {
            ImageBytes copy(raw);
            std::memcpy(copy.data(), pixels.data(), raw);
            DeleteFileW(Wide(path));
            return files.WriteNewFile(path, copy) ? raw : 0;
        });
        Row(c.name, "memcpy + write (raw)", plain, plain.ms);

        ImageBytes bmp;
        std::uint32_t sequence = 0;
        const Result read = Best(runs, [&] { bmp = clipboard.ReadBitmap(sequence); return bmp.size(); });
        Row(c.name, "read clipboard -> BMP", read, plain.ms);

        for (int format : {kFormatPng, kFormatJpeg}) {
            const char* name = format == kFormatPng ? "PNG" : "JPEG";
            const int encodeRuns = c.noise && format == kFormatPng ? 2 : runs;
            ImageBytes encoded;
            const Result encode = Best(encodeRuns, [&] { encoder.Encode(bmp, format, encoded); return encoded.size(); });
            const Result write = Best(runs, [&] {
                DeleteFileW(Wide(path));
                return files.WriteNewFile(path, encoded) ? encoded.size() : 0;
            });
            const Result cycle = Best(encodeRuns, [&] {
                ImageBytes image = clipboard.ReadBitmap(sequence);
                ImageBytes file;
                DeleteFileW(Wide(path));
                return encoder.Encode(image, format, file) && files.WriteNewFile(path, file) ? file.size() : 0;
            });
            ImageBytes viaHGlobal;
            const Result hglobal = Best(c.noise ? 1 : 2, [&] {
                return EncodeThroughHGlobal(bmp, format, viaHGlobal) ? viaHGlobal.size() : 0;
            });
            const Result direct = Best(encodeRuns, [&] {
                DeleteFileW(Wide(path));
                return EncodeStraightToFile(bmp, format, path) ? FileSize(path) : 0;
            });
            char label[64];
            std::snprintf(label, sizeof label, "encode %s (own stream)", name);
            Row(c.name, label, encode, plain.ms);
            std::snprintf(label, sizeof label, "write %s", name);
            Row(c.name, label, write, plain.ms);
            std::snprintf(label, sizeof label, "cycle %s: read+encode+write", name);
            Row(c.name, label, cycle, plain.ms);
            std::snprintf(label, sizeof label, "encode %s (CreateStreamOnHGlobal)", name);
            Row(c.name, label, hglobal, plain.ms);
            std::snprintf(label, sizeof label, "GDI+ decode + save to file %s", name);
            Row(c.name, label, direct, plain.ms);
            std::printf("%-18s %-34s %s; HGlobal/own stream %.2f\n", c.name, "", viaHGlobal == encoded ? "same bytes" : "BYTES DIFFER",
                        hglobal.ms / encode.ms);
        }
    }
    DeleteFileW(Wide(path));
    RemoveDirectoryW(Wide(folder));
    return 0;
}

// Parent: puts a 4K desktop on the clipboard and keeps answering clipboard messages while a
// child runs one save. Child: loads GDI+ on a small picture, then reports its memory growth.
int Peak(const char* self) {
    const int width = 3840, height = 2160;
    const double raw = double(width) * height * 4;
    MessageOnlyWindow window;
    {
        const auto dib = ScreenDib(bench_picture::Desktop(width, height), width, height);
        if (!PutOnClipboard(window.get(), CF_DIB, dib.data(), dib.size())) return 1;
    }
    std::string command = std::string("\"") + self + "\" --peak-child";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("(raw pixels: %.1f MB)\n", raw / 1048576.0);
    return 0;
}

int PeakChild() {
    const double raw = 3840.0 * 2160 * 4;
    MessageOnlyWindow window;
    Win32CaptureClipboard clipboard(window.get());
    Win32ImageFiles files;
    GdiplusEncoder encoder;
    const std::u16string path = ScratchFolder() + u"\\peak.png";
    {
        const auto small = ScreenDib(bench_picture::Desktop(64, 64), 64, 64);
        const ImageBytes bmp = BmpFromPackedDib(small.data(), small.size());
        ImageBytes png, jpeg;
        encoder.Encode(bmp, kFormatPng, png);
        encoder.Encode(bmp, kFormatJpeg, jpeg);
    }
    PROCESS_MEMORY_COUNTERS before{}, after{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    bool saved = false;
    {
        std::uint32_t sequence = 0;
        ImageBytes image = clipboard.ReadBitmap(sequence);
        ImageBytes png;
        DeleteFileW(Wide(path));
        saved = !image.empty() && encoder.Encode(image, kFormatPng, png) && files.WriteNewFile(path, png);
    }
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    DeleteFileW(Wide(path));
    std::printf("4K PNG save %s\n", saved ? "done" : "FAILED");
    std::printf("peak working set: %.1f MB before, %.1f MB peak: +%.2f x raw pixels\n",
                before.WorkingSetSize / 1048576.0, after.PeakWorkingSetSize / 1048576.0,
                (double(after.PeakWorkingSetSize) - double(before.WorkingSetSize)) / raw);
    std::printf("peak private bytes: %.1f MB before, %.1f MB peak: +%.2f x raw pixels\n",
                before.PagefileUsage / 1048576.0, after.PeakPagefileUsage / 1048576.0,
                (double(after.PeakPagefileUsage) - double(before.PagefileUsage)) / raw);
    return saved ? 0 : 1;
}

// The cycle's ports that need no window: nothing is shown, nothing is found to save.
class NoWindow : public SaveWindow {
public:
    void ShowPreview(const ImageBytes&) override {}
    std::u16string SaveFolderText() override { return ScratchFolder(); }
    bool JpgChecked() override { return false; }
    bool SaveNoticeChecked() override { return false; }
    bool ClearPreviewChecked() override { return true; }
    void SetCaption(const std::u16string&) override {}
    void SetDetectionButtonText(const std::u16string&) override {}
};

class NoPrompts : public UserPrompts {
public:
    bool AskYesNo(const std::u16string&, const std::u16string&) override { return false; }
    void ShowError(const std::u16string&, const std::u16string&) override {}
    void ShowNotice(const std::u16string&, const std::u16string&) override {}
};

double CpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME t) { return double(ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

int Idle(int seconds) {
    MessageOnlyWindow window;
    Win32CaptureClipboard clipboard(window.get());
    clipboard.PutText(u"C:\\shots\\20221124953.png", clipboard.SequenceNumber());
    Win32ImageFiles files;
    GdiplusEncoder encoder;
    Win32FolderCreator creator;
    FileHelper fileHelper(creator);
    LocalClock clock;
    NoWindow view;
    NoPrompts prompts;
    WindowState state;
    SaveCycle cycle(clipboard, files, encoder, prompts, view, fileHelper, clock, state, {u"C:\\shots", u""});

    const UINT_PTR timer = 1;
    SetTimer(window.get(), timer, 2000, nullptr);
    const double cpuStart = CpuMs();
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds) * 1000;
    int cycles = 0, saves = 0;
    while (GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(end - GetTickCount64()), QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER && message.hwnd == window.get()) {
                KillTimer(window.get(), timer);
                ++cycles;
                saves += cycle.Run();
                SetTimer(window.get(), timer, 2000, nullptr);
            } else {
                DispatchMessageA(&message);
            }
        }
    }
    const double cpu = CpuMs() - cpuStart;
    std::printf("idle %d s at a 2 s period, text on the clipboard: %d cycles, %d saves, %.1f ms CPU (%.3f%% of one core)\n",
                seconds, cycles, saves, cpu, cpu / (seconds * 10.0));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--peak") return Peak(argv[0]);
    if (mode == "--peak-child") return PeakChild();
    if (mode == "--idle") return Idle(argc > 2 ? std::atoi(argv[2]) : 60);
    return Timings();
}
