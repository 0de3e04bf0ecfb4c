/*
 * Test harness for SelectionMachine. RecordingActions takes the overlay window's place: it logs
 * each request in order and answers queries from fields a test can set. Event and its helpers
 * spell out user input. OverlayRun owns a SelectionState, the recorder and a machine for one
 * 1920x1080 screen, and Play feeds each event to the matching handler in order. Tests read the
 * outcome back from state, machine.State() and the recorder's logs.
 */
#pragma once
#include "overlay/OverlayActions.h"
#include "overlay/SelectionMachine.h"
#include "overlay/SelectionState.h"
#include "tests/overlay/PrintGeometry.h"

#include <initializer_list>
#include <string>
#include <vector>

// Stands in for the overlay window: records what the selection logic asks of it.
class RecordingActions : public OverlayActions {
public:
    void RedrawOverlay() override { calls.push_back("redraw"); }
    void PaintInfoPanel() override { calls.push_back("panel"); }
    void MovePanelAway() override { calls.push_back("move panel"); }
    // Answers from a field and logs nothing, so a test can put the pointer over the panel without
    // changing the call log.
    bool IsPointerOverPanel() override { return pointerOverPanel; }
    void CaptureMouse() override { calls.push_back("capture"); mouseCaptured = true; }
    void ReleaseMouse() override { calls.push_back("release"); mouseCaptured = false; }
    // Pointer shapes are kept apart from calls, so tests can compare the exact sequence of shapes
    // applied.
    void ApplyPointerShape(PointerShape shape) override { shapes.push_back(shape); }
    void CopySnapshotToWindow() override { calls.push_back("snapshot"); }
    void CloseOverlay() override { calls.push_back("close"); ++closes; }
    // Each commit rectangle is kept, and commitSucceeds lets a test make the commit report
    // failure.
    bool CommitRegion(const Rect& onScreen) override {
        commits.push_back(onScreen);
        return commitSucceeds;
    }

    // Counts exact matches in the call log, e.g. how many "redraw" entries a drag produced.
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<PointerShape> shapes;
    std::vector<Rect> commits;
    int closes = 0;
    bool mouseCaptured = false;
    bool pointerOverPanel = false;
    bool commitSucceeds = true;
};

struct Event {
    enum Kind { Press, Move, Release, RightUp, Esc, CtrlEsc, ShiftEsc, AltEsc, Close, DoubleClick, CaptureLost } kind;
    // Keyboard and button events carry no point, so it defaults to (0,0).
    Point at{};
};

inline Event Press(int x, int y) { return {Event::Press, {x, y}}; }
inline Event Move(int x, int y) { return {Event::Move, {x, y}}; }
inline Event Release(int x, int y) { return {Event::Release, {x, y}}; }
inline Event DoubleClick(int x, int y) { return {Event::DoubleClick, {x, y}}; }
inline const Event RightUp{Event::RightUp};
inline const Event Esc{Event::Esc};
inline const Event CtrlEsc{Event::CtrlEsc};
inline const Event ShiftEsc{Event::ShiftEsc};
inline const Event AltEsc{Event::AltEsc};
inline const Event CaptureLost{Event::CaptureLost};
inline const Event CloseRequest{Event::Close};

// One overlay run on a 1920 x 1080 screen, opened and painted once as the window does.
struct OverlayRun {
    // Opens and paints once as the window does, then empties the log, so tests see only the calls
    // their own events cause.
    OverlayRun() {
        machine.Open();
        machine.Redraw();
        actions.calls.clear();
    }

    void Play(std::initializer_list<Event> events) { Play(std::vector<Event>(events)); }
    void Play(const std::vector<Event>& events) {
        for (const Event& e : events) {
            switch (e.kind) {
                case Event::Press: machine.OnLeftDown(e.at); break;
                case Event::Move: machine.OnMouseMove(e.at); break;
                case Event::Release: machine.OnLeftUp(e.at); break;
                case Event::RightUp: machine.OnRightUp(); break;
                case Event::Esc: machine.OnKeyDown(kKeyEscape, {}); break;
                case Event::CtrlEsc: machine.OnKeyDown(kKeyEscape, {.ctrl = true}); break;
                case Event::ShiftEsc: machine.OnKeyDown(kKeyEscape, {.shift = true}); break;
                case Event::AltEsc: machine.OnKeyDown(kKeyEscape, {.alt = true}); break;
                // The machine is called first so it always sees the request. Once any request has
                // been allowed, closeAllowed stays true.
                case Event::Close: closeAllowed = machine.OnCloseRequest() || closeAllowed; break;
                case Event::DoubleClick: machine.OnDoubleClick(e.at); break;
                case Event::CaptureLost: machine.OnCaptureLost(); break;
            }
        }
    }

    // A selection made by the user's drag from one corner to the other.
    void Draw(Point from, Point to) { Play({Press(from.x, from.y), Move(to.x, to.y), Release(to.x, to.y)}); }

    // A selection already on screen, as a finished drag leaves it.
    void Select(Rect selection) {
        // Writes the selection straight into state, skipping the drag, then redraws so the handles
        // are laid out for hit tests; the calls this causes are cleared.
        state.selection = selection;
        state.hasSelection = true;
        machine.Redraw();
        actions.calls.clear();
    }

    // A run counts as closed when the machine called CloseOverlay or allowed a close request.
    bool Closed() const { return actions.closes > 0 || closeAllowed; }

    SelectionState state;
    RecordingActions actions;
    // Declared after state and actions because members are built in declaration order, so the
    // references it takes are to constructed objects.
    SelectionMachine machine{state, actions, ScreenLayout::SingleMonitor(1920, 1080)};
    bool closeAllowed = false;
};
