// The handle wrappers' ownership: each handle is closed once, by its last owner, and never when
// it was given up or never held.
#include <gtest/gtest.h>

#include <utility>

#include "platform/ScopedFindHandle.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedHandle.h"

namespace {

bool IsOpen(HANDLE handle) {
    DWORD flags = 0;
    // GetHandleInformation fails for a handle that is no longer open, which is how these tests see
    // whether a wrapper closed it.
    return GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(UniqueHandle, NullAndInvalidHandleValueBothMeanNone) {
    WIN32_FIND_DATAW found{};
    // FindFirstFileW gives INVALID_HANDLE_VALUE when nothing matches; the wrapper keeps that value
    // but counts it as holding none.
    const ScopedFindHandle noSearch(FindFirstFileW(L"C:\\no such folder\\*", &found));
    EXPECT_EQ(noSearch.get(), INVALID_HANDLE_VALUE);
    for (HANDLE none : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        const ScopedHandle handle(none);
        EXPECT_FALSE(handle.valid());
        EXPECT_FALSE(handle);
    }
    EXPECT_FALSE(noSearch.valid());
    EXPECT_FALSE(ScopedHandle().valid());
}

TEST(UniqueHandle, ClosedByItsLastOwnerOnly) {
    const HANDLE event = NewEvent();
    ASSERT_TRUE(IsOpen(event));
    {
        ScopedHandle last;
        {
            ScopedHandle first(event);
            // Moving leaves the source empty, so its destructor closes nothing.
            ScopedHandle second = std::move(first);
            EXPECT_FALSE(first.valid());
            last = std::move(second);
            EXPECT_FALSE(second.valid());
        }
        EXPECT_EQ(last.get(), event);
        // Both moved-from owners have been destroyed at this point, and the event must still be
        // open.
        EXPECT_TRUE(IsOpen(event)) << "closed by an owner it had moved away from";
    }
    EXPECT_FALSE(IsOpen(event));
}

TEST(UniqueHandle, ResetAndMoveAssignmentCloseWhatWasHeld) {
    const HANDLE a = NewEvent(), b = NewEvent(), c = NewEvent();
    ScopedHandle held(a);
    // reset closes the old handle before holding the new one.
    held.reset(b);
    EXPECT_FALSE(IsOpen(a));
    EXPECT_TRUE(IsOpen(b));
    // Move assignment closes b, the handle held before it.
    held = ScopedHandle(c);
    EXPECT_FALSE(IsOpen(b));
    EXPECT_TRUE(IsOpen(c));
    held.reset();
    EXPECT_FALSE(IsOpen(c));
    EXPECT_FALSE(held.valid());
}

TEST(UniqueHandle, ReleaseGivesItUpUnclosed) {
    const HANDLE event = NewEvent();
    {
        ScopedHandle handle(event);
        EXPECT_EQ(handle.release(), event);
        EXPECT_FALSE(handle.valid());
    }
    EXPECT_TRUE(IsOpen(event));
    EXPECT_TRUE(CloseHandle(event));
}

TEST(UniqueHandle, PutClosesWhatWasHeldAndTakesTheOutParameter) {
    const HANDLE original = NewEvent(), previous = NewEvent();
    ScopedHandle copy(previous);
    // put closes what was held and returns the address the API writes the new handle into.
    HANDLE* out = copy.put();
    EXPECT_FALSE(IsOpen(previous));
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), out, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_TRUE(copy.valid());
    // DuplicateHandle makes a new handle value that copy now owns; original stays the test's to
    // close.
    EXPECT_NE(copy.get(), original);
    EXPECT_TRUE(IsOpen(copy.get()));
    CloseHandle(original);
}

TEST(UniqueHandle, GdiObjectsAreDeleted) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));
    { const ScopedBrush owned(brush); }
    // GetObjectType returns 0 once the brush has been deleted.
    EXPECT_EQ(GetObjectType(brush), 0u);
}

}  // namespace
