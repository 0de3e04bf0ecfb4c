/*
 * Drives SelectionMachine through OverlayRun and checks what each sequence of input leaves behind.
 * It covers the state reached and whether the overlay closed, the selection rectangle and the grip
 * taken by a press. It also covers pointer shapes and redraw, panel and capture requests, edges
 * clamped at the 32-bit limits, and what Open resets. Each case starts from a fresh run, so no
 * case depends on another.
 */
#include "overlay/SelectionMachine.h"
#include "tests/overlay/RecordingOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The rectangle the machine leaves after clearing a selection; cases expect it after ESC, a right
// release, a refused close request and a commit.
constexpr Rect kCleared{-1, -1, -1, -1};

// Draws (10,10)-(100,100), leaving the overlay in Selected.
std::vector<Event> Drawn(std::initializer_list<Event> then) {
    // Press at (10,10), move and release at (100,100), then the caller's events.
    std::vector<Event> events{Press(10, 10), Move(100, 100), Release(100, 100)};
    events.insert(events.end(), then);
    return events;
}

TEST(SelectionMachine, FollowsTheTransitionTable) {
    // selection is optional because closing cases leave the rectangle unchecked.
    struct Case {
        const char* name;
        std::vector<Event> events;
        OverlayState state;
        bool closed;
        std::optional<Rect> selection;
    };
    // Moves are measured from the press point: pressing the interior of (10,10)-(100,100) at
    // (50,50) and releasing at (60,70) shifts every edge by (10,20), giving (20,30)-(110,120). A
    // close request in Drawing is allowed while the state stays Drawing. In Selected or Adjusting
    // the first request only clears and the second closes.
    const Case cases[] = {
        {"idle press starts drawing", {Press(100, 100)}, OverlayState::Drawing, false, Rect{100, 100, 100, 100}},
        {"idle right release closes", {RightUp}, OverlayState::Idle, true, {}},
        {"idle ESC closes", {Esc}, OverlayState::Idle, true, {}},
        {"idle close request is allowed", {CloseRequest}, OverlayState::Idle, true, {}},
        {"idle ESC with Ctrl does nothing", {CtrlEsc}, OverlayState::Idle, false, {}},
        {"idle ESC with Shift does nothing", {ShiftEsc}, OverlayState::Idle, false, {}},
        {"idle ESC with Alt does nothing", {AltEsc}, OverlayState::Idle, false, {}},
        {"idle capture lost does nothing", {CaptureLost}, OverlayState::Idle, false, {}},
        {"idle double-click does nothing", {DoubleClick(0, 0)}, OverlayState::Idle, false, {}},
        {"drawing release selects, normalized", {Press(100, 100), Move(50, 40), Release(50, 40)},
         OverlayState::Selected, false, Rect{50, 40, 100, 100}},
        {"click without movement selects nothing", {Press(30, 30), Release(30, 30)},
         OverlayState::Idle, false, {}},
        {"drawing ESC clears, the release stays idle", {Press(10, 10), Move(60, 60), Esc, Release(60, 60)},
         OverlayState::Idle, false, kCleared},
        {"drawing right release closes", {Press(10, 10), Move(60, 60), RightUp}, OverlayState::Idle, true, {}},
        {"drawing close request is allowed", {Press(10, 10), Move(60, 60), CloseRequest},
         OverlayState::Drawing, true, {}},
        // Another window took the capture: the drag ends as a release at the last point seen.
        {"drawing capture lost ends as a release", {Press(10, 10), Move(60, 70), CaptureLost},
         OverlayState::Selected, false, Rect{10, 10, 60, 70}},
        {"drawing capture lost without movement selects nothing", {Press(30, 30), CaptureLost},
         OverlayState::Idle, false, {}},
        {"drawing second press is ignored, the drag goes on",
         {Press(10, 10), Move(60, 70), Press(200, 200), Move(80, 90), Release(80, 90)}, OverlayState::Selected, false,
         Rect{10, 10, 80, 90}},
        {"selected press on a handle adjusts", Drawn({Move(100, 100), Press(100, 100)}),
         OverlayState::Adjusting, false, {}},
        {"selected press inside adjusts", Drawn({Move(50, 50), Press(50, 50)}), OverlayState::Adjusting, false, {}},
        {"selected press outside is ignored", Drawn({Move(300, 300), Press(300, 300)}),
         OverlayState::Selected, false, Rect{10, 10, 100, 100}},
        {"selected right release clears, stays open", Drawn({RightUp}), OverlayState::Idle, false, kCleared},
        {"second right release closes", Drawn({RightUp, RightUp}), OverlayState::Idle, true, {}},
        {"selected ESC clears, stays open", Drawn({Esc}), OverlayState::Idle, false, kCleared},
        {"selected ESC with Ctrl does nothing", Drawn({CtrlEsc}), OverlayState::Selected, false,
         Rect{10, 10, 100, 100}},
        {"selected ESC with Shift does nothing", Drawn({ShiftEsc}), OverlayState::Selected, false,
         Rect{10, 10, 100, 100}},
        {"selected ESC with Alt does nothing", Drawn({AltEsc}), OverlayState::Selected, false,
         Rect{10, 10, 100, 100}},
        {"selected capture lost does nothing", Drawn({CaptureLost}), OverlayState::Selected, false,
         Rect{10, 10, 100, 100}},
        {"selected close request only clears", Drawn({CloseRequest}), OverlayState::Idle, false, kCleared},
        {"second close request closes", Drawn({CloseRequest, CloseRequest}), OverlayState::Idle, true, {}},
        {"selected double-click inside commits", Drawn({DoubleClick(50, 50)}), OverlayState::Idle, true, kCleared},
        {"selected double-click outside does nothing", Drawn({DoubleClick(300, 300)}),
         OverlayState::Selected, false, Rect{10, 10, 100, 100}},
        {"adjusting release selects", Drawn({Move(50, 50), Press(50, 50), Move(60, 70), Release(60, 70)}),
         OverlayState::Selected, false, Rect{20, 30, 110, 120}},
        {"adjusting ESC clears, the release stays idle",
         Drawn({Move(50, 50), Press(50, 50), Move(60, 70), Esc, Release(60, 70)}), OverlayState::Idle, false,
         kCleared},
        // The cleared rectangle becomes the selection on the release that follows.
        {"adjusting right release, then left release", Drawn({Move(50, 50), Press(50, 50), RightUp, Release(50, 50)}),
         OverlayState::Selected, false, kCleared},
        {"adjusting close request only clears", Drawn({Move(50, 50), Press(50, 50), CloseRequest}),
         OverlayState::Idle, false, kCleared},
        {"adjusting second press is ignored, the move goes on",
         Drawn({Move(50, 50), Press(50, 50), Move(60, 70), Press(300, 300), Move(70, 80), Release(70, 80)}),
         OverlayState::Selected, false, Rect{30, 40, 120, 130}},
        {"adjusting capture lost does nothing (only drawing holds it)",
         Drawn({Move(50, 50), Press(50, 50), Move(60, 70), CaptureLost}), OverlayState::Adjusting, false,
         Rect{20, 30, 110, 120}},
    };
    for (const Case& c : cases) {
        OverlayRun run;
        run.Play(c.events);
        EXPECT_EQ(run.machine.State(), c.state) << c.name;
        EXPECT_EQ(run.Closed(), c.closed) << c.name;
        // Only cases that name a rectangle check it.
        if (c.selection) {
            EXPECT_EQ(run.state.selection, *c.selection) << c.name;
        }
    }
}

