// The save pipeline's cost under Wine, on the same desktop-like and noise screenshots as
// bench_encoders and bench_save_reference (which give the native libpng / libjpeg-turbo figures):
//   default      the program's PNG and JPEG encoders against GDI+'s on the same decoded picture
//                (time, size, JPEG's mean difference to the source), and the whole save - the
//                clipboard's block copied out, encoded, written - against GDI+ writing the
//                same picture straight to its file, on 1920x1080 and 3840x2160 pictures
//   --peak       peak memory of one 3840x2160 save (desktop and noise, PNG and JPEG), as a
//                multiple of the raw pixels (measured in a child process, so set-up does not count),
//                with the file written while it is encoded (as the program does) and after it
//   --peak-put   peak memory of a 4K and a 12000x8000 save with the put after it, path alone
//                against path with picture and file
//   --idle S     CPU time used over S seconds of polling every 2 s with text on the clipboard
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BestOf.h"
#include "tests/picture/DesktopPictures.h"
#include "picture/DibPicture.h"
#include "picture/PictureEncoder.h"
#include "picture/PngEncoder.h"
#include "save/FileSink.h"
#include "save/SaveStages.h"
#include "platform/ClipboardPut.h"
#include "platform/LocalClock.h"
#include "platform/Win32CaptureClipboard.h"
#include "platform/Win32Files.h"
#include "platform/Win32LongWork.h"
#include "platform/WideText.h"
#include "tests/save/SaveFakes.h"
#include "tests/win/CaptureTestSupport.h"
#include "text/ProgramText.h"
#include "tests/win/support/GdiplusEncoder.h"
#include "tests/win/support/MessageOnlyWindow.h"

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

// The program's JPEG decoded by GDI+ against the source: mean absolute difference over R, G, B.
double MeanDifference(const ImageBytes& file, const std::vector<std::uint32_t>& pixels) {
    const capture_test::Decoded decoded = capture_test::Decode(file);
    if (!decoded.ok || decoded.argb.size() != pixels.size()) return -1;
    double sum = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int(decoded.argb[i] >> shift & 255) - int(pixels[i] >> shift & 255));
    return sum / (double(pixels.size()) * 3);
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

void Row(const char* picture, const char* what, const Result& r, const Result& reference) {
    std::printf("%-18s %-34s %9.1f %11zu %8.2f %8.3f\n", picture, what, r.ms, r.size, reference.ms / r.ms,
                double(r.size) / double(reference.size));
}

// Reads the clipboard's picture and runs `use` on it.
template <typename Use>
std::size_t WithClipboardPicture(Win32CaptureClipboard& clipboard, Use use) {
    std::size_t size = 0;
    std::uint32_t sequence = 0;
    capture_test::ReadBitmap(clipboard, sequence, [&](const Picture& picture) { size = use(picture); });
    return size;
}

