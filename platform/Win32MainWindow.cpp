#include "platform/Win32MainWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/MainLayout.h"
#include "platform/ResourceIds.h"
#include "geometry/DisplayScale.h"
#include "platform/ContainerWindow.h"
#include "platform/Win32DisplayScale.h"
#include "platform/PreviewPictureBox.h"
#include "platform/TextFit.h"
#include "platform/TrayPopups.h"
#include "platform/WideText.h"
#include "platform/Win32Background.h"
#include "platform/Win32TrayIcon.h"
#include "text/UiText.h"

#include <shellapi.h>

namespace {

constexpr const wchar_t* kWindowClass = Win32MainWindow::kClassName;
constexpr wchar_t kShapeBoxClass[] = L"YxShapeBox";
constexpr UINT_PTR kPollTimerId = 1;
constexpr UINT_PTR kIconRetryTimerId = 2;
constexpr UINT_PTR kHotkeyRetryTimerId = 3;
constexpr UINT kHotkeyRetryMs = 60000;
constexpr UINT_PTR kQuietTimerId = 4;
constexpr UINT_PTR kFolderEditSubclassId = 1;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, newer than the headers' target system
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The main window's class; its procedure is BaseWindow's.
WNDCLASSEXW MainWindowClass() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW main{};
    main.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The program's icon from its resources (a test exe without it gets the default icon).
    main.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
    main.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                 LR_SHARED));
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = kWindowClass;
    return main;
}

// The folder panel is a plain container.
WNDCLASSEXW ShapeBoxClass() {
    WNDCLASSEXW shape{};
    shape.lpfnWndProc = ContainerWindowProc;
    shape.hCursor = LoadCursor(nullptr, IDC_ARROW);
    shape.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    shape.lpszClassName = kShapeBoxClass;
    return shape;
}

