#include "app/ProcessObjects.h"

#include <gtest/gtest.h>

#include "tests/config/MemoryFiles.h"

namespace {

TEST(ProcessObjectsTest, CreatedEmptyAndDestroyedOnce) {
    MemoryFiles storage;
    CreateProcessObjects(storage);
    const ProcessObjects& objects = TheProcessObjects();
    ASSERT_TRUE(objects.configStore && objects.cursorRecord && objects.iconRecord &&
                objects.selection);
    EXPECT_TRUE(objects.configStore->entries().empty());
    EXPECT_TRUE(objects.configStore->filePath().empty());
    EXPECT_EQ(objects.selection->handles.size(), 8u);
    for (const Rect& handle : objects.selection->handles) EXPECT_EQ(handle, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(objects.selection->firstDragPoint, (Point{0, 0}));
    EXPECT_EQ(objects.selection->secondDragPoint, (Point{0, 0}));
    EXPECT_EQ(objects.selection->selection, (Rect{0, 0, 0, 0}));

    objects.configStore->Load(u"C:\\yx\\System.ini");
    objects.configStore->WriteValue("系统配置", "保存位置", "1");
    DestroyProcessObjects();
    EXPECT_FALSE(objects.configStore || objects.cursorRecord || objects.iconRecord ||
                 objects.selection);
    EXPECT_EQ(storage.writes, 0) << "shutting down never saves the settings";
}

}  // namespace
