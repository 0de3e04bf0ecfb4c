/*
 * Checks the geometry helpers and the selection record they fill. A default SelectionState is all
 * zeros and Idle. Normalize and Normalized swap only the axis whose edges are out of order.
 * PointInRect counts every edge as inside and finds nothing in an inverted rectangle.
 * LayoutHandles centres a 5-by-5 square, two pixels each way, on each corner and edge midpoint.
 * Each test works from a table of named cases, so a failure message names the case.
 */
#include "geometry/Geometry.h"
#include "overlay/SelectionState.h"
#include "overlay/SelectionHandles.h"
#include "tests/overlay/PrintGeometry.h"

#include <gtest/gtest.h>

namespace {

// A default record must already read as Idle with no grip, and its handle array always holds eight
// entries, even before any layout.
TEST(SelectionRecords, StartAllZeroWithEightHandles) {
    const SelectionState state;
    EXPECT_EQ(state.selection, (Rect{0, 0, 0, 0}));
    ASSERT_EQ(state.handles.size(), 8u);
    for (const Rect& handle : state.handles) EXPECT_EQ(handle, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(state.firstDragPoint, (Point{0, 0}));
    EXPECT_EQ(state.secondDragPoint, (Point{0, 0}));
    EXPECT_EQ(StateOf(state), OverlayState::Idle);
    EXPECT_EQ(state.grip, Grip::None);
}

TEST(Normalize, SwapsOnlyTheEdgesOutOfOrder) {
    struct Case { const char* name; Rect in; Rect out; };
    // Each axis is handled on its own: {100, 10, 50, 40} swaps left and right to 50 and 100 but
    // keeps top 10 and bottom 40, and equal edges stay put.
    const Case cases[] = {
        {"both inverted", {100, 100, 50, 40}, {50, 40, 100, 100}},
        {"only horizontal", {100, 10, 50, 40}, {50, 10, 100, 40}},
        {"only vertical", {10, 100, 50, 40}, {10, 40, 50, 100}},
        {"already normal", {-5, -5, 5, 5}, {-5, -5, 5, 5}},
        {"single pixel", {7, 7, 7, 7}, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        Rect r = c.in;
        Normalize(r);
        EXPECT_EQ(r, c.out) << c.name;
        // The in-place and copying forms are held to the same expected rectangle.
        EXPECT_EQ(Normalized(c.in), c.out) << c.name;
    }
}

TEST(PointInRect, IncludesAllFourEdges) {
    struct Case { const char* name; Rect rect; Point point; bool inside; };
    // Bounds are inclusive, so a point on the right or bottom edge is inside. An inverted
    // rectangle rejects even a point between its edges, so callers must normalize before testing.
    const Case cases[] = {
        {"top-left corner", {50, 40, 100, 100}, {50, 40}, true},
        {"bottom-right corner", {50, 40, 100, 100}, {100, 100}, true},
        {"right of right edge", {50, 40, 100, 100}, {101, 100}, false},
        {"above top edge", {50, 40, 100, 100}, {60, 39}, false},
        {"left of left edge", {50, 40, 100, 100}, {49, 60}, false},
        {"below bottom edge", {50, 40, 100, 100}, {60, 101}, false},
        {"inverted rectangle holds nothing", {100, 100, 50, 40}, {50, 40}, false},
        {"inverted rectangle, not even its middle", {100, 100, 50, 40}, {75, 70}, false},
        {"single pixel itself", {10, 10, 10, 10}, {10, 10}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(PointInRect(c.rect, c.point), c.inside) << c.name;
}

TEST(LayoutHandles, CentresOnCornersAndMidpointsTruncatedTowardZero) {
    struct Case { const char* name; Rect selection; int handle; Rect expected; };
    // Handle order is 0 top-left, 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left, 6 bottom, 7
    // bottom-right. With left 10 and right 21, the midpoint (10+21)/2 = 15.5 truncates to 15, and
    // the square spans 15±2, giving 13..17. Vertically, (10+30)/2 = 20 gives 18..22.
    const Case cases[] = {
        {"top midpoint 15.5", {10, 10, 21, 30}, 1, {13, 8, 17, 12}},
        {"left midpoint 20", {10, 10, 21, 30}, 3, {8, 18, 12, 22}},
        {"top-left corner", {10, 10, 21, 30}, 0, {8, 8, 12, 12}},
        {"top-right corner", {10, 10, 21, 30}, 2, {19, 8, 23, 12}},
        {"right midpoint", {10, 10, 21, 30}, 4, {19, 18, 23, 22}},
        {"bottom-left corner", {10, 10, 21, 30}, 5, {8, 28, 12, 32}},
        {"bottom midpoint", {10, 10, 21, 30}, 6, {13, 28, 17, 32}},
        {"bottom-right corner", {10, 10, 21, 30}, 7, {19, 28, 23, 32}},
        // Midpoint -1.5: truncation toward zero gives -3 and 0, not floor's -4 and 0.
        {"negative half midpoint", {-3, -3, 0, 0}, 1, {-3, -5, 0, -1}},
        {"negative half midpoint, left handle", {-3, -3, 0, 0}, 3, {-5, -3, -1, 0}},
        // Squares around edges at the 32-bit limits stop at them.
        {"at the lowest coordinate", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0,
         {INT32_MIN, INT32_MIN, INT32_MIN + 2, INT32_MIN + 2}},
        {"at the highest coordinate", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 7,
         {INT32_MAX - 2, INT32_MAX - 2, INT32_MAX, INT32_MAX}},
    };
    for (const Case& c : cases) {
        // The array starts zeroed, so the check sees only what LayoutHandles writes.
        HandleRects handles{};
        LayoutHandles(c.selection, handles);
        EXPECT_EQ(handles[c.handle], c.expected) << c.name;
    }
}

TEST(LayoutHandles, SinglePixelSelectionStacksAllEightHandles) {
    HandleRects handles{};
    LayoutHandles({10, 10, 10, 10}, handles);
    // With left equal to right and top equal to bottom, every corner and midpoint is (10,10), so
    // all eight squares coincide at 8..12.
    for (const Rect& handle : handles) EXPECT_EQ(handle, (Rect{8, 8, 12, 12}));
}

}  // namespace
