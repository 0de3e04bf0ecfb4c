// The program entry: start-up, the message loop, and the exit routine.
#include "app/MainWindow.h"
#include "app/StartupIdentity.h"
#include "app/TrayHandlers.h"
#include "config/ConfigStore.h"
#include "overlay/SelectionState.h"
#include "picture/PictureEncoder.h"
#include "platform/LocalClock.h"
#include "platform/ProcessSetup.h"
#include "platform/ScopedMutex.h"
#include "platform/StaleTemporaryFiles.h"
#include "platform/SystemError.h"
#include "platform/Win32Background.h"
#include "platform/Win32CaptureClipboard.h"
#include "platform/Win32Files.h"
#include "platform/Win32LongWork.h"
#include "platform/Win32MainWindow.h"
#include "platform/Win32ProgramLog.h"
#include "platform/Win32Prompts.h"
#include "platform/Win32RegionCapture.h"
#include "platform/Win32Shell.h"
#include "platform/Win32TrayIcon.h"
#include "save/SaveMachine.h"
#include "text/ProgramTitle.h"

int main() {
    const std::u16string programDirectory = ProgramDirectory();
    // One copy per folder, since System.ini lives beside the exe: a second start shows the
    // first one's window and ends, before it reads or writes anything.
    // The folder is known by what the file system says it is, so a link to it is the folder too.
    const std::u16string instanceFolder = LongFolderPath(programDirectory);
    const std::optional<FolderFileId> instanceId = FolderFileIdOf(instanceFolder);
    ScopedMutex instance(InstanceMutexName(instanceFolder, instanceId));
    if (instance.second()) {
        AskRunningCopyToShow(ShowRequestMessageName(instanceFolder, instanceId));
        return 0;
    }
    Win32Files files;
    Win32ProgramLog log(files, programDirectory);
    log.Write(u"start: " + ProgramTitle() + u" in " + programDirectory);
    if (const DWORD failure = instance.failure())
        log.Write(u"no instance mutex (" + SystemError(failure).reason + u"): started without knowing of another copy");
    const bool inTray = StartsInTray(CommandLineArguments());
    SetCurrentDirectoryTo(programDirectory);  // relative save folders resolve beside the program
    // A run killed while it saved System.ini left its temporary file beside it.
    RemoveStaleTemporaryFiles(programDirectory);
    OleSession ole;

    // What the windows share, made before every window and gone after them. Destroying the store
    // saves nothing: the settings were written when the main window was destroyed.
    ConfigStore settings(files);
    SelectionState selection;  // the overlay's rectangle, handles and drag points, kept between runs
    SaveOptions options;       // as the user chose them, kept by the handlers
    StatusBoard status;

    // The window first, hidden: the clipboard is opened for it.
    Win32MainWindow window;
    if (!window.Create(ShowRequestMessageName(instanceFolder, instanceId))) return 0;
    Win32Shell shell;
    Win32Prompts boxes(window.handle());
    Win32TrayIcon icon(window.handle());
    NoticePrompts notices(boxes, icon);  // save and detection notices may be balloons
    PictureEncoder encoder;
    LocalClock clock;
    const SaveFolderBases folderBases{programDirectory, shell.DocumentsFolder()};
    // The copy out of the clipboard, the look, the encode and the write run on the work's thread;
    // a long one shows how far it has come (a copy or a write has no figure of its own).
    Win32LongWork work([&] { return encoder.Permille(); },
                       [&](std::optional<int> permille) { status.Update([&](ProgramStatus& s) { s.savingPermille = permille; }); });
    Win32CaptureClipboard clipboard(window.handle());
    SaveMachine machine({clipboard, files, encoder, work, notices, window, window, clock, status, log}, options, folderBases);
    Win32RegionCapture regionCapture(selection);
    MainWindow handlers({settings, window, shell, machine, options, regionCapture}, programDirectory);
    Win32Hotkey hotkey(window.handle());
    Win32Autostart autostart;
    TrayHandlers trayHandlers({settings, icon, hotkey, autostart, window, window, machine, notices, options, status, shell,
                               files},
                              folderBases, ProgramPath());
    machine.SetCapture([&] { return handlers.RunCapture(); });
    machine.SetClose([&] { window.Close(); });

    // The program's status reaches the caption, the detection button, the progress bar and the tray.
    const auto show = [&](const ProgramStatus& now) {
        window.SetCaption(CaptionOf(now));
        window.SetText(Control::DetectionButton, DetectionButtonTextOf(now));
        window.ShowSaveProgress(now.savingPermille);
        trayHandlers.OnStatusChanged(now);
    };
    status.Listen(show);
    show(status.Now());

    window.Start(handlers, machine, trayHandlers, !inTray);
    trayHandlers.OnStarted(inTray);
    if (const std::u16string& refusal = trayHandlers.settings().hotkeyRefusal; !refusal.empty())
        log.Write(u"the capture key in System.ini is not taken, Ctrl+Alt+X stands in: " + refusal);
    RunMessageLoop(window.handle());
    log.Write(u"exit");
    return 0;
}
