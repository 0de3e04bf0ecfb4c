#include "platform/CaptureOverlayWindow.h"

#include <windowsx.h>

#include "geometry/DisplayScale.h"
#include "platform/CaptureOverlayCommit.h"
#include "platform/CaptureOverlayPanel.h"
#include "platform/Win32DisplayScale.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedSelection.h"
#include "text/Language.h"

namespace {

// Closing is posted, so it happens after the handler that decided it has finished.
constexpr UINT kCloseOverlay = WM_APP + 1;

}  // namespace

CaptureOverlayWindow::CaptureOverlayWindow(SelectionState& state, const OverlayOptions& options)
    : state_(state),
      options_(options),
      machine_(state, *this, CurrentScreenLayout()),
      screen_(machine_.Screens().virtualScreen) {}

CaptureOverlayWindow::~CaptureOverlayWindow() {
    if (window_) DestroyWindow(window_);
}

bool CaptureOverlayWindow::Create() {
    WNDCLASSEXW details{};
    details.style = CS_DBLCLKS;
    details.lpszClassName = kCaptureOverlayClass;
    if (!RegisterClassOnce(details)) return false;
    // Set-up runs during creation, before the window is first shown.
    // It covers the whole virtual screen: every monitor, also those left of or above the primary.
    CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCaptureOverlayClass, L"", WS_POPUP | WS_CLIPCHILDREN,
                    screen_.left, screen_.top, screen_.width, screen_.height, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    return window_ != nullptr;
}

void CaptureOverlayWindow::RedrawOverlay() {
    ScopedWindowDC dc(window_);
    UseScreenCoordinates(dc.get(), screen_);
    const OverlayScene scene = Scene();
    backBuffer_.Redraw(dc.get(), scene, Style(scene.pointerMonitor.dpi), paintingWhole_);
}

void CaptureOverlayWindow::PaintInfoPanel() {
    FollowPointerToItsMonitor();
    ::PaintInfoPanel(panel_, panelPicture_.get(), FontFor(panelMonitor_.dpi), StateOf(state_), panelMonitor_.dpi);
}

void CaptureOverlayWindow::MovePanelAway() {
    const Point pointer = PointerPosition();
    const Monitor monitor = MonitorAt(machine_.Screens().monitors, pointer);
    PlacePanel(monitor, PanelSideAwayFrom(pointer, monitor));
}

bool CaptureOverlayWindow::IsPointerOverPanel() {
    const Point pointer = PointerPosition();
    return WindowFromPoint({pointer.x, pointer.y}) == panel_;
}

void CaptureOverlayWindow::CaptureMouse() { SetCapture(window_); }

void CaptureOverlayWindow::ReleaseMouse() {
    // Releasing sends WM_CAPTURECHANGED at once; that one is no loss to report.
    releasingCapture_ = true;
    ReleaseCapture();
    releasingCapture_ = false;
}

void CaptureOverlayWindow::ApplyPointerShape(PointerShape shape) { SetCursor(CursorFor(shape)); }

void CaptureOverlayWindow::CopySnapshotToWindow() {
    ScopedWindowDC dc(window_);
    UseScreenCoordinates(dc.get(), screen_);
    backBuffer_.ShowSnapshot(dc.get());
}

void CaptureOverlayWindow::CloseOverlay() { PostMessageW(window_, kCloseOverlay, 0, 0); }

bool CaptureOverlayWindow::CommitRegion(const Rect& onScreen) {
    return CopyRegionToClipboard(window_, snapshot_.get(), onScreen);
}

// Mouse messages carry client coordinates; the selection lives in screen coordinates.
Point CaptureOverlayWindow::PointOf(LPARAM lParam) const {
    return {screen_.left + GET_X_LPARAM(lParam), screen_.top + GET_Y_LPARAM(lParam)};
}

LRESULT CaptureOverlayWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: SetUp(); return 0;
        case WM_ERASEBKGND: return 1;  // the paint covers everything
        case WM_PAINT: Paint(); return 0;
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
            if (machine_.OnCloseRequest()) Close();
            return 0;
        case kCloseOverlay: Close(); return 0;
        case WM_DESTROY: TearDown(); return 0;
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Destroyed while active, the overlay would hand the activation to the next window in line: with
// the main window hidden for the capture, another program's (under Wine the notification area's,
// which then keeps the X keyboard focus from the main window shown again). Given up first, the
// main window takes it back as it shows.
void CaptureOverlayWindow::Close() {
    if (returnActivation_ && GetActiveWindow() == window_) SetActiveWindow(nullptr);
    DestroyWindow(window_);
}

// The window lost its content: all of it is copied back, with the marks drawn anew.
void CaptureOverlayWindow::Paint() {
    PAINTSTRUCT paint;
    BeginPaint(window_, &paint);
    paintingWhole_ = true;
    machine_.Redraw();
    paintingWhole_ = false;
    EndPaint(window_, &paint);
}