TEST(SelectionMachine, HitTestPicksHandleInteriorOrNothing) {
    // Selection (100,100)-(200,160): handles centred on corners and on (150, *) and (*, 130).
    struct Case { const char* name; Point at; PointerShape shape; Grip grip; };
    const Case cases[] = {
        {"top-left", {100, 100}, PointerShape::SizeNWSE, Grip::TopLeft},
        {"top", {150, 100}, PointerShape::SizeNS, Grip::Top},
        {"top-right", {200, 100}, PointerShape::SizeNESW, Grip::TopRight},
        {"left", {100, 130}, PointerShape::SizeWE, Grip::Left},
        {"right", {200, 130}, PointerShape::SizeWE, Grip::Right},
        {"bottom-left", {100, 160}, PointerShape::SizeNESW, Grip::BottomLeft},
        {"bottom", {150, 160}, PointerShape::SizeNS, Grip::Bottom},
        {"bottom-right", {200, 160}, PointerShape::SizeNWSE, Grip::BottomRight},
        {"interior", {150, 130}, PointerShape::SizeAll, Grip::Interior},
        {"two pixels outside, in the left handle", {98, 132}, PointerShape::SizeWE, Grip::Left},
        {"two pixels outside the corner", {202, 162}, PointerShape::SizeNWSE, Grip::BottomRight},
        {"three pixels outside", {97, 130}, PointerShape::OverlayArrow, Grip::None},
    };
    // Handle squares reach two pixels beyond each edge, so (98,132) lands in the left square
    // 98..102 by 128..132 and (202,162) in the bottom-right one. (97,130) misses every square and
    // the interior, leaving the arrow.
    for (const Case& c : cases) {
        OverlayRun run;
        run.Select({100, 100, 200, 160});
        run.Play({Move(c.at.x, c.at.y)});
        EXPECT_EQ(run.state.pointerShape, c.shape) << c.name;
        // The Move before the press sets the pointer shape, and the press then locks the grip
        // found at that point.
        run.Play({Press(c.at.x, c.at.y)});
        EXPECT_EQ(run.state.gripLocked, c.grip != Grip::None) << c.name;
        EXPECT_EQ(run.state.grip, c.grip) << c.name;
        // Grabbing a handle or the interior must not capture the mouse; only drawing a new
        // rectangle does.
        EXPECT_FALSE(run.actions.mouseCaptured) << c.name << ": only a new rectangle captures the mouse";
    }
}

