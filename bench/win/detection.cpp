// Detection in the real yingxia.exe, driven from this second process as a user's screenshot
// program would:
//   latency   from a 1920x1080 picture put on the clipboard here to its PNG file being complete
//             in the save folder (the file appears under its name only when fully written),
//             median of the rounds, next to the bare encode + write of the same picture in this
//             process (the limit); the target is 1.2 x the limit + 20 ms
//   idle      the program's CPU time with nothing copied and the pointer off its window (its tray
//             icon shown and its capture key registered, as in every run), with
//             detection off and then on (default 2 s period), as a share of one core
//
//   answers   while a 3840x2160 and a 7680x4320 noise picture (the slowest to encode) are saved,
//             from the moment the picture is on the clipboard: the longest wait of a WM_NULL
//             sent to the window (and when it began) and of an attempt to open the clipboard,
//             from another thread here, next to how long a plain reader (open, copy the picture
//             out, close) holds the clipboard
//   whole     a 1920x1080 and a 3840x2160 desktop picture saved as PNG and as JPEG, next to a
//             plain saver (another process that copies the picture out, writes it raw and puts
//             the path), the two taking turns round by round
// Each figure is the median and range of its rounds. A second exe named on the command line (a
// Windows path, Z:\ for the Unix root) runs beside the built one, each copy from a folder of its
// own: its idle is measured over the same seconds, and in the other parts the two take turns,
// detection on in one copy at a time, so that both see the same load on the machine.
//
//   bench_detection.exe [rounds] [idle seconds] [second exe]      (default 20 and 20, none)
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BestOf.h"
#include "tests/picture/DesktopPictures.h"
#include "picture/DibPicture.h"
#include "picture/PictureEncoder.h"
#include "picture/Simd.h"
#include "platform/ClipboardPut.h"
#include "platform/ScopedFindHandle.h"
#include "platform/ScopedHandle.h"
#include "platform/UniqueHandle.h"
#include "platform/Win32Files.h"
#include "tests/win/support/MessageOnlyWindow.h"

namespace {

using bench_timing::NowMs;

constexpr int kDetectionButtonId = 1010;

// A 32-bit top-down packed DIB of the pixels, as a screenshot program puts it.
std::vector<std::uint8_t> Dib(const std::vector<std::uint32_t>& pixels, int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::vector<std::uint8_t> dib(sizeof header + pixels.size() * 4);
    std::memcpy(dib.data(), &header, sizeof header);
    std::memcpy(dib.data() + sizeof header, pixels.data(), pixels.size() * 4);
    return dib;
}

// Answers the messages sent to this process's clipboard owner while waiting (an owner that
// does not answer makes the program's EmptyClipboard wait for seconds).
void PumpFor(double ms) {
    const double end = NowMs() + ms;
    for (double now = NowMs(); now < end; now = NowMs()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::max(1.0, end - now)), QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
}

template <typename Found>
bool WaitFor(double timeoutMs, double stepMs, Found found) {
    const double end = NowMs() + timeoutMs;
    while (!found()) {
        if (NowMs() > end) return false;
        PumpFor(stepMs);
    }
    return true;
}

// Calls visit(name) for each entry matching `pattern` in the folder while it returns true.
template <typename Visit>
void VisitFiles(const std::string& folder, const char* pattern, Visit visit) {
    WIN32_FIND_DATAA entry;
    const ScopedFindHandle search(FindFirstFileA((folder + "\\" + pattern).c_str(), &entry));
    if (!search.valid()) return;
    while (visit(std::string(entry.cFileName)) && FindNextFileA(search.get(), &entry)) {
    }
}

int CountFiles(const std::string& folder, const char* pattern) {
    int count = 0;
    VisitFiles(folder, pattern, [&](const std::string&) { return ++count, true; });
    return count;
}

int PngFiles(const std::string& folder) { return CountFiles(folder, "*.png"); }

// Files of earlier runs and rounds: a folder of thousands of files takes Wine milliseconds to
// list at every change, on the same cores as the save being measured.
void RemoveFiles(const std::string& folder, std::initializer_list<const char*> patterns) {
    for (const char* pattern : patterns)
        VisitFiles(folder, pattern, [&](const std::string& name) { return DeleteFileA((folder + "\\" + name).c_str()), true; });
}

// A change notification on a folder's file names; FindCloseChangeNotification on destruction.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : handle_(FindFirstChangeNotificationA(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME)) {}
    bool valid() const { return handle_.valid(); }

