// The program entry: start-up, the message loop, and the exit routine.
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/PollTimerControl.h"
#include "app/ProcessObjects.h"
#include "capture/CountedPrompts.h"
#include "capture/PictureEncoder.h"
#include "platform/CaptureOverlayWindow.h"
#include "platform/LocalClock.h"
#include "platform/MainWindowClipboard.h"
#include "platform/ProcessSetup.h"
#include "platform/StaleTemporaryFiles.h"
#include "platform/Win32ConfigStorage.h"
#include "platform/Win32FolderCreator.h"
#include "platform/Win32ImageFiles.h"
#include "platform/Win32MainWindow.h"
#include "platform/Win32Prompts.h"
#include "platform/Win32RegionCapture.h"
#include "platform/Win32Shell.h"

int main() {
    const std::u16string programDirectory = ProgramDirectory();
    SetCurrentDirectoryTo(programDirectory);  // relative save folders resolve beside the program
    // A run killed while it saved System.ini left its temporary file beside it.
    RemoveStaleTemporaryFiles(programDirectory);
    OleSession ole;

    // The shared objects, in their order; the exit routine destroys them after the loop.
    static Win32ConfigStorage settingsFiles;
    static Win32FolderCreator folders;
    CreateProcessObjects(settingsFiles, folders);
    std::atexit(DestroyProcessObjects);
    ProcessObjects& shared = TheProcessObjects();
    UseOverlayRecords(*shared.cursorRecord, *shared.iconRecord, *shared.selection);

    Win32Shell shell;
    Win32MainWindow window;
    Win32Prompts messageBoxes(window);
    CountedPrompts prompts(messageBoxes);
    PollTimerControl pollTimer(window);
    WindowState state;
    MainWindowClipboard clipboard(window);
    Win32ImageFiles files;
    PictureEncoder encoder;
    LocalClock clock;
    SaveCycle saveCycle(clipboard, files, encoder, prompts, window, *shared.fileHelper, clock, state,
                        {programDirectory, shell.DocumentsFolder()});
    Detection detection(saveCycle, pollTimer, window, window, prompts, state);
    Win32RegionCapture regionCapture;
    MainWindow handlers({*shared.configStore, window, shell, prompts, state, detection, regionCapture},
                        programDirectory);
    if (!window.Create(handlers)) return 0;
    RunMessageLoop(window.handle());
    return 0;
}