int Timings() {
    MessageOnlyWindow window;
    Win32CaptureClipboard clipboard(window.get());
    Win32Files files;
    GdiplusEncoder gdiplus;
    PictureEncoder own;
    const std::u16string folder = ScratchFolder();
    const std::u16string path = folder + u"\\out.bin";

    struct Case { const char* name; int width, height; bool noise; };
    const Case cases[] = {{"desktop 1920x1080", 1920, 1080, false}, {"desktop 3840x2160", 3840, 2160, false},
                          {"noise   3840x2160", 3840, 2160, true}};
    std::printf("x faster and x size: against the GDI+ row of the same picture and format\n");
    std::printf("%-18s %-34s %9s %11s %8s %8s\n", "picture", "what", "ms", "bytes", "x faster", "x size");
    for (const Case& c : cases) {
        const auto pixels =
            c.noise ? desktop_pictures::Noise(c.width, c.height) : desktop_pictures::Desktop(c.width, c.height);
        const int runs = c.width > 1920 ? 3 : 5;
        const std::vector<std::uint8_t> dib = ScreenDib(pixels, c.width, c.height);
        if (!PutOnClipboard(window.get(), CF_DIB, dib.data(), dib.size())) {
            std::printf("could not put the picture on the clipboard\n");
            return 1;
        }
        const Picture picture = ReadPackedDib(dib.data(), dib.size()).picture;

        for (ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg}) {
            const char* name = format == ImageFormat::Png ? "PNG" : "JPEG";
            const int gdiplusRuns = c.noise && format == ImageFormat::Png ? 2 : runs;
            ImageBytes reference, ours;
            const Result gdiplusEncode = Best(gdiplusRuns, [&] {
                return gdiplus.Encode(picture, format, reference) == EncodeResult::kEncoded ? reference.size() : 0;
            });
            const Result ownEncode = Best(runs, [&] {
                return own.Encode(picture, format, ours) == EncodeResult::kEncoded ? ours.size() : 0;
            });
            // The whole save: the clipboard's block copied out, encoded, written through a
            // temporary file; against GDI+ writing the same picture straight to its file.
            const Result gdiplusFile = Best(gdiplusRuns, [&] {
                DeleteFileW(Wide(path));
                return gdiplus.SaveToFile(picture, format, path) ? FileSize(path) : 0;
            });
            // The clipboard is open only until the picture is copied out: from the read's start to
            // the moment its picture is handed over. (Read in place, it was open for the whole cycle.)
            double held = 1e300;
            const Result cycle = Best(runs, [&] {
                const double start = bench_timing::NowMs();
                return WithClipboardPicture(clipboard, [&](const Picture& p) {
                    held = std::min(held, bench_timing::NowMs() - start);
                    ImageBytes file;
                    DeleteFileW(Wide(path));
                    return own.Encode(p, format, file) == EncodeResult::kEncoded && files.WriteNewFile(path, file)
                               ? file.size()
                               : 0;
                });
            });
            char label[64];
            std::snprintf(label, sizeof label, "GDI+ encode %s", name);
            Row(c.name, label, gdiplusEncode, gdiplusEncode);
            std::snprintf(label, sizeof label, "own encode %s", name);
            Row(c.name, label, ownEncode, gdiplusEncode);
            std::snprintf(label, sizeof label, "GDI+ straight to file %s", name);
            Row(c.name, label, gdiplusFile, gdiplusFile);
            std::snprintf(label, sizeof label, "own clipboard-to-file cycle %s", name);
            Row(c.name, label, cycle, gdiplusFile);
            std::printf("%-18s %-34s %9.1f (the whole cycle held it when read in place: %.1f)\n", c.name,
                        "clipboard held, ms", held, cycle.ms);
            if (format == ImageFormat::Jpeg)
                std::printf("%-18s %-34s GDI+ %.3f, own %.3f\n", c.name, "mean difference to the source",
                            MeanDifference(reference, pixels), MeanDifference(ours, pixels));
            else
                std::printf("%-18s %-34s %s\n", c.name, "own PNG decoded by GDI+",
                            capture_test::Decode(ours).argb.size() == pixels.size() ? "decodes" : "DOES NOT DECODE");
        }
    }
    DeleteFileW(Wide(path));
    RemoveDirectoryW(Wide(folder));
    return 0;
}

// Runs the command line to its end while this process keeps answering the clipboard's
// messages for the content it owns.
bool RunAnsweringClipboard(std::string command) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return false;
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Parent: puts a 4K picture on the clipboard and keeps answering clipboard messages while a
// child runs one save. Child: reports its memory growth over that one save.
int Peak(const char* self) {
    const int width = 3840, height = 2160;
    const double raw = double(width) * height * 4;
    MessageOnlyWindow window;
    for (const char* kind : {"desktop", "noise"}) {
        {
            const bool noise = std::string(kind) == "noise";
            const auto dib = ScreenDib(noise ? desktop_pictures::Noise(width, height) : desktop_pictures::Desktop(width, height),
                                       width, height);
            if (!PutOnClipboard(window.get(), CF_DIB, dib.data(), dib.size())) return 1;
        }
        for (const char* format : {"png", "jpg"})
            for (const char* how : {"streamed", "in-memory"}) {
                std::string command = std::string("\"") + self + "\" --peak-child " + format + " " + kind + " " + how;
                if (!RunAnsweringClipboard(command)) return 1;
            }
    }
    std::printf("(raw pixels: %.1f MB)\n", raw / 1048576.0);
    return 0;
}

// The program's way: the file written while the picture is encoded.
bool SaveStreamed(ImageEncoder& encoder, Files& files, const Picture& picture, ImageFormat format,
                  const std::u16string& folder, const std::u16string& path) {
    const std::unique_ptr<NewFileWriter> file = files.StartNewFile(folder);
    FileSink sink(*file);
    return encoder.EncodeTo(picture, format, sink) == EncodeResult::kEncoded && file->Finish(path);
}

