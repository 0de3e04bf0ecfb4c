#include "app/MainLayout.h"

#include <gtest/gtest.h>

namespace {

ControlRect At(const ControlRects& rects, Control control) { return rects[static_cast<int>(control)]; }

TEST(MainLayoutTest, DesignWindowClientArea) {
    const ControlRects r = LayOutMainWindow(484, 312, DesignRects());
    EXPECT_EQ(At(r, Control::图片框1), (ControlRect{0, 0, 484, 272}));
    EXPECT_EQ(At(r, Control::外形框1), (ControlRect{0, 272, 484, 40}));
    EXPECT_EQ(At(r, Control::按钮_检测), (ControlRect{444, 8, 32, 24}));
    EXPECT_EQ(At(r, Control::编辑框_保存地址), (ControlRect{64, 9, 320, 22}));
    EXPECT_EQ(At(r, Control::单选框_保存为jpg), (ControlRect{394, 4, 40, 15}));
    EXPECT_EQ(At(r, Control::单选框_保存为png), (ControlRect{394, 21, 40, 15}));
    EXPECT_EQ(At(r, Control::选择框_保存提示), (ControlRect{407, 251, 72, 16}));
    EXPECT_EQ(At(r, Control::选择框_清空预览), (ControlRect{407, 232, 72, 16}));
    EXPECT_EQ(At(r, Control::按钮_截图), (ControlRect{447, 5, 32, 24}));
    EXPECT_EQ(At(r, Control::透明标签1), DesignOf(Control::透明标签1).rect);
}

TEST(MainLayoutTest, TinyClientAreaIsNotClamped) {
    const ControlRects r = LayOutMainWindow(50, 30, DesignRects());
    EXPECT_EQ(At(r, Control::图片框1), (ControlRect{0, 0, 50, -10}));
    EXPECT_EQ(At(r, Control::外形框1), (ControlRect{0, -10, 50, 40}));
    EXPECT_EQ(At(r, Control::编辑框_保存地址).width, -114);
    EXPECT_EQ(At(r, Control::选择框_保存提示).top, -31);
    EXPECT_EQ(At(r, Control::选择框_清空预览).top, -50);
}

TEST(MainLayoutTest, LayoutIsStableWhenRepeated) {
    const ControlRects once = LayOutMainWindow(700, 500, DesignRects());
    EXPECT_EQ(LayOutMainWindow(700, 500, once), once);
}

}  // namespace
