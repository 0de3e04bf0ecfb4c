#include "app/TrayHandlers.h"

#include "app/LanguageSwitch.h"
#include "app/StartupIdentity.h"
#include "app/TrayMenu.h"
#include "text/UiText.h"

namespace {

// The shell may come up after a program started with Windows: a minute of tries.
constexpr int kIconRetries = 60;

}  // namespace

TrayHandlers::TrayHandlers(const Parts& parts, SaveFolderBases folderBases, std::u16string exePath)
    : parts_(parts), folderBases_(std::move(folderBases)), exePath_(std::move(exePath)) {}

void TrayHandlers::OnCreated() {
    extended_ = ReadExtendedSettings(parts_.settings);
    parts_.notices.UseBalloons(extended_.balloons);
    parts_.options.keepPicture = extended_.keepPicture;
    parts_.options.saveDocumentPictures = extended_.saveDocumentPictures;
    parts_.options.excludedPrograms = extended_.excludedPrograms;
    iconRetriesLeft_ = kIconRetries;
    ShowIcon(parts_.status.Now());
    RegisterHotkey(true);
}

void TrayHandlers::OnStarted(bool inTray) {
    if (!extended_.detectOnStart || parts_.status.Now().detectionOn) return;
    parts_.notices.ForceBalloons(inTray);
    parts_.machine.OnDetectionButton();
    parts_.notices.ForceBalloons(false);
}

void TrayHandlers::OnIconRetry() {
    if (!iconShown_) ShowIcon(parts_.status.Now());
}

void TrayHandlers::OnShellRestarted() {
    iconShown_ = false;
    iconRetriesLeft_ = kIconRetries;
    ShowIcon(parts_.status.Now());
}

void TrayHandlers::ShowIcon(const ProgramStatus& status) {
    iconShown_ = parts_.icon.Show(status.detectionOn, TrayTooltip(status));
    if (!iconShown_ && iconRetriesLeft_-- > 0) parts_.window.RetryIconLater();
}

void TrayHandlers::OnStatusChanged(const ProgramStatus& status) {
    if (iconShown_) ShowIcon(status);
}

void TrayHandlers::RegisterHotkey(bool report) {
    if (!extended_.captureHotkey) {
        parts_.hotkeys.Unregister();
        hotkeyTaken_ = false;
        return;
    }
    const bool wasTaken = hotkeyTaken_;
    const HotkeyRegistered registered = parts_.hotkeys.Register(*extended_.captureHotkey);
    hotkeyTaken_ = registered.taken;
    // Working again is sign enough: no balloon follows the one of the conflict.
    if (registered.done) return;
    // Said once, as a balloon: a start with Windows must never wait on a box.
    if (report && !(registered.taken && wasTaken))
        parts_.icon.Balloon(std::u16string(UiText(TextId::ProgramName)),
                            registered.taken ? HotkeyTakenText(*extended_.captureHotkey)
                                             : HotkeyRefusedText(*extended_.captureHotkey, registered.reason));
    // The holder may give it back at any time, and nothing tells.
    if (registered.taken) parts_.window.RetryHotkeyLater();
}

void TrayHandlers::OnHotkeyRetry() {
    if (extended_.captureHotkey && hotkeyTaken_) RegisterHotkey(false);
}

// Read when the menu opens: the registry and the last file may have changed since.
TrayState TrayHandlers::MenuState() {
    const ProgramStatus& status = parts_.status.Now();
    TrayState state;
    state.detectionOn = status.detectionOn;
    state.lastPictureExists = !status.lastSaved.empty() && parts_.files.Exists(status.lastSaved);
    const std::optional<std::u16string> run = parts_.autostart.RunValue();
    state.autostartHere = run && RunValueStarts(*run, exePath_);
    state.minimizeToTray = extended_.minimizeToTray;
    state.keepPicture = parts_.options.keepPicture;
    state.lastProgram = ProgramFileName(status.lastProgram);
    state.lastProgramExcluded = IsExcludedProgram(status.lastProgram, parts_.options.excludedPrograms);
    state.hotkey = extended_.captureHotkey;
    state.hotkeyTaken = hotkeyTaken_;
    state.busy = parts_.machine.Held();
    state.language = extended_.language;
    return state;
}

void TrayHandlers::OnIconClicked() { parts_.window.ShowInFront(); }

void TrayHandlers::OnMenuRequested() {
    // A key another program held may be free by now.
    OnHotkeyRetry();
    Run(parts_.window.ChooseFromMenu(TrayMenuItems(MenuState())));
}

