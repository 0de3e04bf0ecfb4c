// The program entry: start-up, the message loop, and the exit routine.
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/PollTimerControl.h"
#include "app/ProcessObjects.h"
#include "platform/ProcessSetup.h"
#include "platform/Win32ConfigStorage.h"
#include "platform/Win32MainWindow.h"
#include "platform/Win32Prompts.h"
#include "platform/Win32Shell.h"

// TEMPORARY stand-ins until the pipeline's and the overlay's Win32 parts land.
namespace {
struct NoClipboard : CaptureClipboard {
    ImageBytes ReadBitmap() override { return {}; }
    bool PutText(const std::string&) override { return false; }
};
struct NoFiles : ImageFiles {
    bool Exists(const std::string&) override { return true; }
    bool WriteNewFile(const std::string&, const ImageBytes&) override { return false; }
};
struct NoEncoder : ImageEncoder {
    bool Encode(const ImageBytes&, int, ImageBytes&) override { return false; }
};
struct NoFolders : FolderCreator {
    void CreateFolder(const std::string&) override {}
};
struct NoClock : Clock {
    LocalDateTime Now() override { return {2024, 1, 1, 0, 0, 0}; }
};
struct NoCapture : RegionCapture {
    void WaitBeforeSnapshot(int) override {}
    bool Run() override { return false; }
};
}  // namespace

int main() {
    const std::string programDirectory = ProgramDirectory();
    SetCurrentDirectoryTo(programDirectory);  // relative save folders resolve beside the program
    OleSession ole;

    static Win32ConfigStorage settingsFiles;
    static NoFolders folders;
    CreateProcessObjects(settingsFiles, folders);
    std::atexit(DestroyProcessObjects);
    ProcessObjects& shared = TheProcessObjects();

    Win32Shell shell;
    Win32MainWindow window;
    Win32Prompts prompts(window);
    PollTimerControl pollTimer(window);
    WindowState state;
    NoClipboard clipboard;
    NoFiles files;
    NoEncoder encoder;
    NoClock clock;
    SaveCycle saveCycle(clipboard, files, encoder, prompts, window, *shared.fileHelper, clock, state);
    Detection detection(saveCycle, pollTimer, window, prompts, state);
    NoCapture regionCapture;
    MainWindow handlers({*shared.configStore, window, shell, prompts, state, saveCycle, detection, regionCapture},
                        programDirectory);
    if (!window.Create(handlers)) return 0;
    RunMessageLoop(window.handle());
    return 0;
}