void CaptureOverlayWindow::SetUp() {
    machine_.Open();
    {
        ScopedWindowDC screen(nullptr);
        snapshot_ = ScopedBitmapDC::Compatible(screen.get(), screen_.width, screen_.height);
        UseScreenCoordinates(snapshot_.get(), screen_);
        // Parts of the virtual screen that no monitor shows stay black.
        PatBlt(snapshot_.get(), screen_.left, screen_.top, screen_.width, screen_.height, BLACKNESS);
        for (const Monitor& monitor : machine_.Screens().monitors) {
            const Area& area = monitor.area;
            BitBlt(snapshot_.get(), area.left, area.top, area.width, area.height, screen.get(), area.left,
                   area.top, SRCCOPY);
        }
        if (options_.pointer.cursor) {
            DrawIcon(snapshot_.get(), options_.pointer.topLeft.x, options_.pointer.topLeft.y, options_.pointer.cursor);
        }
    }
    backBuffer_ = OverlayBackBuffer(snapshot_.get(), screen_);
    arrow_ = OverlayArrow();
    SetCursor(arrow_);
    const Monitor start = MonitorAt(machine_.Screens().monitors, PointerPosition());
    FontFor(start.dpi);  // the overlay's font, made before a paint can need it

    panelWindow_.Create(window_);
    panel_ = panelWindow_.handle();
    PlacePanel(start, PanelSide::Start);
}

void CaptureOverlayWindow::TearDown() {
    backBuffer_ = {};
    snapshot_ = {};
    fonts_.clear();
    panelPicture_ = {};
}

OverlayScene CaptureOverlayWindow::Scene() const {
    const Point pointer = PointerPosition();
    OverlayScene scene;
    scene.selection = Normalized(state_.selection);
    scene.handles = state_.handles;
    scene.frameWidth = SelectionFrameWidth(scene.selection, machine_.Screens().monitors);
    scene.coordinateBox = state_.leftDown && WindowFromPoint({pointer.x, pointer.y}) == window_;
    scene.pointer = pointer;
    scene.pointerMonitor = MonitorAt(machine_.Screens().monitors, pointer);
    return scene;
}

OverlayStyle CaptureOverlayWindow::Style(int dpi) {
    return {options_.frameColour, options_.labelFrameColour, options_.labelTextColour, FontFor(dpi)};
}

// The overlay's font for a monitor's DPI: 12 by 6 pixels at 96 DPI, made once per DPI in use.
HFONT CaptureOverlayWindow::FontFor(int dpi) {
    for (const auto& [fontDpi, font] : fonts_) {
        if (fontDpi == dpi) return font.get();
    }
    fonts_.emplace_back(dpi, ScopedFont(CreateFontW(ScaleToDpi(12, dpi), ScaleToDpi(6, dpi), 0, 0, FW_DONTCARE, FALSE,
                                                    FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, FF_SWISS, L"宋体")));
    return fonts_.back().second.get();
}

// Puts the panel on a monitor, sized for its DPI and the texts in use, with the picture drawn
// for that DPI and language.
void CaptureOverlayWindow::PlacePanel(const Monitor& monitor, PanelSide side) {
    if (monitor.dpi != panelMonitor_.dpi || !panelPicture_) {
        ScopedWindowDC screen(nullptr);
        HFONT font = FontFor(monitor.dpi);
        {
            ScopedMemoryDC measuring(CreateCompatibleDC(screen.get()));
            ScopedSelection selected(measuring.get(), font);
            panelHeight_ =
                PanelHeight(ScaleToDpi(kPanelWidth, monitor.dpi), monitor.dpi, PanelTextHeight(measuring.get()));
        }
        panelPicture_ = LoadPanelPicture(screen.get(), monitor.dpi, CurrentLanguage(), panelHeight_);
    }
    const Area place = PanelOnMonitor(monitor, side, panelHeight_);
    panelMonitor_ = monitor;
    panelSide_ = side;
    if (place == panelPlace_) return;
    panelPlace_ = place;
    SetWindowPos(panel_, nullptr, place.left - screen_.left, place.top - screen_.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The panel stays on the monitor the pointer is on, on the same side.
void CaptureOverlayWindow::FollowPointerToItsMonitor() {
    const Monitor monitor = MonitorAt(machine_.Screens().monitors, PointerPosition());
    if (!(monitor.area == panelMonitor_.area)) PlacePanel(monitor, panelSide_);
}

HCURSOR CaptureOverlayWindow::CursorFor(PointerShape shape) const {
    return shape == PointerShape::OverlayArrow ? arrow_ : SystemShape(shape);
}
