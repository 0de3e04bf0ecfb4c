// The program entry: start-up, the message loop, and the exit routine.
#include "app/MainWindow.h"
#include "app/StartupIdentity.h"
#include "app/TrayHandlers.h"
#include "config/ConfigStore.h"
#include "overlay/SelectionState.h"
#include "save/CountedPrompts.h"
#include "picture/PictureEncoder.h"
#include "platform/LocalClock.h"
#include "platform/ProcessSetup.h"
#include "platform/ScopedMutex.h"
#include "platform/StaleTemporaryFiles.h"
#include "platform/Win32CaptureClipboard.h"
#include "platform/Win32Background.h"
#include "platform/Win32Files.h"
#include "platform/Win32LongWork.h"
#include "platform/Win32MainWindow.h"
#include "platform/Win32Prompts.h"
#include "platform/Win32RegionCapture.h"
#include "platform/Win32Shell.h"
#include "platform/Win32TrayIcon.h"

int main() {
    const std::u16string programDirectory = ProgramDirectory();
    // One copy per folder, since System.ini lives beside the exe: a second start shows the
    // first one's window and ends, before it reads or writes anything.
    // The folder is known by what the file system says it is, so a link to it is the folder too.
    const std::u16string instanceFolder = LongFolderPath(programDirectory);
    const std::optional<FolderFileId> instanceId = FolderFileIdOf(instanceFolder);
    ScopedMutex instance(InstanceMutexName(instanceFolder, instanceId));
    if (!instance.first()) {
        AskRunningCopyToShow(ShowRequestMessageName(instanceFolder, instanceId));
        return 0;
    }
    const bool inTray = StartsInTray(CommandLineArguments());
    SetCurrentDirectoryTo(programDirectory);  // relative save folders resolve beside the program
    // A run killed while it saved System.ini left its temporary file beside it.
    RemoveStaleTemporaryFiles(programDirectory);
    OleSession ole;

    // What the windows share, made before every window and gone after them. Destroying the store
    // saves nothing: the settings were written when the main window was destroyed.
    Win32Files files;
    ConfigStore settings(files);
    SelectionState selection;  // the overlay's rectangle, handles and drag points, kept between runs

    // The window first, hidden: the clipboard is opened for it.
    Win32MainWindow window;
    if (!window.Create(ShowRequestMessageName(instanceFolder, instanceId))) return 0;
    Win32Shell shell;
    Win32Prompts boxes(window);
    Win32TrayIcon icon(window);
    NoticePrompts notices(boxes, icon);  // save and detection notices may be balloons
    CountedPrompts prompts(notices);     // one box of ours at a time
    WindowState state;
    PictureEncoder encoder;
    LocalClock clock;
    const SaveFolderBases folderBases{programDirectory, shell.DocumentsFolder()};
    // The copy out of the clipboard, the encode and the write: the window answers meanwhile and
    // shows how far a long one is (a read or a write has no figure of its own: the bar stands
    // at the start or the end).
    const auto showProgress = [&](std::optional<int> permille) { window.ShowSaveProgress(permille); };
    Win32LongWork readWork([] { return 0; }, showProgress);
    Win32LongWork saveWork([&] { return encoder.Permille(); }, showProgress);
    Win32CaptureClipboard clipboard(window.handle(), &readWork);
    SaveCycle saveCycle(clipboard, files, encoder, saveWork, prompts, window, clock, state, folderBases);
    notices.Watch(saveCycle);
    Detection detection(saveCycle, window, prompts, state);
    Win32RegionCapture regionCapture(selection);
    MainWindow handlers({settings, window, shell, prompts, state, detection, regionCapture},
                        programDirectory);
    Win32Hotkey hotkey(window);
    Win32Autostart autostart;
    TrayHandlers trayHandlers({settings, icon, hotkey, autostart, window, handlers, detection, window,
                               shell, state, saveCycle, files, notices, prompts},
                              folderBases, ProgramPath());
    window.Start(handlers, detection, trayHandlers, !inTray);
    trayHandlers.OnStarted(inTray);
    RunMessageLoop(window.handle());
    return 0;
}