// A selection whose edges are out of order still has an interior: the hit test and the commit
// put the edges in order before they test the point.
TEST(SelectionMachine, SelectionOutOfOrderIsNormalizedWhereThePointIsTested) {
    struct Case { const char* name; Event event; PointerShape shape; bool closed; };
    const Case cases[] = {
        {"pointer over the interior", Move(150, 130), PointerShape::SizeAll, false},
        {"double-click inside commits", DoubleClick(150, 130), PointerShape::OverlayArrow, true},
    };
    for (const Case& c : cases) {
        OverlayRun run;
        // The edges are given out of order. After the event the stored selection, or the committed
        // rectangle, reads (100,100)-(200,160).
        run.Select({200, 160, 100, 100});
        run.Play({c.event});
        EXPECT_EQ(run.state.pointerShape, c.shape) << c.name;
        EXPECT_EQ(run.Closed(), c.closed) << c.name;
        if (c.closed) {
            ASSERT_EQ(run.actions.commits.size(), 1u) << c.name;
            EXPECT_EQ(run.actions.commits[0], (Rect{100, 100, 200, 160})) << c.name;
        } else {
            EXPECT_EQ(run.state.selection, (Rect{100, 100, 200, 160})) << c.name;
        }
    }
}

// Wherever squares overlap, the press takes BottomRight. In a single-pixel selection all eight
// squares coincide at 8..12, so even their far corners (8,8) and (12,12) pick it.
TEST(SelectionMachine, OverlappingHandlesGrabBottomRightFirst) {
    struct Case { const char* name; Rect selection; Point press; };
    const Case cases[] = {
        // (11,11) lies in handles 0, 1, 3 and 7.
        {"corner inside four squares", {10, 10, 13, 13}, {11, 11}},
        {"single pixel, on it", {10, 10, 10, 10}, {10, 10}},
        {"single pixel, square's far corner", {10, 10, 10, 10}, {8, 8}},
        {"single pixel, square's near corner", {10, 10, 10, 10}, {12, 12}},
    };
    for (const Case& c : cases) {
        OverlayRun run;
        run.Select(c.selection);
        run.Play({Move(c.press.x, c.press.y), Press(c.press.x, c.press.y)});
        EXPECT_EQ(run.state.grip, Grip::BottomRight) << c.name;
    }
}

// Each grip moves only the edges it owns by the pointer's offset of (5,7); the interior moves all
// four.
TEST(SelectionMachine, DraggingEachGripChangesItsEdges) {
    // From (100,100)-(200,160), each grip dragged 5 right and 7 down from its centre.
    struct Case { const char* name; Point grab; Rect result; };
    const Case cases[] = {
        {"top-left", {100, 100}, {105, 107, 200, 160}},
        {"top", {150, 100}, {100, 107, 200, 160}},
        {"top-right", {200, 100}, {100, 107, 205, 160}},
        {"left", {100, 130}, {105, 100, 200, 160}},
        {"right", {200, 130}, {100, 100, 205, 160}},
        {"bottom-left", {100, 160}, {105, 100, 200, 167}},
        {"bottom", {150, 160}, {100, 100, 200, 167}},
        {"bottom-right", {200, 160}, {100, 100, 205, 167}},
        {"interior moves all four", {150, 130}, {105, 107, 205, 167}},
    };
    for (const Case& c : cases) {
        OverlayRun run;
        run.Select({100, 100, 200, 160});
        const Point to{c.grab.x + 5, c.grab.y + 7};
        run.Play({Move(c.grab.x, c.grab.y), Press(c.grab.x, c.grab.y), Move(to.x, to.y)});
        EXPECT_EQ(run.state.selection, c.result) << c.name;
        // The hovering Move redraws nothing, so the two redraws come from the press and the
        // dragged move.
        EXPECT_EQ(run.actions.Count("redraw"), 2) << c.name << ": one for the press, one for the move";
    }
}