HFONT CreateMessageFont(int dpi) {
    if (dpi != SystemDpi()) return CreateMessageFontForDpi(dpi);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// The outer size: the design's 500 x 350 at 96 DPI, whose client area grows with the DPI and
// whose frame is the system's frame at that DPI.
SIZE MainWindowSize(int dpi) {
    const RECT frame96 = WindowRectForClient({0, 0, 0, 0}, kWindowStyle, 0, kDesignDpi);
    const int clientWidth = kMainWindowWidth - (frame96.right - frame96.left);
    const int clientHeight = kMainWindowHeight - (frame96.bottom - frame96.top);
    const RECT outer = WindowRectForClient({0, 0, ScaleToDpi(clientWidth, dpi), ScaleToDpi(clientHeight, dpi)},
                                           kWindowStyle, 0, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

// A control of zero or negative size is hidden; it keeps its computed geometry and shows
// again as soon as a later layout gives it an area.
void ApplyGeometry(HWND control, const Area& rect) {
    const bool visible = rect.width > 0 && rect.height > 0;
    SetWindowPos(control, nullptr, rect.left, rect.top, std::max(rect.width, 0), std::max(rect.height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

}  // namespace

Win32MainWindow::Win32MainWindow() = default;

Win32MainWindow::~Win32MainWindow() {
    if (window_) DestroyWindow(window_);
}

bool Win32MainWindow::Create(const std::u16string& showRequestName) {
    if (!RegisterClassOnce(MainWindowClass()) || !RegisterWindowClass(ShapeBoxClass())) return false;
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    showRequest_ = RegisterWindowMessageW(Wide(showRequestName));
    // Centred on the primary monitor, whose DPI the window gets there.
    dpi_ = SystemDpi();
    font_.reset(CreateMessageFont(dpi_));
    const SIZE size = MainWindowSize(dpi_);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    // The program's name while the window is being made; the title with its version follows.
    const std::u16string designCaption(UiText(TextId::ProgramName));
    CreateWindowExW(0, kWindowClass, Wide(designCaption), kWindowStyle, x, y, size.cx, size.cy, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    return window_ != nullptr;
}

void Win32MainWindow::Start(MainWindow& handlers, SaveMachine& machine, TrayHandlers& tray, bool show) {
    handlers_ = &handlers;
    machine_ = &machine;
    tray_ = &tray;
    handlers_->OnCreated();
    tray_->OnCreated();
    LayOut();
    if (!show) return;  // started in the tray: the icon's click shows it
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

LRESULT Win32MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The window's own DPI decides, should its monitor's differ from the system's.
        if (const int dpi = WindowDpi(window_); dpi != dpi_) {
            dpi_ = dpi;
            font_.reset(CreateMessageFont(dpi_));
        }
        CreateControls();
        return 0;
    }
    if (!handlers_) {
        if (message == WM_DESTROY) controls_.fill(nullptr);
        return DefWindowProcW(window_, message, wParam, lParam);
    }
    switch (message) {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) tray_->OnMinimized();
        else LayOut();
        return 0;
    case Win32TrayIcon::kTrayCallbackMessage:
        // Version 4: the event in the low word of lParam, the anchor point in wParam.
        OnTrayCallback(LOWORD(lParam), {static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam))});
        return 0;
    case WM_HOTKEY:
        if (wParam == Win32Hotkey::kHotkeyId) tray_->OnHotkey();
        return 0;
    case kDpiChanged:
        OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kPollTimerId) machine_->OnTimerTick();
        if (wParam == kQuietTimerId) machine_->OnQuietTime();
        if (wParam == kIconRetryTimerId) {
            KillTimer(window_, kIconRetryTimerId);
            tray_->OnIconRetry();
        }
        if (wParam == kHotkeyRetryTimerId) {
            KillTimer(window_, kHotkeyRetryTimerId);
            tray_->OnHotkeyRetry();
        }
        return 0;
    case WM_CLIPBOARDUPDATE:
        machine_->OnClipboardUpdate();
        return 0;
    case WM_CLOSE:
        // Under one of its boxes or during a save, closing now would pull the window from under
        // them: it closes once they are done, the file finished and its path put.
        if (!machine_->OnCloseAsked()) return 0;
        break;
    case WM_QUERYENDSESSION:
        // Windows shows why the session waits while a save is finished.
        if (machine_->OnSessionEnding()) ShutdownBlockReasonCreate(window_, Wide(std::u16string(UiText(TextId::SavingAtSessionEnd))));
        handlers_->OnSessionEnding();
        return TRUE;
    case WM_ENDSESSION:
        // The process goes once this returns: the file is finished before.
        machine_->OnSessionEnd(wParam != FALSE);
        ShutdownBlockReasonDestroy(window_);
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == ControlWindow(Control::FolderLabel)) {
            // The label shows the panel through it; the panel is a plain button-face fill.
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        if (GetParent(reinterpret_cast<HWND>(lParam)) == ControlWindow(Control::Preview)) {
            // Check boxes sitting on the black preview.
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
            return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
        }
        break;
    case WM_DESTROY:
        KillTimer(window_, kPollTimerId);
        KillTimer(window_, kQuietTimerId);
        KillTimer(window_, kIconRetryTimerId);
        KillTimer(window_, kHotkeyRetryTimerId);
        listener_ = ScopedClipboardListener();
        tray_->OnAboutToBeDestroyed();
        handlers_->OnAboutToBeDestroyed();
        controls_.fill(nullptr);  // destroyed with the window, right after this message
        PostQuitMessage(0);
        return 0;
    }
    if (message != 0 && message == taskbarCreated_) {
        tray_->OnShellRestarted();
        return 0;
    }
    if (message != 0 && message == showRequest_) {
        tray_->OnIconClicked();
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32MainWindow::OnTrayCallback(UINT event, POINT anchor) {
    switch (event) {
    case NIN_SELECT:
    case NIN_KEYSELECT:
        tray_->OnIconClicked();
        break;
    case WM_CONTEXTMENU:
        menuAnchor_ = anchor;
        tray_->OnMenuRequested();
        break;
    case NIN_BALLOONUSERCLICK:
        tray_->OnBalloonClicked();
        break;
    }
}

void Win32MainWindow::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // At the design's places until the first layout.
    const ControlRects rects = DesignRects(dpi_);
    for (const ControlDesign& design : kMainWindowDesign) {
        HWND parent = design.parentIsWindow ? window_ : ControlWindow(design.parent);
        const Area& r = rects[static_cast<int>(design.control)];
        const std::u16string text(design.text ? UiText(*design.text) : std::u16string_view());
        auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id));
        HWND control = nullptr;
        auto make = [&](DWORD exStyle, const wchar_t* cls, DWORD style) {
            return CreateWindowExW(exStyle, cls, Wide(text), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.width,
                                   r.height, parent, menu, instance, nullptr);
        };
        switch (design.kind) {
        case ControlKind::PictureBox:
            control = PreviewPictureBox::Create(parent, design.id, r.left, r.top, r.width, r.height);
            break;
        case ControlKind::ShapeBox:
            control = make(WS_EX_CONTROLPARENT, kShapeBoxClass, WS_CLIPCHILDREN);
            break;
        case ControlKind::Button:
            control = make(0, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP);
            break;
        case ControlKind::CheckBox:
            control = make(0, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP);
            break;
        case ControlKind::RadioButton:
            control = make(0, L"BUTTON",
                           BS_AUTORADIOBUTTON | WS_TABSTOP | (design.control == Control::JpgOption ? WS_GROUP : 0));
            break;
        case ControlKind::EditBox:
            control = make(WS_EX_CLIENTEDGE, L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP);
            SetWindowSubclass(control, &Win32MainWindow::FolderEditProc, kFolderEditSubclassId,
                              reinterpret_cast<DWORD_PTR>(this));
            break;
        case ControlKind::TransparentLabel:
            control = make(0, L"STATIC", SS_LEFT);
            break;
        }
        if (control && font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        controls_[static_cast<int>(design.control)] = control;
    }
}

// The window moved to a monitor of another scale (or the scale changed): the font and every
// size are made again for the new DPI, in the rectangle the system suggests.
void Win32MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    dpi_ = dpi;
    ScopedFont font(CreateMessageFont(dpi_));
    for (const ControlDesign& design : kMainWindowDesign)
        if (font) SendMessageW(ControlWindow(design.control), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);  // the controls use the new font now; the old one may go
    // The move lays the controls out for the new size (WM_SIZE); the DPI alone may change too.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut();
}