    // Waits, answering messages, until found() holds; woken by each change rather than polling,
    // so the wait takes no processor time from the program being measured.
    template <typename Found>
    bool WaitUntil(double timeoutMs, Found found) {
        const double end = NowMs() + timeoutMs;
        while (!found()) {
            const double left = end - NowMs();
            if (left <= 0) return false;
            const HANDLE change = handle_.get();
            if (MsgWaitForMultipleObjects(1, &change, FALSE, DWORD(left) + 1, QS_ALLINPUT) == WAIT_OBJECT_0)
                FindNextChangeNotification(change);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        }
        return true;
    }

private:
    struct ChangeNotificationTraits {
        using Handle = HANDLE;
        static void Close(HANDLE change) { FindCloseChangeNotification(change); }
    };
    UniqueHandle<ChangeNotificationTraits> handle_;
};

// The plain saver saves only while this event is set, so that its rounds and the program's can
// take turns; it sets the second once it watches, from the clipboard as it is then.
constexpr char kPlainSaverGo[] = "yx-bench-plain-saver-go";
constexpr char kPlainSaverWatching[] = "yx-bench-plain-saver-watching";

// The limit of any clipboard saver, run as a process of its own as the program is: at each
// change of the clipboard it copies the bitmap out, writes its raw bytes through a temporary
// file (the name appears only once they are all there) and puts the file's path. It watches the
// change counter every millisecond, so it starts at most a millisecond late. Between its turns
// it waits, using no processor time.
int PlainSaver(const std::string& folder) {
    MessageOnlyWindow window;
    ScopedHandle go(OpenEventA(SYNCHRONIZE, FALSE, kPlainSaverGo));
    ScopedHandle watching(OpenEventA(EVENT_MODIFY_STATE, FALSE, kPlainSaverWatching));
    if (!go.valid() || !watching.valid()) return 1;
    DWORD seen = GetClipboardSequenceNumber();
    bool turn = false;
    for (int n = 0;; Sleep(1)) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        if (WaitForSingleObject(go.get(), 0) != WAIT_OBJECT_0) {
            turn = false;
            // Answering messages meanwhile: the clipboard's last owner is sent some when another
            // program takes the clipboard, which waits for the answer.
            const HANDLE wait = go.get();
            while (MsgWaitForMultipleObjects(1, &wait, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
                while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        }
        if (!turn) {
            turn = true;
            seen = GetClipboardSequenceNumber();
            SetEvent(watching.get());
        }
        if (GetClipboardSequenceNumber() == seen) continue;
        seen = GetClipboardSequenceNumber();
        std::vector<std::uint8_t> copy;
        if (!OpenClipboard(window.get())) continue;
        if (HANDLE data = GetClipboardData(CF_DIB)) {
            const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(data));
            if (bytes) copy.assign(bytes, bytes + GlobalSize(data));
            GlobalUnlock(data);
        }
        seen = GetClipboardSequenceNumber();
        CloseClipboard();
        if (copy.empty()) continue;
        const std::string name = folder + "\\" + std::to_string(++n);
        ScopedHandle file(CreateFileA((name + ".tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        DWORD written = 0;
        if (!file.valid() || !WriteFile(file.get(), copy.data(), DWORD(copy.size()), &written, nullptr)) return 1;
        file.reset();
        if (!MoveFileA((name + ".tmp").c_str(), (name + ".raw").c_str())) return 1;
        const std::string path = name + ".raw";
        PutOnClipboard(window.get(), CF_TEXT, path.c_str(), path.size() + 1);
        seen = GetClipboardSequenceNumber();
    }
}

// Puts the picture, one bit of its last pixel changed from the last put: the program saves the
// same pixels only once while their file is there (a capture tool's second write), and every
// put here is to be a new picture, as every round of a plain saver is.
bool PutNewPicture(HWND owner, std::vector<std::uint8_t>& dib) {
    dib[dib.size() - 4] ^= 1;
    return PutOnClipboard(owner, CF_DIB, dib.data(), dib.size());
}

// Rounds of one picture put on the clipboard here and saved by whoever watches it: from the put
// to a new file matching `pattern` complete in the folder, then the path put back.
std::vector<double> SaveRounds(HWND owner, FolderWatch& watch, const std::string& folder, const char* pattern,
                               std::vector<std::uint8_t>& dib, int rounds) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        RemoveFiles(folder, {pattern});
        const int count = CountFiles(folder, pattern);
        if (!PutNewPicture(owner, dib)) break;
        const double put = NowMs();
        if (!watch.WaitUntil(60000, [&] { return CountFiles(folder, pattern) > count; })) break;
        times.push_back(NowMs() - put);
        WaitFor(5000, 5, [&] { return GetClipboardOwner() != owner; });
        PumpFor(200);
    }
    return times;
}

// Another program's view while the program saves: from a thread of its own it sends the window
// WM_NULL and opens and closes the clipboard, over and over, keeping the longest waits.
class Prober {
public:
    explicit Prober(HWND window) : thread_([this, window] { Probe(window); }) {}
    ~Prober() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    double longestAnswer = 0, longestOpen = 0;
    double longestAnswerFrom = 0;  // when the longest wait for an answer began

private:
    void Probe(HWND window) {
        MessageOnlyWindow own;
        while (!stop_) {
            double start = NowMs();
            DWORD_PTR result = 0;
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
            const double waited = NowMs() - start;
            if (waited > longestAnswer) longestAnswer = waited, longestAnswerFrom = start;
            start = NowMs();
            while (!OpenClipboard(own.get()) && !stop_) Sleep(0);
            longestOpen = std::max(longestOpen, NowMs() - start);
            CloseClipboard();
            Sleep(2);
        }
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// How long a plain reader holds the clipboard: open, copy the bitmap out, close. Run as a
// process of its own (--plain-reader), as the user's other programs are: in the process that
// put the bitmap the copy takes a fraction of what it takes any other process under Wine.
double PlainReaderHold(HWND owner) {
    const double start = NowMs();
    if (!OpenClipboard(owner)) return -1;
    std::vector<std::uint8_t> copy;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(data));
        if (bytes) copy.assign(bytes, bytes + GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return NowMs() - start;
}

struct EnumSearch {
    DWORD process;
    const char* cls;
    HWND found;
};

HWND WindowOf(DWORD process, const char* cls) {
    EnumSearch search{process, cls, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<EnumSearch*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (owner != s->process || !IsWindowVisible(window) || std::strcmp(name, s->cls) != 0) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ReadSmallFile(const std::string& path) {
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  0, nullptr));
    if (!file.valid()) return {};
    char buffer[4096];
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return {};
    return std::string(buffer, read);
}

// The Linux process running the program, found by its command line under /proc (seen from
// Wine as drive Z:): Wine gives other processes' CPU times only in whole seconds.
std::string UnixProcessOf(const std::string& exe) {
    std::string found;
    VisitFiles("Z:\\proc", "*", [&](const std::string& name) {
        if (name.find_first_not_of("0123456789") != std::string::npos) return true;
        std::string command = ReadSmallFile("Z:\\proc\\" + name + "\\cmdline");
        for (char& c : command) c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
        if (command.find(exe) != std::string::npos) found = name;
        return found.empty();
    });
    return found;
}

// User plus system time from /proc/<pid>/stat, in clock ticks of 10 ms.
double CpuMs(const std::string& unixProcess) {
    const std::string stat = ReadSmallFile("Z:\\proc\\" + unixProcess + "\\stat");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) return 0;
    std::vector<std::string> fields;
    for (std::size_t at = end + 2; at < stat.size();) {
        const std::size_t space = stat.find(' ', at);
        fields.push_back(stat.substr(at, space - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    // After the name come state (field 3) ... utime (14) and stime (15).
    return fields.size() > 12 ? (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * 10.0 : 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Directory(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// The bench's paths are ASCII.
std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool WriteText(const std::string& path, const std::string& text) {
    return bool(Win32Files().WriteNewFile(Utf16(path), BytesOf(text)));
}

// Child: one plain read, its hold in ms written to `result`.
int PlainReader(const std::string& result) {
    MessageOnlyWindow window;
    const std::string hold = std::to_string(PlainReaderHold(window.get()));
    return WriteText(result, hold) ? 0 : 1;
}

// A window of a thread that does nothing but answer: how long any program's window waits while
// a picture is handed between processes, which Wine's server does alone, everything else waiting.
class Bystander {
public:
    Bystander() : thread_([this] {
        MessageOnlyWindow window;
        threadId_ = GetCurrentThreadId();
        window_ = window.get();
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }) {
        while (!window_) Sleep(1);
    }
    ~Bystander() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND window() const { return window_; }

private:
    std::atomic<DWORD> threadId_{0};
    std::atomic<HWND> window_{nullptr};
    std::thread thread_;
};

// Parent: the hold of a plain reader in a process of its own, the parent answering meanwhile,
// and the longest wait for an idle window's answer meanwhile; -1 when it could not be measured.
double PlainReaderHoldElsewhere(const char* self, const std::string& folder, double& idleAnswer) {
    Bystander bystander;
    Prober prober(bystander.window());
    const std::string result = folder + "\\plain-hold.txt";
    DeleteFileA(result.c_str());
    std::string command = "\"" + std::string(self) + "\" --plain-reader \"" + result + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return -1;
    ScopedHandle process(info.hProcess), thread(info.hThread);
    while (MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, 60000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    prober.Stop();
    idleAnswer = prober.longestAnswer;
    const std::string text = Win32Files().ReadAll(Utf16(result));
    return text.empty() ? -1 : std::atof(text.c_str());
}

// A copy of the program under test, run from a scratch folder of its own (System.ini beside it,
// its files saved into a sub-folder), and its figures.
struct Program {
    std::string home, folder;
    ScopedHandle process, thread;
    DWORD id = 0;
    HWND main = nullptr, detect = nullptr;
    std::string unixProcess;
    std::optional<FolderWatch> watch;
    bool detecting = false;

    double idleOff = 0, idleOn = 0;
    std::vector<double> latency;
    int saved = 0;
    struct Answers {
        std::vector<double> save, answer, answerFrom, open;
    };
    std::vector<Answers> answers;  // one per noise picture
    struct Whole {
        std::vector<double> png, jpeg;
    };
    std::vector<Whole> wholes;  // one per desktop picture
};

// Copies `exe` into `home` with a System.ini that saves into home\shots, starts it and finds its
// window and Linux process; false, said, when it cannot.
bool Start(Program& p, const std::string& exe, const std::string& home) {
    p.home = home;
    p.folder = home + "\\shots";
    CreateDirectoryA(home.c_str(), nullptr);
    CreateDirectoryA(p.folder.c_str(), nullptr);
    RemoveFiles(p.folder, {"*.png", "*.jpg", "*.tmp"});
    const std::string copy = home + "\\yingxia.exe";
    DeleteFileA((home + "\\System.ini").c_str());
    if (!CopyFileA(exe.c_str(), copy.c_str(), FALSE) ||
        // UTF-8 with its BOM, as this source's literals are: the program reads it as such.
        !WriteText(home + "\\System.ini", "\xEF\xBB\xBF[系统配置]\r\n保存位置=1\r\n保存地址=" + p.folder + "\r\n")) {
        std::printf("cannot prepare %s\n", home.c_str());
        return false;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::string command = "\"" + copy + "\"";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, home.c_str(), &startup, &info)) {
        std::printf("cannot start %s\n", copy.c_str());
        return false;
    }
    p.process.reset(info.hProcess);
    p.thread.reset(info.hThread);
    p.id = info.dwProcessId;
    WaitFor(15000, 20, [&] { return (p.main = WindowOf(p.id, "YxMainWindow")) != nullptr; });
    p.detect = p.main ? GetDlgItem(GetDlgItem(p.main, 1005), kDetectionButtonId) : nullptr;
    p.watch.emplace(p.folder);
    if (!p.detect || !p.watch->valid()) {
        std::printf(p.detect ? "cannot watch %s\n" : "the program's window did not come up (%s)\n", p.folder.c_str());
        TerminateProcess(p.process.get(), 1);
        return false;
    }
    // Its command line names its folder, which differs between the copies.
    std::string name = home.substr(home.find_last_of('\\') + 1) + "\\yingxia.exe";
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    p.unixProcess = UnixProcessOf(name);
    if (p.unixProcess.empty()) std::printf("(the Linux process of %s was not found: no idle figures)\n", copy.c_str());
    return true;
}

// Switches detection on or off with the button, as a user does, confirms the notice that
// switching on shows, and waits until the button says so.
void SetDetection(Program& p, bool on) {
    if (p.detecting == on) return;
    PostMessageA(p.detect, BM_CLICK, 0, 0);
    if (on) {
        HWND box = nullptr;
        WaitFor(10000, 20, [&] { return (box = WindowOf(p.id, "#32770")) != nullptr; });
        if (box) PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        WaitFor(5000, 20, [&] { return WindowOf(p.id, "#32770") == nullptr; });
    }
    wchar_t text[16] = {};
    WaitFor(5000, 20, [&] {
        GetWindowTextW(p.detect, text, 16);
        return std::wstring(text) == (on ? L"\u505c\u6b62" : L"\u68c0\u6d4b");  // stop : detect
    });
    p.detecting = on;
    PumpFor(300);
}

// Detection on in `chosen` alone, or in none: two copies never both save a picture.
void DetectOnlyIn(std::vector<Program>& programs, Program* chosen) {
    for (Program& p : programs)
        if (&p != chosen) SetDetection(p, false);
    if (chosen) SetDetection(*chosen, true);
}

// The copies in this round's order, reversed every other round (1 2, 2 1, 1 2, ...): neither
// always comes first after the reference or right after the other.
std::vector<Program*> InTurn(std::vector<Program>& programs, int round) {
    std::vector<Program*> order;
    for (Program& p : programs) order.push_back(&p);
    if (round % 2) std::reverse(order.begin(), order.end());
    return order;
}

template <typename... Values>
std::string Text(const char* format, Values... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// "median (min-max)" of a figure's rounds.
std::string Spread(const std::vector<double>& values) {
    if (values.empty()) return "did not complete";
    return Text("%.1f (%.1f-%.1f)", Median(values), *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

// One row of a table: the figure's name, then its value for each copy.
template <typename Cell>
void Row(const std::string& name, std::vector<Program>& programs, Cell cell) {
    std::string line = Text("  %-26s", name.c_str());
    for (Program& p : programs) line += Text("  %-34s", cell(p).c_str());
    std::printf("%s\n", line.substr(0, line.find_last_not_of(' ') + 1).c_str());
}

void Heads(std::vector<Program>& programs) {
    int n = 0;
    Row("", programs, [&](Program&) { return Text("[%d]", ++n); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--plain-saver") == 0) return PlainSaver(argv[2]);
    if (argc > 2 && std::strcmp(argv[1], "--plain-reader") == 0) return PlainReader(argv[2]);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 20;
    // The program decides the same way, on the same processor.
    std::printf("vector kernels: %s\n", NameOf(FastestSimd()));

    char self[MAX_PATH], temp[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    GetTempPathA(MAX_PATH, temp);
    const std::string home = std::string(temp) + "yx_detection_bench";
    std::vector<std::string> exes = {Directory(Directory(self)) + "\\yingxia.exe"};
    if (argc > 3) exes.push_back(argv[3]);
    std::vector<Program> programs(exes.size());
    for (std::size_t i = 0; i < exes.size(); ++i) {
        std::printf("[%zu] %s\n", i + 1, exes[i].c_str());
        // The second copy starts while the first runs: its capture key is taken, which it says
        // in a balloon and otherwise ignores.
        if (!Start(programs[i], exes[i], i == 0 ? home : home + "_" + std::to_string(i + 1))) {
            for (std::size_t j = 0; j < i; ++j) TerminateProcess(programs[j].process.get(), 1);
            return 1;
        }
    }
    MessageOnlyWindow owner;
    PutOnClipboard(owner.get(), CF_TEXT, "nothing to save", 16);
    // Off the window (a themed button under the pointer costs CPU under Wine) and off Wine's tray
    // window in the top-left corner, whose tooltip would show.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    PumpFor(1000);

    // The plain reader's hold, measured while detection is still off.
    struct Reference {
        int width, height;
        double plain = 0, idle = 0;
    };
    std::vector<Reference> references = {{3840, 2160}, {7680, 4320}};
    for (Reference& r : references) {
        const std::vector<std::uint8_t> noise = Dib(desktop_pictures::Noise(r.width, r.height), r.width, r.height);
        if (PutOnClipboard(owner.get(), CF_DIB, noise.data(), noise.size())) r.plain = PlainReaderHoldElsewhere(self, home, r.idle);
    }
    PutOnClipboard(owner.get(), CF_TEXT, "nothing to save", 16);

    // Both copies' idle over the same seconds.
    const auto idle = [&](double Program::*figure) {
        std::vector<double> start;
        for (Program& p : programs) start.push_back(CpuMs(p.unixProcess));
        PumpFor(idleSeconds * 1000.0);
        for (std::size_t i = 0; i < programs.size(); ++i) programs[i].*figure = CpuMs(programs[i].unixProcess) - start[i];
    };
    idle(&Program::idleOff);
    for (Program& p : programs) SetDetection(p, true);
    PumpFor(1000);
    idle(&Program::idleOn);

    const auto pixels = desktop_pictures::Desktop(1920, 1080);
    std::vector<std::uint8_t> dib = Dib(pixels, 1920, 1080);
    PictureEncoder encoder;
    Win32Files files;
    const Picture picture = ReadPackedDib(dib.data(), dib.size()).picture;
    const std::string path = home + "\\limit.png";
    std::vector<double> limit;
    std::vector<int> before;
    for (Program& p : programs) before.push_back(PngFiles(p.folder));
    const auto latencyRound = [&](Program& p, int round) {
        DetectOnlyIn(programs, &p);
        const int count = PngFiles(p.folder);
        if (!PutNewPicture(owner.get(), dib)) {
            std::printf("could not put the picture on the clipboard\n");
            return false;
        }
        const double put = NowMs();
        if (!p.watch->WaitUntil(30000, [&] { return PngFiles(p.folder) > count; })) {
            std::printf("round %d: no file within 30 s\n", round);
            return false;
        }
        p.latency.push_back(NowMs() - put);
        // Let the cycle put its path and the program fall idle before the next picture.
        WaitFor(5000, 5, [&] { return GetClipboardOwner() != owner.get(); });
        PumpFor(300);
        return true;
    };
    for (int round = 0; round < rounds; ++round) {
        bool done = true;
        for (Program* p : InTurn(programs, round)) done = done && latencyRound(*p, round);
        if (!done) break;
        // The limit, measured between the rounds so that all see the same load on the machine.
        const double start = NowMs();
        ImageBytes png;
        DeleteFileA(path.c_str());
        if (encoder.Encode(picture, ImageFormat::Png, png) != EncodeResult::kEncoded || !files.WriteNewFile(Utf16(path), png)) break;
        limit.push_back(NowMs() - start);
        PumpFor(100);
    }
    for (std::size_t i = 0; i < programs.size(); ++i) programs[i].saved = PngFiles(programs[i].folder) - before[i];

    // Fewer rounds than the others: an 8K noise picture takes seconds to save.
    const int answerRounds = std::max(1, rounds / 4);
    for (Program& p : programs) p.answers.resize(references.size());
    for (std::size_t s = 0; s < references.size(); ++s) {
        const Reference& r = references[s];
        std::vector<std::uint8_t> noise = Dib(desktop_pictures::Noise(r.width, r.height), r.width, r.height);
        for (int round = 0; round < answerRounds; ++round) {
            for (Program* p : InTurn(programs, round)) {
                DetectOnlyIn(programs, p);
                RemoveFiles(p->folder, {"*.png"});
                const int count = PngFiles(p->folder);
                // Probing starts once the picture is on the clipboard: while the copier hands a large
                // picture to Wine's server, every window waits, ours before it has seen anything.
                if (!PutNewPicture(owner.get(), noise)) break;
                const double put = NowMs();
                Prober prober(p->main);
                if (!p->watch->WaitUntil(120000, [&] { return PngFiles(p->folder) > count; })) break;
                Program::Answers& a = p->answers[s];
                a.save.push_back(NowMs() - put);
                prober.Stop();
                a.answer.push_back(prober.longestAnswer);
                a.answerFrom.push_back(prober.longestAnswerFrom - put);
                a.open.push_back(prober.longestOpen);
                WaitFor(5000, 5, [&] { return GetClipboardOwner() != owner.get(); });
                PumpFor(300);
            }
        }
    }

    // The whole save against the plain-copy limit: desktop pictures, PNG and JPEG. The copies
    // and the plain saver take turns, a round each, so that all see the same load on the
    // machine: detection is switched off for the plain saver's rounds.
    struct Plain {
        int width, height;
        std::vector<double> rounds;
    };
    std::vector<Plain> plains = {{1920, 1080, {}}, {3840, 2160, {}}};
    for (Program& p : programs) p.wholes.resize(plains.size());
    const int wholeRounds = std::max(3, rounds / 2);
    const std::string plainFolder = home + "\\plain";
    CreateDirectoryA(plainFolder.c_str(), nullptr);
    RemoveFiles(plainFolder, {"*.raw", "*.tmp"});
    ScopedHandle plainGo(CreateEventA(nullptr, TRUE, FALSE, kPlainSaverGo));
    ScopedHandle plainWatching(CreateEventA(nullptr, FALSE, FALSE, kPlainSaverWatching));
    std::string plainCommand = "\"" + std::string(self) + "\" --plain-saver \"" + plainFolder + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION plainInfo{};
    if (plainGo.valid() && plainWatching.valid() &&
        CreateProcessA(nullptr, plainCommand.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &plainInfo)) {
        ScopedHandle plainProcess(plainInfo.hProcess), plainThread(plainInfo.hThread);
        FolderWatch plainWatch(plainFolder);
        const auto choose = [&](Program& p, int option) {  // 1008 jpg, 1009 png
            PostMessageA(GetDlgItem(GetDlgItem(p.main, 1005), option), BM_CLICK, 0, 0);
            PumpFor(300);
        };
        const auto add = [](std::vector<double>& to, const std::vector<double>& round) {
            to.insert(to.end(), round.begin(), round.end());
        };
        for (std::size_t s = 0; s < plains.size(); ++s) {
            Plain& plain = plains[s];
            std::vector<std::uint8_t> desktop =
                Dib(desktop_pictures::Desktop(plain.width, plain.height), plain.width, plain.height);
            for (int round = 0; round < wholeRounds; ++round) {
                for (Program* p : InTurn(programs, round)) {
                    DetectOnlyIn(programs, p);
                    add(p->wholes[s].png, SaveRounds(owner.get(), *p->watch, p->folder, "*.png", desktop, 1));
                    choose(*p, 1008);
                    add(p->wholes[s].jpeg, SaveRounds(owner.get(), *p->watch, p->folder, "*.jpg", desktop, 1));
                    choose(*p, 1009);
                }
                DetectOnlyIn(programs, nullptr);
                SetEvent(plainGo.get());
                if (WaitForSingleObject(plainWatching.get(), 10000) == WAIT_OBJECT_0)
                    add(plain.rounds, SaveRounds(owner.get(), plainWatch, plainFolder, "*.raw", desktop, 1));
                ResetEvent(plainGo.get());
                PumpFor(100);
            }
        }
        TerminateProcess(plainProcess.get(), 0);
    }
    for (Program& p : programs) PostMessageA(p.main, WM_CLOSE, 0, 0);
    for (Program& p : programs) WaitForSingleObject(p.process.get(), 10000);

    std::printf("idle %d s, nothing copied, pointer off the window (CPU, share of one core; target on < 0.1%%):\n",
                idleSeconds);
    Heads(programs);
    Row("detection off", programs, [&](Program& p) { return Text("%.1f ms  %.3f%%", p.idleOff, p.idleOff / (idleSeconds * 10.0)); });
    Row("detection on", programs, [&](Program& p) { return Text("%.1f ms  %.3f%%", p.idleOn, p.idleOn / (idleSeconds * 10.0)); });
    if (limit.empty()) return 1;
    const double m = Median(limit);
    std::printf("1920x1080 PNG, put -> file complete, ms, median (min-max) of the rounds; encode + write here, the limit,\n"
                "%.1f ms (%.1f-%.1f); target 1.2 x limit + 20 ms = %.1f ms:\n",
                m, *std::min_element(limit.begin(), limit.end()), *std::max_element(limit.begin(), limit.end()), 1.2 * m + 20);
    Heads(programs);
    Row("put -> file complete", programs, [&](Program& p) { return Spread(p.latency); });
    Row("ratio to the limit", programs, [&](Program& p) {
        if (p.latency.empty()) return std::string("-");
        const double l = Median(p.latency);
        return Text("%.2f: %s", l / m, l <= 1.2 * m + 20 ? "met" : "NOT met");
    });
    Row("rounds, files saved", programs, [&](Program& p) { return Text("%zu, %d", p.latency.size(), p.saved); });
    std::printf("desktop pictures, the whole save against a plain saver's copy-out, raw write and path\n"
                "(put -> file complete, ms, median (min-max) of %d rounds taken in turn, x the plain saver's median;\n"
                "target 1.25 x the plain saver):\n",
                wholeRounds);
    Heads(programs);
    bool complete = !programs.front().latency.empty();
    for (std::size_t s = 0; s < plains.size(); ++s) {
        const Plain& plain = plains[s];
        const std::string size = Text("%dx%d", plain.width, plain.height);
        complete = complete && int(plain.rounds.size()) == wholeRounds;
        const double reference = plain.rounds.empty() ? 0 : Median(plain.rounds);
        const auto whole = [&](const std::vector<double>& save) {
            complete = complete && int(save.size()) == wholeRounds;
            return save.empty() ? Spread(save) : Spread(save) + Text(" x%.2f", Median(save) / reference);
        };
        Row(size + " PNG", programs, [&](Program& p) { return whole(p.wholes[s].png); });
        Row(size + " JPEG", programs, [&](Program& p) { return whole(p.wholes[s].jpeg); });
        Row(size + " plain saver", programs, [&](Program&) { return Spread(plain.rounds); });
    }
    std::printf("noise PNG saves, another program meanwhile (longest waits, ms, median (min-max) of %d rounds):\n",
                answerRounds);
    Heads(programs);
    for (std::size_t s = 0; s < references.size(); ++s) {
        const Reference& r = references[s];
        const std::string size = Text("%dx%d", r.width, r.height);
        Row(size + " save", programs, [&](Program& p) {
            complete = complete && int(p.answers[s].save.size()) == answerRounds;
            return Spread(p.answers[s].save);
        });
        Row("  window answered within", programs, [&](Program& p) { return Spread(p.answers[s].answer); });
        Row("  the longest wait from", programs, [&](Program& p) { return Spread(p.answers[s].answerFrom); });
        Row("  clipboard opened within", programs, [&](Program& p) { return Spread(p.answers[s].open); });
        std::printf("  %s: a plain reader holds the clipboard %.1f ms, an idle window answering within %.1f ms meanwhile\n",
                    size.c_str(), r.plain, r.idle);
    }
    return complete ? 0 : 1;
}
