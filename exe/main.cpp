// The program entry: start-up, the message loop, and the exit routine.
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/PollTimerControl.h"
#include "app/ProcessObjects.h"
#include "app/StartupIdentity.h"
#include "app/StatusFollowingWindow.h"
#include "app/TrayHandlers.h"
#include "save/CountedPrompts.h"
#include "picture/PictureEncoder.h"
#include "platform/CaptureOverlayWindow.h"
#include "platform/LocalClock.h"
#include "platform/MainWindowClipboard.h"
#include "platform/ProcessSetup.h"
#include "platform/ScopedMutex.h"
#include "platform/StaleTemporaryFiles.h"
#include "platform/Win32Background.h"
#include "platform/Win32Files.h"
#include "platform/Win32MainWindow.h"
#include "platform/Win32Prompts.h"
#include "platform/Win32RegionCapture.h"
#include "platform/Win32Shell.h"
#include "platform/Win32TrayIcon.h"

int main() {
    const std::u16string programDirectory = ProgramDirectory();
    // One copy per folder, since System.ini lives beside the exe: a second start shows the
    // first one's window and ends, before it reads or writes anything.
    const std::u16string instanceFolder = LongFolderPath(programDirectory);
    ScopedMutex instance(InstanceMutexName(instanceFolder));
    if (!instance.first()) {
        AskRunningCopyToShow(ShowRequestMessageName(instanceFolder));
        return 0;
    }
    const bool inTray = StartsInTray(CommandLineArguments());
    SetCurrentDirectoryTo(programDirectory);  // relative save folders resolve beside the program
    // A run killed while it saved System.ini left its temporary file beside it.
    RemoveStaleTemporaryFiles(programDirectory);
    OleSession ole;

    // The shared objects, in their order; the exit routine destroys them after the loop.
    static Win32Files files;
    CreateProcessObjects(files);
    std::atexit(DestroyProcessObjects);
    ProcessObjects& shared = TheProcessObjects();
    UseOverlayRecords(*shared.cursorRecord, *shared.iconRecord, *shared.selection);

    Win32Shell shell;
    Win32MainWindow window;
    Win32Prompts boxes(window);
    Win32TrayIcon icon(window);
    NoticePrompts notices(boxes, icon);  // save and detection notices may be balloons
    CountedPrompts prompts(notices);     // one box of ours at a time
    PollTimerControl pollTimer(window);
    WindowState state;
    MainWindowClipboard clipboard(window);
    PictureEncoder encoder;
    LocalClock clock;
    TrayHandlers* tray = nullptr;  // the tray's icon follows the caption's count and the detection button
    StatusFollowingWindow controls(window, [&tray] { if (tray) tray->OnStatusChanged(); });
    const SaveFolderBases folderBases{programDirectory, shell.DocumentsFolder()};
    SaveCycle saveCycle(clipboard, files, encoder, prompts, controls, clock, state, folderBases);
    notices.Watch(saveCycle);
    Detection detection(saveCycle, pollTimer, window, controls, prompts, state);
    Win32RegionCapture regionCapture;
    MainWindow handlers({*shared.configStore, window, shell, prompts, state, detection, regionCapture},
                        programDirectory);
    Win32Hotkey hotkey(window);
    Win32Autostart autostart;
    TrayHandlers trayHandlers({*shared.configStore, icon, hotkey, autostart, window, handlers, controls, shell, state,
                               saveCycle, files, notices, prompts},
                              folderBases, ProgramPath());
    tray = &trayHandlers;
    if (!window.Create(handlers, trayHandlers, !inTray, ShowRequestMessageName(instanceFolder))) return 0;
    trayHandlers.OnStarted(inTray);
    RunMessageLoop(window.handle());
    return 0;
}
