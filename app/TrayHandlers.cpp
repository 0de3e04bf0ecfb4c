#include "app/TrayHandlers.h"

#include "app/LanguageSwitch.h"
#include "app/StartupIdentity.h"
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
    parts_.cycle.KeepPicture(extended_.keepPicture);
    iconRetriesLeft_ = kIconRetries;
    ShowIcon();
    RegisterHotkey(true);
}

void TrayHandlers::OnStarted(bool inTray) {
    if (!extended_.detectOnStart || parts_.state.detectionOn) return;
    parts_.notices.ForceBalloons(inTray);
    parts_.detection.OnDetectionButton();
    parts_.notices.ForceBalloons(false);
}

void TrayHandlers::OnIconRetry() {
    if (!iconShown_) ShowIcon();
}

void TrayHandlers::OnShellRestarted() {
    iconShown_ = false;
    iconRetriesLeft_ = kIconRetries;
    ShowIcon();
}

void TrayHandlers::ShowIcon() {
    const TrayState state = State();
    iconShown_ = parts_.icon.Show(state.detectionOn, TrayTooltip(state));
    if (!iconShown_ && iconRetriesLeft_-- > 0) parts_.window.RetryIconLater();
}

void TrayHandlers::OnStatusChanged() {
    if (iconShown_) ShowIcon();
}

void TrayHandlers::OnSaveProgress(std::optional<int> permille) {
    savingPermille_ = permille;
    OnStatusChanged();
}

void TrayHandlers::RegisterHotkey(bool reportTaken) {
    if (!extended_.captureHotkey) {
        parts_.hotkeys.Unregister();
        hotkeyTaken_ = false;
        return;
    }
    const bool wasTaken = hotkeyTaken_;
    hotkeyTaken_ = !parts_.hotkeys.Register(*extended_.captureHotkey);
    // Said once, as a balloon: a start with Windows must never wait on a box.
    if (hotkeyTaken_ && reportTaken && !wasTaken)
        parts_.icon.Balloon(std::u16string(UiText(TextId::ProgramName)), HotkeyTakenText(*extended_.captureHotkey));
}

bool TrayHandlers::Busy() { return parts_.main.Capturing() || !parts_.window.Enabled(); }

TrayState TrayHandlers::State() {
    TrayState state;
    state.detectionOn = parts_.state.detectionOn;
    state.saveCount = parts_.state.saveCount;
    const std::u16string& last = parts_.cycle.LastSavedPath();
    state.lastPictureExists = !last.empty() && parts_.files.Exists(last);
    const std::optional<std::u16string> run = parts_.autostart.RunValue();
    state.autostartHere = run && RunValueStarts(*run, exePath_);
    state.minimizeToTray = extended_.minimizeToTray;
    state.keepPicture = extended_.keepPicture;
    state.hotkey = extended_.captureHotkey;
    state.hotkeyTaken = hotkeyTaken_;
    state.busy = Busy();
    state.savingPermille = savingPermille_;
    state.language = extended_.language;
    return state;
}

void TrayHandlers::OnIconClicked() { parts_.window.ShowInFront(); }

void TrayHandlers::OnMenuRequested() {
    // A key another program held may be free by now.
    if (extended_.captureHotkey && hotkeyTaken_) RegisterHotkey(false);
    Run(parts_.window.ChooseFromMenu(TrayMenuItems(State())));
}

void TrayHandlers::Run(TrayCommand command) {
    // The menu was built before: what opens a box waits while one is open.
    const bool busy = Busy();
    switch (command) {
    case TrayCommand::Detection:
        if (!busy) parts_.detection.OnDetectionButton();
        break;
    case TrayCommand::Capture:
        if (!busy) parts_.main.OnCaptureClicked();
        break;
    case TrayCommand::OpenFolder:
        if (!busy) OpenSaveFolder();
        break;
    case TrayCommand::OpenLastPicture: {
        const std::u16string& last = parts_.cycle.LastSavedPath();
        if (!last.empty() && parts_.files.Exists(last)) parts_.window.OpenFile(last);
        break;
    }
    case TrayCommand::Autostart:
        ToggleAutostart();
        break;
    case TrayCommand::MinimizeToTray:
        extended_.minimizeToTray = !extended_.minimizeToTray;
        WriteMinimizeToTray(parts_.settings, extended_.minimizeToTray);
        break;
    case TrayCommand::KeepPicture:
        extended_.keepPicture = !extended_.keepPicture;
        WriteKeepPicture(parts_.settings, extended_.keepPicture);
        parts_.cycle.KeepPicture(extended_.keepPicture);
        break;
    case TrayCommand::HotkeySettings:
        if (!busy) ChangeKeySettings();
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
        if (!busy) parts_.window.Close();
        break;
    case TrayCommand::Language:
    case TrayCommand::None:
        break;
    }
}

// The folder the next save would use, asked about and created as a save does.
void TrayHandlers::OpenSaveFolder() {
    const std::u16string folder = ResolveSaveFolder(parts_.controls.Text(Control::FolderBox), folderBases_);
    if (folder.empty()) return;
    if (!parts_.files.Exists(folder)) {
        if (!parts_.prompts.AskYesNo(MissingFolderQuestion(folder), PromptTitle())) return;
        parts_.files.MakeFolders(folder);
    }
    parts_.shell.OpenFolder(folder + u"\\");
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
    const std::optional<KeyDialogChoice> chosen = parts_.window.RunKeyDialog(current);
    if (!chosen) return;
    // A key without a name here could not be written back: it is refused, the old one stays.
    if (chosen->hotkey != current.hotkey && (!chosen->hotkey || !HotkeyText(*chosen->hotkey).empty())) {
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
    if (SwitchLanguage(LanguageFor(choice, parts_.shell.UserInterfaceLanguage()), parts_.controls, parts_.state))
        parts_.window.LayOutAgain();
    OnStatusChanged();
}

void TrayHandlers::OnBalloonClicked() {
    const std::u16string& file = parts_.notices.BalloonFile();
    if (!file.empty() && parts_.files.Exists(file)) parts_.window.OpenFile(file);
}

void TrayHandlers::OnPreviewClicked() { Run(TrayCommand::OpenLastPicture); }

void TrayHandlers::OnHotkey() {
    // Nothing while the overlay, a box or the dialog is open: one capture at a time.
    if (Busy()) return;
    parts_.main.OnCaptureClicked();
}

void TrayHandlers::OnMinimized() {
    if (extended_.minimizeToTray) parts_.window.HideToTray();
}

void TrayHandlers::OnAboutToBeDestroyed() {
    parts_.hotkeys.Unregister();
    parts_.icon.Remove();
}