TEST(SelectionMachine, LeftHandleDraggedPastRightEdgeSwapsOnRelease) {
    OverlayRun run;
    run.Select({10, 10, 100, 100});
    run.Play({Move(10, 55), Press(10, 55), Move(150, 55)});
    // While held, the left edge follows the pointer past the right edge and the stored rectangle
    // stays inverted.
    EXPECT_EQ(run.state.selection, (Rect{150, 10, 100, 100})) << "inverted while held";
    // Handles are laid out from a normalized copy, so handle 3 sits on the edge now at x 100,
    // spanning 98..102 around y 55.
    EXPECT_EQ(run.state.handles[3], (Rect{98, 53, 102, 57})) << "drawn from a normalized copy";

    run.Play({Release(150, 55)});
    // The release puts the edges in order, so the grip names match the sides again.
    EXPECT_EQ(run.state.selection, (Rect{100, 10, 150, 100}));
    run.Play({Move(100, 55), Press(100, 55)});
    EXPECT_EQ(run.state.grip, Grip::Left) << "the handle now on the left is the left handle again";
}

TEST(SelectionMachine, MovingKeepsTheSizeAndMayLeaveTheScreen) {
    OverlayRun run;
    run.Select({10, 10, 109, 59});
    // Offsets are taken from the press point (50,30): the final move to (20,25) is (-30,-5),
    // giving (-20,5)-(79,54). The width stays 99 and the left edge may go below zero.
    run.Play({Move(50, 30), Press(50, 30), Move(30, 5), Move(20, 25), Release(20, 25)});
    EXPECT_EQ(run.state.selection, (Rect{-20, 5, 79, 54}));
    EXPECT_EQ(run.machine.State(), OverlayState::Selected);
}

TEST(SelectionMachine, DrawingCapturesTheMouseAndLaysOutFromANormalizedCopy) {
    OverlayRun run;
    run.Play({Press(100, 100)});
    EXPECT_TRUE(run.actions.mouseCaptured);
    // Both drag points start at the press point.
    EXPECT_EQ(run.state.firstDragPoint, (Point{100, 100}));
    EXPECT_EQ(run.state.secondDragPoint, (Point{100, 100}));

    run.Play({Move(50, 40)});
    // The stored selection keeps the press as its first corner even when the drag goes up and
    // left.
    EXPECT_EQ(run.state.selection, (Rect{100, 100, 50, 40}));
    // Laid out from 50..100 by 40..100, so handle 0 centres on (50,40) and handle 7 on (100,100).
    EXPECT_EQ(run.state.handles[0], (Rect{48, 38, 52, 42}));
    EXPECT_EQ(run.state.handles[7], (Rect{98, 98, 102, 102}));

    run.Play({Release(50, 40)});
    EXPECT_FALSE(run.actions.mouseCaptured);
    // The release point (50,40) is now the top-left handle, so SizeNWSE is the only shape applied.
    EXPECT_EQ(run.actions.shapes, std::vector<PointerShape>{PointerShape::SizeNWSE})
        << "the release point is the new top-left handle";
}

TEST(SelectionMachine, EscDuringDragIsClearedByTheRelease) {
    OverlayRun run;
    run.Play({Press(10, 10), Move(60, 60), Esc});
    EXPECT_TRUE(run.state.escDuringDrag);
    EXPECT_EQ(run.state.selection, kCleared) << "cleared at once";
    // ESC mid-drag clears the selection and copies the bare snapshot to the window once, without
    // closing.
    EXPECT_EQ(run.actions.Count("snapshot"), 1) << "bare snapshot shown at once";
    EXPECT_EQ(run.actions.closes, 0);

    run.Play({Release(60, 60)});
    // The release that ends the drag resets the flag and stays Idle rather than selecting.
    EXPECT_FALSE(run.state.escDuringDrag);
    EXPECT_EQ(run.machine.State(), OverlayState::Idle);
    run.Play({Esc});
    EXPECT_EQ(run.actions.closes, 1) << "a following ESC in Idle closes";
}

