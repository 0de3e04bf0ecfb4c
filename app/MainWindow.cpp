#include "app/MainWindow.h"

#include <cmath>

#include "app/ExtendedSettings.h"
#include "app/LanguageSwitch.h"
#include "app/MainLayout.h"
#include "app/NumberText.h"
#include "app/SettingKeys.h"
#include "text/ProgramTitle.h"
#include "text/UiText.h"

namespace {

bool EndsWithBackslash(const std::u16string& text) { return !text.empty() && text.back() == u'\\'; }

}  // namespace

MainWindow::MainWindow(const Parts& parts, std::u16string programDirectory)
    : parts_(parts), settingsText_(parts.settings, kSettingsSection), programDirectory_(std::move(programDirectory)) {}

void MainWindow::OnCreated() {
    MainWindowView& view = parts_.view;
    SettingsText& settings = settingsText_;

    view.SetCaption(ProgramTitle());
    parts_.state.saveCount = 0;
    parts_.state.detectionOn = false;
    parts_.settings.Load(programDirectory_ + u"\\System.ini");
    // The language the user chose, before the window shows anything of its own.
    SwitchLanguage(LanguageFor(ReadExtendedSettings(parts_.settings).language, parts_.shell.UserInterfaceLanguage()),
                   view, parts_.state);

    const double format = TextToNumber(settings.Read(kKeySaveFormat, u""));
    view.SetChecked(std::fabs(format) <= 1e-7 ? Control::JpgOption : Control::PngOption, true);

    view.SetText(Control::FolderBox,
                 settings.Read(kKeySaveFolder, parts_.shell.DocumentsFolder()));
    const std::u16string shown = view.Text(Control::FolderBox);
    if (!EndsWithBackslash(shown)) view.SetText(Control::FolderBox, shown + u"\\");

    view.SetChecked(Control::SaveNoticeCheck,
                    TextToNumber(settings.Read(kKeySaveNotice, u"0")) > 1e-7);
    view.SetChecked(Control::ClearPreviewCheck,
                    TextToNumber(settings.Read(kKeyClearPreview, u"0")) > 1e-7);

    std::int32_t& period = parts_.state.pollPeriodMs;
    period = PollPeriodFromSeconds(TextToNumber(settings.Read(kKeyPollSeconds, u"")));
    if (period == 0) {
        period = 2000;
        settings.Write(kKeyPollSeconds, u"2");
    } else if (period >= 10000) {
        parts_.prompts.ShowNotice(std::u16string(UiText(TextId::PollPeriodOver10s)), PromptTitle());
    }
}

void MainWindow::OnSized(int clientWidth, int clientHeight, int dpi) {
    ControlRects current{};
    for (const ControlDesign& design : kMainWindowDesign) {
        current[static_cast<int>(design.control)] = parts_.view.Geometry(design.control);
    }
    const TextWidths needed = NeededTextWidths(
        [this](Control control, std::u16string_view text) { return parts_.view.WidthForText(control, text); });
    const ControlRects laidOut = LayOutMainWindow(clientWidth, clientHeight, FitToTexts(current, needed, dpi), dpi);
    for (const ControlDesign& design : kMainWindowDesign) {
        const Area& rect = laidOut[static_cast<int>(design.control)];
        if (!(rect == current[static_cast<int>(design.control)])) parts_.view.SetGeometry(design.control, rect);
    }
}

void MainWindow::OnAboutToBeDestroyed() {
    settingsText_.Write(kKeySaveFolder, parts_.view.Text(Control::FolderBox));
    if (const FileStatus saved = parts_.settings.Save(); !saved) {
        // No path is said, only the system's reason when it gave one.
        parts_.prompts.ShowOwnerless(WithReason(std::u16string(UiText(TextId::SettingsNotWritten)), saved.error),
                                     std::u16string(UiText(TextId::SettingsNotWrittenTitle)));
    }
}

void MainWindow::OnJpgClicked() { settingsText_.Write(kKeySaveFormat, u"0"); }

void MainWindow::OnPngClicked() { settingsText_.Write(kKeySaveFormat, u"1"); }

void MainWindow::OnSaveNoticeClicked() {
    const bool checked = parts_.view.IsChecked(Control::SaveNoticeCheck);
    settingsText_.Write(kKeySaveNotice, checked ? u"1" : u"0");
}

void MainWindow::OnClearPreviewClicked() {
    const bool checked = parts_.view.IsChecked(Control::ClearPreviewCheck);
    settingsText_.Write(kKeyClearPreview, checked ? u"1" : u"0");
}

void MainWindow::OnFolderDoubleClicked() { parts_.shell.OpenFolder(parts_.view.Text(Control::FolderBox)); }

void MainWindow::OnCaptureClicked() {
    if (capturing_) return;
    capturing_ = true;
    const bool wasVisible = parts_.view.IsVisible();
    if (wasVisible) parts_.view.Hide();
    parts_.detection.OnCaptureStarted();
    parts_.regionCapture.WaitBeforeSnapshot(500);
    const bool taken = parts_.regionCapture.Run();
    if (wasVisible) parts_.view.Show();
    capturing_ = false;
    parts_.detection.OnCaptureFinished(taken);  // the save cycle, if a region was taken
}
