#include "platform/CaptureOverlayWindow.h"

#include <windows.h>
#include <windowsx.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/ResourceIds.h"
#include "geometry/DisplayScale.h"
#include "overlay/InfoPanel.h"
#include "overlay/OverlayActions.h"
#include "overlay/SelectionMachine.h"
#include "platform/CaptureOverlayCommit.h"
#include "platform/CaptureOverlayPanel.h"
#include "platform/CaptureOverlayRenderer.h"
#include "platform/BaseWindow.h"
#include "platform/Win32DisplayScale.h"
#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedDisabledWindows.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedWindowProc.h"

namespace {

struct OverlayRecords {
    CursorRecord* cursor;
    IconRecord* icon;
    SelectionState* selection;
};

OverlayRecords& Records() {
    static CursorRecord cursor;
    static IconRecord icon;
    static SelectionState selection;
    static OverlayRecords records{&cursor, &icon, &selection};
    return records;
}

constexpr wchar_t kPanelClass[] = L"CaptureOverlayPanel";
// Closing is posted, so it happens after the handler that decided it has finished.
constexpr UINT kCloseOverlay = WM_APP + 1;

struct OverlayOptions {
    bool includeCursor = false;
    COLORREF frameColour = 0;
    COLORREF labelFrameColour = 0;
    COLORREF labelTextColour = 0;
};

HCURSOR OverlayArrow() {
    HCURSOR arrow = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_OVERLAY_ARROW));
    return arrow ? arrow : LoadCursorW(nullptr, IDC_ARROW);
}

HCURSOR SystemShape(PointerShape shape) {
    switch (shape) {
        case PointerShape::SizeAll: return LoadCursorW(nullptr, IDC_SIZEALL);
        case PointerShape::SizeNESW: return LoadCursorW(nullptr, IDC_SIZENESW);
        case PointerShape::SizeNS: return LoadCursorW(nullptr, IDC_SIZENS);
        case PointerShape::SizeNWSE: return LoadCursorW(nullptr, IDC_SIZENWSE);
        case PointerShape::SizeWE: return LoadCursorW(nullptr, IDC_SIZEWE);
        case PointerShape::OverlayArrow: break;
    }
    return nullptr;
}

// Fills the cursor and icon records for a snapshot that includes the pointer. The two bitmaps
// the icon query creates are deleted at once; only the hot spot is needed.
void QueryPointer(CursorRecord& cursor, IconRecord& icon) {
    CURSORINFO info{};
    info.cbSize = sizeof info;  // the size of this platform's record, or the query fails
    GetCursorInfo(&info);
    cursor = {static_cast<std::uint32_t>(info.cbSize), static_cast<std::uint32_t>(info.flags),
              reinterpret_cast<std::uintptr_t>(info.hCursor), {info.ptScreenPos.x, info.ptScreenPos.y}};
    icon = {};
    ICONINFO iconInfo{};
    if (info.hCursor && GetIconInfo(info.hCursor, &iconInfo)) {
        icon.isIcon = iconInfo.fIcon;
        icon.hotspotX = iconInfo.xHotspot;
        icon.hotspotY = iconInfo.yHotspot;
        ScopedBitmap mask(iconInfo.hbmMask), colour(iconInfo.hbmColor);  // not needed: released here
    }
}

// The info panel `图片框1`: a pointer reaching it sends the panel away.
class InfoPanelWindow final : public BaseWindow<InfoPanelWindow> {
public:
    explicit InfoPanelWindow(OverlayActions& overlay) : overlay_(overlay) {}

    bool Create(HWND overlay) {
        CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_VISIBLE, kPanelInitialLeft, kPanelTop, kPanelWidth,
                        kPanelHeight, overlay, nullptr, GetModuleHandleW(nullptr), this);
        return window_ != nullptr;
    }

    static void Register(HINSTANCE instance) {
        WNDCLASSW panel{};
        panel.lpfnWndProc = &InfoPanelWindow::WindowProc;
        panel.hInstance = instance;
        panel.lpszClassName = kPanelClass;
        RegisterClassW(&panel);
    }

private:
    friend class BaseWindow<InfoPanelWindow>;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_MOUSEMOVE) {
            overlay_.MovePanelAway();
            return 0;
        }
        return DefWindowProcW(window_, message, wParam, lParam);
    }

    OverlayActions& overlay_;
};

