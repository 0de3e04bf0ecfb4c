/*
 * Handles the main window's events. On creation it loads System.ini, sets the language, and copies
 * the stored format, folder, notice and preview choices into the SaveOptions and the controls,
 * then sets the poll period. Each click updates SaveOptions and writes its setting at once. The
 * folder text is written only by WriteSettings, which also saves the file. RunCapture hides a
 * visible window around the region capture.
 */
#include "app/MainWindow.h"

#include <cmath>

#include "app/ExtendedSettings.h"
#include "app/LanguageSwitch.h"
#include "app/NumberText.h"
#include "text/UiText.h"

namespace {

bool EndsWithBackslash(const std::u16string& text) { return !text.empty() && text.back() == u'\\'; }

}  // namespace

MainWindow::MainWindow(const Parts& parts, std::u16string programDirectory)
    : parts_(parts), settings_(parts.settings), programDirectory_(std::move(programDirectory)) {}

void MainWindow::OnCreated() {
    MainWindowView& view = parts_.view;
    SaveOptions& options = parts_.options;
    // Loading comes first because the language choice and every setting below read from this
    // store.
    parts_.settings.Load(programDirectory_ + u"\\System.ini");
    // The language the user chose, before the window shows anything of its own; nothing was
    // detected or saved yet.
    SwitchLanguage(LanguageFor(ReadExtendedSettings(parts_.settings).language, parts_.shell.UserInterfaceLanguage()),
                   view, ProgramStatus{});

    // Values within 1e-7 of zero mean JPEG and anything else means PNG, which matches OnJpgClicked
    // writing off and OnPngClicked writing on.
    options.format = std::fabs(settings_.Number(Setting::SaveFormat)) <= 1e-7 ? ImageFormat::Jpeg : ImageFormat::Png;
    view.SetChecked(options.format == ImageFormat::Jpeg ? Control::JpgOption : Control::PngOption, true);

    options.folderText = settings_.Text(Setting::SaveFolder, parts_.shell.DocumentsFolder());
    // A backslash is appended when missing, so "C:\Pics" is kept as "C:\Pics\".
    if (!EndsWithBackslash(options.folderText)) options.folderText += u"\\";
    view.SetText(Control::FolderBox, options.folderText);

    options.saveNotice = settings_.IsOn(Setting::SaveNotice);
    options.clearPreview = settings_.IsOn(Setting::ClearPreview);
    view.SetChecked(Control::SaveNoticeCheck, options.saveNotice);
    view.SetChecked(Control::ClearPreviewCheck, options.clearPreview);

    // For example, 2.5 seconds gives 2500 ms. 0.0005 truncates to 0 and, like an out-of-range or
    // NaN value, falls back to 2000 ms and rewrites the stored default.
    std::int32_t period = PollPeriodFromSeconds(settings_.Number(Setting::PollSeconds));
    if (period == 0) {
        period = 2000;
        settings_.Write(Setting::PollSeconds, KeyOf(Setting::PollSeconds).defaultValue);
    } else if (period >= 10000) {
        parts_.machine.prompts().ShowNotice(std::u16string(UiText(TextId::PollPeriodOver10s)), PromptTitle());
    }
    parts_.machine.SetPollPeriod(period);
    parts_.machine.TidySaveFolder();
}

void MainWindow::WriteSettings() {
    settings_.Write(Setting::SaveFolder, parts_.options.folderText);
    // The folder is written before Save so that the saved file holds the last text typed.
    if (const FileStatus saved = parts_.settings.Save(); !saved) {
        // No path is said, only the system's reason when it gave one.
        parts_.machine.prompts().ShowOwnerless(WithReason(std::u16string(UiText(TextId::SettingsNotWritten)), saved.error),
                                               std::u16string(UiText(TextId::SettingsNotWrittenTitle)));
    }
}

void MainWindow::OnJpgClicked() {
    parts_.options.format = ImageFormat::Jpeg;
    settings_.WriteOn(Setting::SaveFormat, false);
}

void MainWindow::OnPngClicked() {
    parts_.options.format = ImageFormat::Png;
    settings_.WriteOn(Setting::SaveFormat, true);
}

void MainWindow::OnSaveNoticeClicked() {
    // Reads the check as it stands after the click instead of toggling the stored flag, so the two
    // cannot drift apart.
    parts_.options.saveNotice = parts_.view.IsChecked(Control::SaveNoticeCheck);
    settings_.WriteOn(Setting::SaveNotice, parts_.options.saveNotice);
}

void MainWindow::OnClearPreviewClicked() {
    parts_.options.clearPreview = parts_.view.IsChecked(Control::ClearPreviewCheck);
    settings_.WriteOn(Setting::ClearPreview, parts_.options.clearPreview);
}

// Stored when the window closes, as it always was.
void MainWindow::OnFolderEdited() { parts_.options.folderText = parts_.view.Text(Control::FolderBox); }

void MainWindow::OnFolderDoubleClicked() { parts_.shell.OpenFolder(parts_.options.folderText); }

bool MainWindow::RunCapture() {
    MainWindowView& view = parts_.view;
    const bool wasVisible = view.IsVisible();
    if (wasVisible) view.Hide();
    // The pause comes after the hide and before the capture runs.
    parts_.regionCapture.WaitBeforeSnapshot(500);
    const bool taken = parts_.regionCapture.Run();
    if (wasVisible) view.Show();
    return taken;
}