// Every control from the design at the window's DPI, as wide as its text in the language in use
// needs, laid out for its client area.
void Win32MainWindow::LayOut() {
    RECT client{};
    GetClientRect(window_, &client);
    const TextWidths needed = NeededTextWidths(
        [this](Control control, std::u16string_view text) { return WidthForText(ControlWindow(control), text, dpi_); });
    const ControlRects rects =
        LayOutMainWindow(client.right, client.bottom, FitToTexts(DesignRects(dpi_), needed, dpi_), dpi_);
    for (const ControlDesign& design : kMainWindowDesign)
        ApplyGeometry(ControlWindow(design.control), rects[static_cast<int>(design.control)]);
}

LRESULT CALLBACK Win32MainWindow::FolderEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                 DWORD_PTR self) {
    if (message == WM_LBUTTONDBLCLK) reinterpret_cast<Win32MainWindow*>(self)->handlers_->OnFolderDoubleClicked();
    if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, &Win32MainWindow::FolderEditProc, kFolderEditSubclassId);
    return DefSubclassProc(edit, message, wParam, lParam);
}

void Win32MainWindow::OnCommand(int id, int notification) {
    if (notification == EN_CHANGE && id == DesignOf(Control::FolderBox).id) {
        if (handlers_) handlers_->OnFolderEdited();
        return;
    }
    if (notification != BN_CLICKED) return;
    for (const ControlDesign& design : kMainWindowDesign) {
        if (design.id != id) continue;
        switch (design.control) {
        case Control::CaptureButton: handlers_->OnCaptureClicked(); break;
        case Control::DetectionButton: machine_->OnDetectionButton(); break;
        case Control::ClearPreviewCheck: handlers_->OnClearPreviewClicked(); break;
        case Control::SaveNoticeCheck: handlers_->OnSaveNoticeClicked(); break;
        case Control::JpgOption: handlers_->OnJpgClicked(); break;
        case Control::PngOption: handlers_->OnPngClicked(); break;
        case Control::Preview:
            if (tray_) tray_->OnPreviewClicked();
            break;
        default: break;
        }
        return;
    }
}

void Win32MainWindow::SetCaption(const std::u16string& text) { SetWindowTextW(window_, Wide(text)); }

std::u16string Win32MainWindow::Text(Control control) {
    HWND window = ControlWindow(control);
    const int length = GetWindowTextLengthW(window);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextW(window, buffer.data(), length + 1);
    return TextOf(buffer.data(), static_cast<std::size_t>(std::max(copied, 0)));
}

void Win32MainWindow::SetText(Control control, const std::u16string& text) {
    SetWindowTextW(ControlWindow(control), Wide(text));
}