// The full-screen overlay window `CaptureOverlay` with its info panel. Its messages drive the
// SelectionMachine; paint requests reach the drawing through replacement procedures installed
// at set-up and removed at teardown.
class CaptureOverlayWindow final : public BaseWindow<CaptureOverlayWindow>, public OverlayActions {
public:
    CaptureOverlayWindow(SelectionState& state, const CursorRecord& cursor, const IconRecord& icon,
                         const OverlayOptions& options)
        : state_(state),
          cursor_(cursor),
          icon_(icon),
          options_(options),
          machine_(state, *this, CurrentScreenLayout()),
          screen_(machine_.Screens().virtualScreen) {}

    ~CaptureOverlayWindow() override {
        if (window_) DestroyWindow(window_);
    }

    bool Create() {
        RegisterClasses();
        // Set-up runs during creation, before the window is first shown.
        // It covers the whole virtual screen: every monitor, also those left of or above the primary.
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCaptureOverlayClass, L"", WS_POPUP | WS_CLIPCHILDREN,
                        screen_.left, screen_.top, screen_.width, screen_.height, nullptr, nullptr,
                        GetModuleHandleW(nullptr), this);
        return window_ != nullptr;
    }

    // Shows the overlay and pumps messages until it has been destroyed. A quit request ends the
    // run too and is passed on to the outer loop.
    void RunModal() {
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        SetFocus(window_);
        MSG message;
        while (window_) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0) {
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (got == -1) break;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (window_) DestroyWindow(window_);
    }

    bool CaptureTaken() const { return machine_.CaptureTaken(); }

    // OverlayActions
    void RedrawOverlay() override {
        ScopedWindowDC dc(window_);
        UseScreenCoordinates(dc.get(), screen_);
        const OverlayScene scene = Scene();
        backBuffer_.Redraw(dc.get(), scene, Style(scene.pointerMonitor.dpi), paintingWhole_);
    }
    void PaintInfoPanel() override {
        FollowPointerToItsMonitor();
        ::PaintInfoPanel(panel_, panelPicture_.get(), FontFor(panelMonitor_.dpi), StateOf(state_), panelMonitor_.dpi);
    }
    void MovePanelAway() override {
        const Point pointer = PointerPosition();
        const Monitor monitor = MonitorAt(machine_.Screens().monitors, pointer);
        PlacePanel(monitor, PanelSideAwayFrom(pointer, monitor));
    }
    bool IsPointerOverPanel() override {
        POINT pointer{};
        GetCursorPos(&pointer);
        return WindowFromPoint(pointer) == panel_;
    }
    void CaptureMouse() override { SetCapture(window_); }
    void ReleaseMouse() override {
        // Releasing sends WM_CAPTURECHANGED at once; that one is no loss to report.
        releasingCapture_ = true;
        ReleaseCapture();
        releasingCapture_ = false;
    }
    void ApplyPointerShape(PointerShape shape) override { SetCursor(CursorFor(shape)); }
    void CopySnapshotToWindow() override {
        ScopedWindowDC dc(window_);
        UseScreenCoordinates(dc.get(), screen_);
        backBuffer_.ShowSnapshot(dc.get());
    }
    void CloseOverlay() override { PostMessageW(window_, kCloseOverlay, 0, 0); }
    bool CommitRegion(const Rect& onScreen) override {
        return CopyRegionToClipboard(window_, snapshot_.get(), onScreen);
    }