int PeakChild(const std::string& format, const std::string& kind, const std::string& how) {
    const double raw = 3840.0 * 2160 * 4;
    MessageOnlyWindow window;
    Win32CaptureClipboard clipboard(window.get());
    Win32Files files;
    PictureEncoder encoder;
    const ImageFormat code = format == "png" ? ImageFormat::Png : ImageFormat::Jpeg;
    const std::u16string path = ScratchFolder() + u"\\peak." + TextFromAscii(format);
    PROCESS_MEMORY_COUNTERS before{}, after{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    bool saved = false;
    std::uint32_t sequence = 0;
    capture_test::ReadBitmap(clipboard, sequence, [&](const Picture& picture) {
        DeleteFileW(Wide(path));
        if (how == "streamed") {
            saved = SaveStreamed(encoder, files, picture, code, ScratchFolder(), path);
            return;
        }
        ImageBytes file;
        saved = encoder.Encode(picture, code, file) == EncodeResult::kEncoded && files.WriteNewFile(path, file);
    });
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    DeleteFileW(Wide(path));
    std::printf("4K %s %s save, written %s, %s: peak working set +%.2f x raw pixels, peak private bytes +%.2f x raw pixels\n",
                kind.c_str(), format.c_str(), how == "streamed" ? "while encoded" : "after", saved ? "done" : "FAILED",
                (double(after.PeakWorkingSetSize) - double(before.WorkingSetSize)) / raw,
                (double(after.PeakPagefileUsage) - double(before.PagefileUsage)) / raw);
    return saved ? 0 : 1;
}

// Parent: for a 4K and a 12000x8000 picture, path alone and path with picture, a child saves
// the picture as PNG and puts the clipboard's content after it; the parent owns the picture's
// content and keeps answering clipboard messages meanwhile.
int PeakPut(const char* self) {
    MessageOnlyWindow window;
    const int sizes[][2] = {{3840, 2160}, {12000, 8000}};
    for (const auto& size : sizes) {
        for (const char* mode : {"path", "picture"}) {
            {
                const auto dib = ScreenDib(desktop_pictures::Desktop(size[0], size[1]), size[0], size[1]);
                if (!PutOnClipboard(window.get(), CF_DIB, dib.data(), dib.size())) return 1;
            }
            std::string command = std::string("\"") + self + "\" --peak-put-child " + mode + " " +
                                  std::to_string(size[0]) + " " + std::to_string(size[1]);
            if (!RunAnsweringClipboard(command)) return 1;
        }
    }
    return 0;
}

int PeakPutChild(const std::string& mode, int width, int height) {
    const double raw = double(width) * height * 4;
    MessageOnlyWindow window;
    Win32CaptureClipboard clipboard(window.get());
    Win32Files files;
    PictureEncoder encoder;
    const std::u16string path = ScratchFolder() + u"\\peak.png";
    PROCESS_MEMORY_COUNTERS before{}, saved{}, put{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    bool written = false;
    std::uint32_t sequence = 0;
    capture_test::ReadBitmap(clipboard, sequence, [&](const Picture& picture) {
        DeleteFileW(Wide(path));
        written = SaveStreamed(encoder, files, picture, ImageFormat::Png, ScratchFolder(), path);
    });
    GetProcessMemoryInfo(GetCurrentProcess(), &saved, sizeof saved);
    const bool keep = mode == "picture";
    const bool done = written && (keep ? clipboard.PutPathAndPicture(path, sequence) : clipboard.PutText(path, sequence));
    GetProcessMemoryInfo(GetCurrentProcess(), &put, sizeof put);
    DeleteFileW(Wide(path));
    const auto mb = [](double bytes) { return bytes / 1048576.0; };
    // Wine's peak private bytes follow the current value, so the peak is the working set's; the
    // private bytes after the put are what the program still holds once the clipboard has it.
    std::printf("%dx%d PNG save, %s: %s; raw pixels %.0f MB; peak working set %.0f MB over the save, "
                "%.0f MB with the put; private bytes held after the put %.0f MB\n",
                width, height, keep ? "path and picture" : "path alone", done ? "done" : "FAILED", mb(raw),
                mb(double(saved.PeakWorkingSetSize) - double(before.WorkingSetSize)),
                mb(double(put.PeakWorkingSetSize) - double(before.WorkingSetSize)),
                mb(double(put.PagefileUsage) - double(before.PagefileUsage)));
    return done ? 0 : 1;
}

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
    Win32Files files;
    PictureEncoder encoder;
    LocalClock clock;
    // Nothing is found to save: the window and the boxes are the tests' fakes.
    fakes::Log log;
    fakes::MainWindow view(log);
    fakes::Prompts noPrompts(log);
    fakes::ProgramLog programLog;
    StatusBoard status;
    Win32LongWork work;
    SaveStages stages({clipboard, files, encoder, work, noPrompts, view, clock, status, programLog}, {u"C:\\shots", u""});
    SaveOptions options;
    options.folderText = ScratchFolder();
    options.clearPreview = true;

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
                // The next tick counts from the end of this one's save, as the program's does.
                KillTimer(window.get(), timer);
                ++cycles;
                const auto again = [&] { SetTimer(window.get(), timer, 2000, nullptr); };
                if (!stages.Start(options, again)) again();
            } else {
                DispatchMessageA(&message);
            }
        }
    }
    const double cpu = CpuMs() - cpuStart;
    saves = status.Now().savedCount;
    std::printf("idle %d s at a 2 s period, text on the clipboard: %d cycles, %d saves, %.1f ms CPU (%.3f%% of one core)\n",
                seconds, cycles, saves, cpu, cpu / (seconds * 10.0));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--peak") return Peak(argv[0]);
    if (mode == "--peak-put") return PeakPut(argv[0]);
    if (mode == "--peak-put-child" && argc > 4) return PeakPutChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "--peak-child" && argc > 4) return PeakChild(argv[2], argv[3], argv[4]);
    if (mode == "--idle") return Idle(argc > 2 ? std::atoi(argv[2]) : 60);
    return Timings();
}
