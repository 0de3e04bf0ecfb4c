/*
 * Checks that ProcessObjects starts with an empty config store and a zeroed selection with eight
 * handles. It also checks that destroying it after a load and a change writes nothing to storage.
 */
#include "app/ProcessObjects.h"

#include <gtest/gtest.h>

#include "tests/config/MemoryFiles.h"

namespace {

TEST(ProcessObjectsTest, MadeEmptyAndDestroyedWithoutSaving) {
    MemoryFiles storage;
    {
        ProcessObjects objects(storage);
        EXPECT_TRUE(objects.configStore.entries().empty());
        EXPECT_TRUE(objects.configStore.filePath().empty());
        EXPECT_EQ(objects.selection.handles.size(), 8u);
        for (const Rect& handle : objects.selection.handles) EXPECT_EQ(handle, (Rect{0, 0, 0, 0}));
        EXPECT_EQ(objects.selection.firstDragPoint, (Point{0, 0}));
        EXPECT_EQ(objects.selection.secondDragPoint, (Point{0, 0}));
        EXPECT_EQ(objects.selection.selection, (Rect{0, 0, 0, 0}));

        // A changed value gives the store something to save, so the zero write count below shows
        // that destruction does not save.
        objects.configStore.Load(u"C:\\yx\\System.ini");
        objects.configStore.WriteValue("系统配置", "保存位置", "1");
    }
    EXPECT_EQ(storage.writes, 0) << "shutting down never saves the settings";
}

}  // namespace