private:
    friend class BaseWindow<CaptureOverlayWindow>;

    static void RegisterClasses() {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW existing{};
        if (GetClassInfoW(instance, kCaptureOverlayClass, &existing)) return;
        WNDCLASSW overlay{};
        overlay.style = CS_DBLCLKS;
        overlay.lpfnWndProc = &CaptureOverlayWindow::WindowProc;
        overlay.hInstance = instance;
        overlay.lpszClassName = kCaptureOverlayClass;
        RegisterClassW(&overlay);
        InfoPanelWindow::Register(instance);
    }

    // Replacement procedure of the overlay: paints, then passes every message on unchanged.
    static LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        CaptureOverlayWindow* self = FromHandle(window);
        if (!self || !self->overlayPaint_) return DefWindowProcW(window, message, wParam, lParam);
        const WNDPROC previous = self->overlayPaint_->previous();
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            self->paintingWhole_ = true;
            self->machine_.Redraw();
            self->paintingWhole_ = false;
            EndPaint(window, &paint);
        }
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }

    // Replacement procedure of the info panel.
    static LRESULT CALLBACK PanelPaintProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
        CaptureOverlayWindow* self = FromHandle(GetParent(panel));
        if (!self || !self->panelPaint_) return DefWindowProcW(panel, message, wParam, lParam);
        const WNDPROC previous = self->panelPaint_->previous();
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            BeginPaint(panel, &paint);
            self->PaintInfoPanel();
            EndPaint(panel, &paint);
        }
        return CallWindowProcW(previous, panel, message, wParam, lParam);
    }

    // Mouse messages carry client coordinates; the selection lives in screen coordinates.
    Point PointOf(LPARAM lParam) const {
        return {screen_.left + GET_X_LPARAM(lParam), screen_.top + GET_Y_LPARAM(lParam)};
    }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_CREATE: SetUp(); return 0;
            case WM_ERASEBKGND: return 1;  // the paint covers everything
            case WM_MOUSEMOVE: machine_.OnMouseMove(PointOf(lParam)); return 0;
            case WM_LBUTTONDOWN: machine_.OnLeftDown(PointOf(lParam)); return 0;
            case WM_LBUTTONUP: machine_.OnLeftUp(PointOf(lParam)); return 0;
            case WM_RBUTTONUP: machine_.OnRightUp(); return 0;
            case WM_CAPTURECHANGED:
                if (!releasingCapture_) machine_.OnCaptureLost();
                return 0;
            case WM_LBUTTONDBLCLK: machine_.OnDoubleClick(PointOf(lParam)); return 0;
            case WM_KEYDOWN:
                machine_.OnKeyDown(static_cast<int>(wParam),
                                   {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0});
                return 0;
            case WM_SETCURSOR:
                if (LOWORD(lParam) == HTCLIENT) {
                    SetCursor(CursorFor(state_.pointerShape));
                    return TRUE;
                }
                break;
            case WM_CLOSE:
                if (machine_.OnCloseRequest()) DestroyWindow(window_);
                return 0;
            case kCloseOverlay: DestroyWindow(window_); return 0;
            case WM_DESTROY: TearDown(); return 0;
            default: break;
        }
        return DefWindowProcW(window_, message, wParam, lParam);
    }

    void SetUp() {
        machine_.Open();
        {
            ScopedWindowDC screen(nullptr);
            snapshot_ = ScopedBitmapDC::Compatible(screen.get(), screen_.width, screen_.height);
            UseScreenCoordinates(snapshot_.get(), screen_);
            // Parts of the virtual screen that no monitor shows stay black.
            PatBlt(snapshot_.get(), screen_.left, screen_.top, screen_.width, screen_.height, BLACKNESS);
            for (const Monitor& monitor : machine_.Screens().monitors) {
                const Screen& area = monitor.area;
                BitBlt(snapshot_.get(), area.left, area.top, area.width, area.height, screen.get(), area.left,
                       area.top, SRCCOPY);
            }
            if (options_.includeCursor) {
                DrawIcon(snapshot_.get(), cursor_.position.x - static_cast<int>(icon_.hotspotX),
                         cursor_.position.y - static_cast<int>(icon_.hotspotY),
                         reinterpret_cast<HICON>(cursor_.cursor));
            }
        }
        backBuffer_ = OverlayBackBuffer(snapshot_.get(), screen_);
        arrow_ = OverlayArrow();
        SetCursor(arrow_);
        const Monitor start = MonitorAt(machine_.Screens().monitors, PointerPosition());
        FontFor(start.dpi);  // OverlayFont, made before the paint procedure can need it
        overlayPaint_.emplace(window_, &CaptureOverlayWindow::PaintProc);

        panelWindow_.Create(window_);
        panel_ = panelWindow_.handle();
        PlacePanel(start, PanelSide::Start);
        panelPaint_.emplace(panel_, &CaptureOverlayWindow::PanelPaintProc);
    }

    void TearDown() {
        panelPaint_.reset();
        overlayPaint_.reset();
        backBuffer_ = {};
        snapshot_ = {};
        fonts_.clear();
        panelPicture_ = {};
    }

    static Point PointerPosition() {
        POINT pointer{};
        GetCursorPos(&pointer);
        return {pointer.x, pointer.y};
    }

    OverlayScene Scene() const {
        const Point pointer = PointerPosition();
        OverlayScene scene;
        scene.selection = Normalized(state_.selection);
        scene.handles = state_.handles;
        scene.frameWidth = SelectionFrameWidth(scene.selection, machine_.Screens().monitors);
        scene.coordinateBox = state_.LeftDown && WindowFromPoint({pointer.x, pointer.y}) == window_;
        scene.pointer = pointer;
        scene.pointerMonitor = MonitorAt(machine_.Screens().monitors, pointer);
        return scene;
    }

    OverlayStyle Style(int dpi) {
        return {options_.frameColour, options_.labelFrameColour, options_.labelTextColour, FontFor(dpi)};
    }

    // OverlayFont for a monitor's DPI: 12 by 6 pixels at 96 DPI, made once per DPI in use.
    HFONT FontFor(int dpi) {
        for (const auto& [fontDpi, font] : fonts_) {
            if (fontDpi == dpi) return font.get();
        }
        fonts_.emplace_back(dpi, ScopedFont(CreateFontW(ScaleToDpi(12, dpi), ScaleToDpi(6, dpi), 0, 0, FW_DONTCARE,
                                                        FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, FF_SWISS,
                                                        L"宋体")));
        return fonts_.back().second.get();
    }

    // Puts the panel on a monitor, sized for its DPI, with the picture drawn for that DPI.
    void PlacePanel(const Monitor& monitor, PanelSide side) {
        const Screen place = PanelOnMonitor(monitor, side);
        if (monitor.dpi != panelMonitor_.dpi || !panelPicture_) {
            ScopedWindowDC screen(nullptr);
            panelPicture_ = LoadPanelPicture(screen.get(), monitor.dpi);
        }
        panelMonitor_ = monitor;
        panelSide_ = side;
        if (place == panelPlace_) return;
        panelPlace_ = place;
        SetWindowPos(panel_, nullptr, place.left - screen_.left, place.top - screen_.top, place.width, place.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The panel stays on the monitor the pointer is on, on the same side.
    void FollowPointerToItsMonitor() {
        const Monitor monitor = MonitorAt(machine_.Screens().monitors, PointerPosition());
        if (!(monitor.area == panelMonitor_.area)) PlacePanel(monitor, panelSide_);
    }

    HCURSOR CursorFor(PointerShape shape) const {
        return shape == PointerShape::OverlayArrow ? arrow_ : SystemShape(shape);
    }

    SelectionState& state_;
    const CursorRecord& cursor_;
    const IconRecord& icon_;
    const OverlayOptions options_;
    SelectionMachine machine_;
    const Screen screen_;  // the virtual screen

    InfoPanelWindow panelWindow_{*this};
    HWND panel_ = nullptr;  // `图片框1`
    HCURSOR arrow_ = nullptr;
    ScopedBitmapDC snapshot_;
    ScopedBitmapDC panelPicture_;
    std::vector<std::pair<int, ScopedFont>> fonts_;  // OverlayFont, per DPI in use
    Monitor panelMonitor_{};
    PanelSide panelSide_ = PanelSide::Start;
    Screen panelPlace_{};
    OverlayBackBuffer backBuffer_;
    std::optional<ScopedWindowProc> overlayPaint_;
    std::optional<ScopedWindowProc> panelPaint_;
    bool paintingWhole_ = false;
    bool releasingCapture_ = false;  // inside our own ReleaseCapture
};

}  // namespace

void UseOverlayRecords(CursorRecord& cursor, IconRecord& icon, SelectionState& selection) {
    Records() = {&cursor, &icon, &selection};
}

bool RunCaptureOverlay(bool includeCursor, std::uint32_t frameColour, std::uint32_t labelFrameColour,
                       std::uint32_t labelTextColour) {
    OverlayRecords& records = Records();
    if (includeCursor) QueryPointer(*records.cursor, *records.icon);
    const OverlayOptions options{includeCursor, frameColour, labelFrameColour, labelTextColour};

    ScopedDisabledWindows disabled(GetCurrentThreadId());
    CaptureOverlayWindow overlay(*records.selection, *records.cursor, *records.icon, options);
    if (!overlay.Create()) return false;
    overlay.RunModal();
    return overlay.CaptureTaken();
}