TEST(SelectionMachine, PointerShapeIsSetOnlyWhenItChanges) {
    OverlayRun run;
    run.Select({100, 100, 200, 160});
    // Three moves in the interior, two outside, then the bottom-right corner: each run of moves
    // over the same kind of spot applies its shape once.
    run.Play({Move(150, 130), Move(151, 131), Move(152, 132), Move(300, 300), Move(301, 301), Move(200, 160)});
    const std::vector<PointerShape> expected{PointerShape::SizeAll, PointerShape::OverlayArrow,
                                             PointerShape::SizeNWSE};
    EXPECT_EQ(run.actions.shapes, expected);
}

TEST(SelectionMachine, EveryMoveRepaintsThePanelAndMovesItWhenThePointerIsOverIt) {
    OverlayRun run;
    run.Play({Move(5, 5)});
    // In Idle a move repaints the panel and asks for no redraw.
    EXPECT_EQ(run.actions.calls, (std::vector<std::string>{"panel"}));

    run.actions.pointerOverPanel = true;
    run.Play({Move(20, 20)});
    // When the pointer is over the panel, the repaint comes before the request to move the panel
    // away.
    EXPECT_EQ(run.actions.calls, (std::vector<std::string>{"panel", "panel", "move panel"}));
}

TEST(SelectionMachine, MovingNearThe32BitLimitsStopsAtThem) {
    constexpr std::int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    OverlayRun run;
    run.Select({kMax - 100, 0, kMax - 50, 10});
    // The interior dragged from near the right limit to the left one and back: the sums pass
    // both limits.
    run.Play({Move(kMax - 75, 5), Press(kMax - 75, 5), Move(kMin, 5)});
    EXPECT_EQ(run.state.grip, Grip::Interior);
    EXPECT_EQ(run.state.selection, (Rect{kMin, 0, kMin + 25, 10}));
    // Back at kMax the offset from the press is +75: left kMax - 25, and the right edge's kMax +
    // 25 stops at kMax.
    run.Play({Move(kMax, 5), Release(kMax, 5)});
    EXPECT_EQ(run.state.selection, (Rect{kMax - 25, 0, kMax, 10}));

    // Dragged right first, at full width: the right edge would pass the limit and stops at it.
    OverlayRun right;
    right.Select({kMax - 100, 0, kMax - 50, 10});
    right.Play({Move(kMax - 75, 5), Press(kMax - 75, 5), Move(kMax, 5)});
    EXPECT_EQ(right.state.selection, (Rect{kMax - 25, 0, kMax, 10}));
}

TEST(SelectionMachine, OpenClearsFlagsButKeepsRectangleAndGrip) {
    OverlayRun run;
    run.state.hasSelection = true;
    run.state.gripLocked = true;
    run.state.selection = {3, 4, 5, 6};
    run.state.grip = Grip::Interior;
    run.state.escDuringDrag = true;
    run.state.leftDown = true;

    // Open must return to Idle with the arrow and clear the grip lock and the ESC flag, yet keep
    // the rectangle and the grip already stored.
    run.machine.Open();
    EXPECT_EQ(run.machine.State(), OverlayState::Idle);
    EXPECT_FALSE(run.state.gripLocked);
    EXPECT_FALSE(run.state.escDuringDrag);
    EXPECT_EQ(run.state.selection, (Rect{3, 4, 5, 6}));
    EXPECT_EQ(run.state.grip, Grip::Interior);
    EXPECT_EQ(run.state.pointerShape, PointerShape::OverlayArrow);
}

// The selection the program keeps between overlay runs starts with nothing selected.
TEST(SelectionStateStart, EmptyRectangleHandlesAndDragPoints) {
    // A default SelectionState starts with all-zero handles, drag points and selection.
    const SelectionState selection;
    EXPECT_EQ(selection.handles.size(), 8u);
    for (const Rect& handle : selection.handles) EXPECT_EQ(handle, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(selection.firstDragPoint, (Point{0, 0}));
    EXPECT_EQ(selection.secondDragPoint, (Point{0, 0}));
    EXPECT_EQ(selection.selection, (Rect{0, 0, 0, 0}));
}

}  // namespace