void TrayHandlers::Run(TrayCommand command) {
    // The menu was built before: what opens a box waits while one is open.
    const bool held = parts_.machine.Held();
    switch (command) {
    case TrayCommand::Detection:
        if (!held) parts_.machine.OnDetectionButton();
        break;
    case TrayCommand::Capture:
        parts_.machine.OnCaptureAsked();
        break;
    case TrayCommand::OpenFolder:
        if (!held) OpenSaveFolder();
        break;
    case TrayCommand::OpenLastPicture:
        OpenLastPicture();
        break;
    case TrayCommand::Autostart:
        ToggleAutostart();
        break;
    case TrayCommand::MinimizeToTray:
        extended_.minimizeToTray = !extended_.minimizeToTray;
        WriteMinimizeToTray(parts_.settings, extended_.minimizeToTray);
        break;
    case TrayCommand::KeepPicture:
        parts_.options.keepPicture = extended_.keepPicture = !extended_.keepPicture;
        WriteKeepPicture(parts_.settings, extended_.keepPicture);
        break;
    case TrayCommand::ExcludeProgram:
        parts_.options.excludedPrograms = extended_.excludedPrograms =
            ToggledExclusion(parts_.status.Now().lastProgram, extended_.excludedPrograms);
        WriteExcludedPrograms(parts_.settings, extended_.excludedPrograms);
        break;
    case TrayCommand::HotkeySettings:
        if (!held) ChangeKeySettings();
        break;
    case TrayCommand::LanguageAutomatic:
        ChooseLanguage(LanguageChoice::Automatic);
        break;
    case TrayCommand::LanguageChinese:
        ChooseLanguage(LanguageChoice::Chinese);
        break;
    case TrayCommand::LanguageEnglish:
        ChooseLanguage(LanguageChoice::English);
        break;
    case TrayCommand::Exit:
        if (!held) parts_.window.Close();
        break;
    case TrayCommand::Language:
    case TrayCommand::None:
        break;
    }
}

// The folder the next save would use, asked about and created as a save does.
void TrayHandlers::OpenSaveFolder() {
    const std::u16string folder = ResolveSaveFolder(parts_.options.folderText, folderBases_);
    if (folder.empty()) return;
    UserPrompts& prompts = parts_.machine.prompts();
    const std::optional<FileStatus> ready = AskForFolder(parts_.files, prompts, folder);
    if (!ready) return;
    if (!*ready) {
        prompts.ShowError(WithReason(UiText(TextId::FolderNotMade, {folder}), ready->error), PromptTitle());
        return;
    }
    parts_.shell.OpenFolder(folder + u"\\");
}

void TrayHandlers::OpenLastPicture() {
    const std::u16string& last = parts_.status.Now().lastSaved;
    if (!last.empty() && parts_.files.Exists(last)) parts_.window.OpenFile(last);
}

// Checked means the value starts this exe; checking a value that starts another copy points it here.
void TrayHandlers::ToggleAutostart() {
    const std::optional<std::u16string> run = parts_.autostart.RunValue();
    if (run && RunValueStarts(*run, exePath_)) {
        parts_.autostart.RemoveRunValue();
    } else {
        parts_.autostart.SetRunValue(RunValueFor(exePath_));
    }
}

void TrayHandlers::ChangeKeySettings() {
    const KeyDialogChoice current{extended_.captureHotkey, extended_.detectOnStart, extended_.balloons, extended_.language};
    std::optional<KeyDialogChoice> chosen;
    {
        const SaveMachine::ModalScope dialog = parts_.machine.Modal();
        chosen = parts_.window.RunKeyDialog(current);
    }
    if (!chosen) return;
    // The dialog keeps a refused key from being chosen; should one come, the old one stays.
    if (chosen->hotkey != current.hotkey && (!chosen->hotkey || !CaptureKeyRefusal(*chosen->hotkey))) {
        extended_.captureHotkey = chosen->hotkey;
        WriteCaptureHotkey(parts_.settings, extended_.captureHotkey);
        hotkeyTaken_ = false;
        RegisterHotkey(true);
    }
    if (chosen->detectOnStart != current.detectOnStart) {
        extended_.detectOnStart = chosen->detectOnStart;
        WriteDetectOnStart(parts_.settings, extended_.detectOnStart);
    }
    if (chosen->balloons != current.balloons) {
        extended_.balloons = chosen->balloons;
        WriteBalloons(parts_.settings, extended_.balloons);
        parts_.notices.UseBalloons(extended_.balloons);
    }
    ChooseLanguage(chosen->language);
}

// A new choice is written also when the language stays (中文 where 自动 gave Chinese already): it
// holds should Windows' language change. The window, its caption and the tooltip change at once;
// a box or menu already open stays as it is, and whatever opens next speaks the new language.
void TrayHandlers::ChooseLanguage(LanguageChoice choice) {
    if (choice == extended_.language) return;
    extended_.language = choice;
    WriteLanguage(parts_.settings, choice);
    if (SwitchLanguage(LanguageFor(choice, parts_.shell.UserInterfaceLanguage()), parts_.view, parts_.status.Now()))
        parts_.window.LayOutAgain();
    OnStatusChanged(parts_.status.Now());
}

// A click on a save's balloon opens its file, while it is there; other balloons open nothing.
void TrayHandlers::OnBalloonClicked() {
    const std::u16string& file = parts_.notices.BalloonFile();
    if (!file.empty() && parts_.files.Exists(file)) parts_.window.OpenFile(file);
}

void TrayHandlers::OnPreviewClicked() { OpenLastPicture(); }

// A press during a save opens the capture after it; nothing while the overlay or a box is open.
void TrayHandlers::OnHotkey() { parts_.machine.OnCaptureAsked(); }

void TrayHandlers::OnMinimized() {
    if (extended_.minimizeToTray) parts_.window.HideToTray();
}

void TrayHandlers::OnAboutToBeDestroyed() {
    parts_.hotkeys.Unregister();
    parts_.icon.Remove();
}
