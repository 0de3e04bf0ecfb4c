/*
 * Tests clamping a selection to the screen and committing it with a double-click. ClampToScreen
 * takes an inclusive rectangle and cuts it to a screen area given as an origin and a size. The
 * Commit tests drive a SelectionMachine through OverlayRun, which records the commits and closes
 * it asks for. A double-click inside a selection commits the clamped, normalised rectangle and
 * closes the overlay. It also resets the selection to all -1 and returns the machine to Idle.
 */
#include "overlay/CommitClamp.h"
#include "overlay/SelectionMachine.h"
#include "tests/overlay/RecordingOverlay.h"

#include <gtest/gtest.h>

namespace {

TEST(ClampToScreen, CutsEachEdgeToTheScreen) {
    // Rectangles are inclusive, so for an area of origin 0 and width 1920 the last column is 0 +
    // 1920 - 1 = 1919.
    constexpr Area kOne{0, 0, 1920, 1080};
    // A monitor left of and one above the primary: the right and bottom edges are the origin
    // plus the size, not the size alone.
    constexpr Area kLeftOfPrimary{-1280, 0, 3200, 1080};
    // For this area the bottom row is -1024 + 2104 - 1 = 1079, and the top row is -1024.
    constexpr Area kAbovePrimary{0, -1024, 1920, 2104};
    struct Case { const char* name; Area screen; Rect selection; Rect clamped; };
    const Case cases[] = {
        {"off the top-left corner", kOne, {-10, -5, 99, 49}, {0, 0, 99, 49}},
        {"past the right and bottom", kOne, {1900, 1000, 2000, 1100}, {1900, 1000, 1919, 1079}},
        {"whole screen and more", kOne, {-1, -1, 1920, 1080}, {0, 0, 1919, 1079}},
        {"inside, unchanged", kOne, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"single pixel in the last corner", kOne, {1919, 1079, 1919, 1079}, {1919, 1079, 1919, 1079}},
        {"negative origin, past the right", kLeftOfPrimary, {1800, 100, 2100, 200}, {1800, 100, 1919, 200}},
        {"negative origin, past the left", kLeftOfPrimary, {-1300, 100, -1200, 200}, {-1280, 100, -1200, 200}},
        {"negative origin, past the bottom", kAbovePrimary, {100, 1000, 200, 1100}, {100, 1000, 200, 1079}},
        {"negative origin, past the top", kAbovePrimary, {100, -1100, 200, -1000}, {100, -1024, 200, -1000}},
    };
    // Each clamped case keeps at least one pixel, so none of them may come back empty.
    for (const Case& c : cases) {
        const Rect clamped = ClampToScreen(c.selection, c.screen);
        EXPECT_EQ(clamped, c.clamped) << c.name;
        EXPECT_FALSE(IsEmpty(clamped)) << c.name;
    }
    // A selection with no pixel on the screen clamps to an empty rectangle.
    EXPECT_TRUE(IsEmpty(ClampToScreen({-50, 10, -20, 30}, {0, 0, 1920, 1080}))) << "wholly off screen";
}

// The clamps to 1919 and 1079 show that OverlayRun uses a 1920 x 1080 screen. The inverted case
// shows that the corners are sorted before the commit. Clicks on the right or bottom edge pixel
// still count as inside the selection.
TEST(Commit, DoubleClickHandsTheClampedRegionOverAndCloses) {
    struct Case { const char* name; Rect selection; Point click; Rect committed; };
    const Case cases[] = {
        {"partly off the top-left", {-10, -5, 99, 49}, {0, 0}, {0, 0, 99, 49}},
        {"past the right and bottom", {1800, 1000, 2100, 1200}, {1919, 1079}, {1800, 1000, 1919, 1079}},
        {"on the right edge pixel", {10, 10, 100, 100}, {100, 50}, {10, 10, 100, 100}},
        {"on the bottom edge pixel", {10, 10, 100, 100}, {50, 100}, {10, 10, 100, 100}},
        {"single pixel", {10, 10, 10, 10}, {10, 10}, {10, 10, 10, 10}},
        {"inverted selection", {100, 100, 10, 10}, {10, 10}, {10, 10, 100, 100}},
    };
    for (const Case& c : cases) {
        OverlayRun run;
        run.Select(c.selection);
        run.Play({DoubleClick(c.click.x, c.click.y)});
        ASSERT_EQ(run.actions.commits.size(), 1u) << c.name;
        EXPECT_EQ(run.actions.commits[0], c.committed) << c.name;
        EXPECT_TRUE(run.machine.CaptureTaken()) << c.name;
        EXPECT_EQ(run.actions.closes, 1) << c.name;
        EXPECT_EQ(run.state.selection, (Rect{-1, -1, -1, -1})) << c.name;
        EXPECT_EQ(run.machine.State(), OverlayState::Idle) << c.name;
    }
}

// The edges are inclusive, so 101 is the first column past a right edge of 100. Without
// hasSelection, even a click inside the rectangle commits nothing.
TEST(Commit, NothingHappensOutsideTheSelectionOrWithoutOne) {
    struct Case { const char* name; bool hasSelection; Point click; };
    const Case cases[] = {
        {"one pixel right of the selection", true, {101, 50}},
        {"one pixel below the selection", true, {50, 101}},
        {"inside, but nothing selected yet", false, {50, 50}},
    };
    for (const Case& c : cases) {
        OverlayRun run;
        run.state.selection = {10, 10, 100, 100};
        run.state.hasSelection = c.hasSelection;
        run.Play({DoubleClick(c.click.x, c.click.y)});
        EXPECT_TRUE(run.actions.commits.empty()) << c.name;
        EXPECT_FALSE(run.Closed()) << c.name;
        EXPECT_FALSE(run.machine.CaptureTaken()) << c.name;
    }
}

// The commit is still attempted and the overlay still closes. CaptureTaken then reflects whether
// the commit succeeded, not merely that a commit was attempted.
TEST(Commit, ABitmapThatDidNotReachTheClipboardIsNotReportedAsTaken) {
    OverlayRun run;
    run.actions.commitSucceeds = false;
    run.Select({10, 10, 100, 100});
    run.Play({DoubleClick(50, 50)});
    EXPECT_EQ(run.actions.commits.size(), 1u);
    EXPECT_FALSE(run.machine.CaptureTaken());
    EXPECT_EQ(run.actions.closes, 1) << "the overlay still closes";
}

TEST(Commit, TheNextRunStartsWithTheClearedRectangle) {
    OverlayRun run;
    run.Draw({10, 10}, {100, 100});
    run.Play({DoubleClick(50, 50)});
    ASSERT_TRUE(run.machine.CaptureTaken());

    // The new machine shares the state and actions of the first run. Open must clear CaptureTaken
    // even though the earlier capture succeeded. The selection must stay at the cleared value.
    SelectionMachine next{run.state, run.actions, ScreenLayout::SingleMonitor(1920, 1080)};
    next.Open();
    EXPECT_FALSE(next.CaptureTaken());
    EXPECT_EQ(run.state.selection, (Rect{-1, -1, -1, -1}));
    EXPECT_EQ(next.State(), OverlayState::Idle);
}

}  // namespace