bool Win32MainWindow::IsChecked(Control control) {
    return SendMessageW(ControlWindow(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32MainWindow::SetChecked(Control control, bool checked) {
    SendMessageW(ControlWindow(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Hidden without handing the activation on (a capture hides it): SW_HIDE gives it to the next
// window in line, with nothing else of ours shown another program's, the notification area's.
// Under Wine that one then takes the X keyboard focus, and the overlay's own request, stamped with
// the time of the click that opened it, is older and refused: the overlay got no keys.
void Win32MainWindow::Hide() {
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void Win32MainWindow::Show() { ShowWindow(window_, SW_SHOW); }

bool Win32MainWindow::IsVisible() { return IsWindowVisible(window_) != FALSE; }

TrayCommand Win32MainWindow::ChooseFromMenu(const std::vector<TrayMenuItem>& items) {
    return ChooseFromTrayMenu(window_, menuAnchor_, items);
}

std::optional<KeyDialogChoice> Win32MainWindow::RunKeyDialog(const KeyDialogChoice& current) {
    return ::RunKeyDialog(window_, current);
}

// Minimised or hidden in the tray, it comes back where it was; then to the front.
void Win32MainWindow::ShowInFront() {
    if (IsIconic(window_) || !IsWindowVisible(window_)) ShowWindow(window_, SW_RESTORE);
    // A box of ours that disables the window comes to the front in its place.
    HWND front = GetLastActivePopup(window_);
    SetForegroundWindow(front ? front : window_);
}

void Win32MainWindow::RetryIconLater() { SetTimer(window_, kIconRetryTimerId, 1000, nullptr); }

void Win32MainWindow::RetryHotkeyLater() { SetTimer(window_, kHotkeyRetryTimerId, kHotkeyRetryMs, nullptr); }

void Win32MainWindow::Close() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void Win32MainWindow::OpenFile(const std::u16string& path) {
    ShellExecuteW(window_, L"open", Wide(path), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32MainWindow::SetPollPeriod(std::int32_t periodMs) {
    // Setting the timer again restarts its countdown.
    if (periodMs > 0) SetTimer(window_, kPollTimerId, static_cast<UINT>(periodMs), nullptr);
    else KillTimer(window_, kPollTimerId);
}

void Win32MainWindow::SetQuietTimer(std::int32_t delayMs) {
    if (delayMs > 0) SetTimer(window_, kQuietTimerId, static_cast<UINT>(delayMs), nullptr);
    else KillTimer(window_, kQuietTimerId);
}

void Win32MainWindow::ListenToClipboard(bool on) {
    if (on == listener_.valid()) return;  // a second registration would end with the first one's removal
    listener_ = on ? ScopedClipboardListener(window_) : ScopedClipboardListener();
}

// The thumbnail covers what the preview can show: its own size, or half the screen each way
// should the window grow. A screen-sized picture then costs a quarter of its bytes, not twice.
PreviewRoom Win32MainWindow::RoomForPreview() {
    RECT client{};
    GetClientRect(ControlWindow(Control::Preview), &client);
    return {std::max<int>(client.right, GetSystemMetrics(SM_CXSCREEN) / 2),
            std::max<int>(client.bottom, GetSystemMetrics(SM_CYSCREEN) / 2)};
}

void Win32MainWindow::ShowPreview(Thumbnail thumbnail) {
    PreviewPictureBox::SetPicture(ControlWindow(Control::Preview), std::move(thumbnail));
}

void Win32MainWindow::ShowSaveProgress(std::optional<int> permille) {
    if (!permille) {
        if (saveProgress_) ShowWindow(saveProgress_, SW_HIDE);
        return;
    }
    HWND preview = ControlWindow(Control::Preview);
    if (!saveProgress_) {
        const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&classes);
        saveProgress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 0, 0, window_, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
        if (!saveProgress_) return;
        SendMessageW(saveProgress_, PBM_SETRANGE32, 0, 1000);
    }
    RECT at{};
    GetWindowRect(preview, &at);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
    SetWindowPos(saveProgress_, HWND_TOP, at.left, at.top, at.right - at.left, MulDiv(4, dpi_, 96),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    SendMessageW(saveProgress_, PBM_SETPOS, WPARAM(*permille), 0);
}

void Win32MainWindow::ClearPreview() { PreviewPictureBox::SetPicture(ControlWindow(Control::Preview), {}); }

int RunMessageLoop(HWND mainWindow) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && mainWindow && IsWindow(mainWindow) &&
            (message.hwnd == mainWindow || IsChild(mainWindow, message.hwnd))) {
            PostMessageW(mainWindow, WM_CLOSE, 0, 0);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
