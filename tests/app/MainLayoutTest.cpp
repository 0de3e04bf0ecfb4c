/*
 * Checks the main window's layout functions. LayOutMainWindow places every control for a client
 * width and height, from design rectangles and a DPI. FitToTexts widens controls to the text
 * widths they need, and NeededTextWidths gathers those widths from a measuring callback. The tests
 * pin pixel results at 96 DPI and show that too small a client area gives negative sizes, not
 * clamped ones. They also show that a layout fed back in is unchanged, that scaling follows DPI /
 * 96 within a pixel, and that wider or narrower texts move neighbouring controls or restore the
 * design.
 */
#include "app/MainLayout.h"

#include <gtest/gtest.h>

#include "geometry/DisplayScale.h"

namespace {

// Reads a control's rectangle by the enum's integer value, so the ControlRects index order follows
// the Control enumerators.
Area At(const ControlRects& rects, Control control) { return rects[static_cast<int>(control)]; }

TEST(MainLayoutTest, DesignWindowClientArea) {
    // At the design size 484 x 312 the 40-high folder panel sits at the bottom, so the preview
    // takes 312 - 40 = 272; the panel's controls have small tops such as 8 and 9, while the two
    // check boxes sit near the preview's bottom at 232 and 251.
    const ControlRects r = LayOutMainWindow(484, 312, DesignRects());
    EXPECT_EQ(At(r, Control::Preview), (Area{0, 0, 484, 272}));
    EXPECT_EQ(At(r, Control::FolderPanel), (Area{0, 272, 484, 40}));
    EXPECT_EQ(At(r, Control::DetectionButton), (Area{444, 8, 32, 24}));
    EXPECT_EQ(At(r, Control::FolderBox), (Area{64, 9, 320, 22}));
    EXPECT_EQ(At(r, Control::JpgOption), (Area{394, 4, 40, 15}));
    EXPECT_EQ(At(r, Control::PngOption), (Area{394, 21, 40, 15}));
    EXPECT_EQ(At(r, Control::SaveNoticeCheck), (Area{407, 251, 72, 16}));
    EXPECT_EQ(At(r, Control::ClearPreviewCheck), (Area{407, 232, 72, 16}));
    EXPECT_EQ(At(r, Control::CaptureButton), (Area{447, 5, 32, 24}));
    // At the design size the label's rectangle is exactly its design rectangle.
    EXPECT_EQ(At(r, Control::FolderLabel), DesignOf(Control::FolderLabel).rect);
}

TEST(MainLayoutTest, TinyClientAreaIsNotClamped) {
    // Each value follows the client size by plain subtraction: preview height 30 - 40 = -10,
    // folder box width 320 + (50 - 484) = -114, save-notice top 251 + (30 - 312) = -31,
    // clear-preview top 232 - 282 = -50.
    const ControlRects r = LayOutMainWindow(50, 30, DesignRects());
    EXPECT_EQ(At(r, Control::Preview), (Area{0, 0, 50, -10}));
    EXPECT_EQ(At(r, Control::FolderPanel), (Area{0, -10, 50, 40}));
    EXPECT_EQ(At(r, Control::FolderBox).width, -114);
    EXPECT_EQ(At(r, Control::SaveNoticeCheck).top, -31);
    EXPECT_EQ(At(r, Control::ClearPreviewCheck).top, -50);
}

TEST(MainLayoutTest, LayoutIsStableWhenRepeated) {
    // Feeding a finished layout back in as the design gives the same rectangles, so repeated
    // resizes do not drift.
    const ControlRects once = LayOutMainWindow(700, 500, DesignRects());
    EXPECT_EQ(LayOutMainWindow(700, 500, once), once);
}

TEST(MainLayoutTest, ScalesWithTheDisplayDpi) {
    // The design client area 484 x 312, laid out at each DPI for the client area grown alike:
    // every control is the 96-DPI one times DPI / 96, within the one pixel that rounding allows.
    struct Case { int dpi, clientWidth, clientHeight, tolerance; };
    // Each case grows the client area by the DPI's factor; the tolerance is 1 only at 144 DPI,
    // where a factor of 1.5 lands on half pixels, and 0 where the factor is a whole 1 or 2.
    const Case cases[] = {{96, 484, 312, 0}, {144, 726, 468, 1}, {192, 968, 624, 0}};
    const ControlRects at96 = LayOutMainWindow(484, 312, DesignRects());
    for (const Case& c : cases) {
        // Both the design rectangles and the layout are given the DPI.
        const ControlRects r = LayOutMainWindow(c.clientWidth, c.clientHeight, DesignRects(c.dpi), c.dpi);
        for (const ControlDesign& design : kMainWindowDesign) {
            const Area& got = At(r, design.control);
            const Area& base = At(at96, design.control);
            const int values[4][2] = {{got.left, base.left}, {got.top, base.top}, {got.width, base.width},
                                      {got.height, base.height}};
            for (const auto& [value, original] : values) {
                // Cross-multiplied to avoid division: value * 96 within tolerance * 96 of original
                // * dpi means value is within tolerance pixels of original * dpi / 96.
                EXPECT_NEAR(value * 96.0, original * double(c.dpi), c.tolerance * 96.0)
                    << "control " << design.id << " at " << c.dpi << " DPI";
            }
        }
    }
    // At 192 DPI everything is exactly doubled, e.g. the detection button 444, 8, 32, 24 becomes
    // 888, 16, 64, 48.
    const ControlRects at192 = LayOutMainWindow(968, 624, DesignRects(192), 192);
    EXPECT_EQ(At(at192, Control::DetectionButton), (Area{888, 16, 64, 48}));
    EXPECT_EQ(At(at192, Control::FolderBox), (Area{128, 18, 640, 44}));
    EXPECT_EQ(At(at192, Control::SaveNoticeCheck), (Area{814, 502, 144, 32}));
    // At 144 DPI: 407 * 1.5 = 610.5 gives 610 and 251 * 1.5 = 376.5 gives 376, while 232 * 1.5 =
    // 348 is laid out at 347, still inside the one-pixel tolerance.
    const ControlRects at144 = LayOutMainWindow(726, 468, DesignRects(144), 144);
    EXPECT_EQ(At(at144, Control::SaveNoticeCheck), (Area{610, 376, 108, 24}));
    EXPECT_EQ(At(at144, Control::ClearPreviewCheck), (Area{610, 347, 108, 24}));
}

TEST(MainLayoutTest, ControlsGrowForLongerTextsAndTheFolderBoxMakesRoom) {
    // Zero-initialised, so a control whose width is not set needs nothing beyond its design.
    TextWidths needed{};
    auto need = [&needed](Control c, int width) { needed[static_cast<int>(c)] = width; };
    // What the English texts measure at 96 DPI, about: wider than the design's Chinese.
    need(Control::CaptureButton, 53);
    need(Control::ClearPreviewCheck, 95);
    need(Control::SaveNoticeCheck, 104);
    need(Control::FolderLabel, 62);
    need(Control::JpgOption, 38);  // narrower than the design's 40: the design stays
    // At 41 the png option outgrows its design 40, and the jpg option is widened to match it.
    need(Control::PngOption, 41);
    need(Control::DetectionButton, 46);
    // FitToTexts only adjusts the rectangles; LayOutMainWindow then places them in the 484-wide
    // client area.
    const ControlRects r = LayOutMainWindow(484, 312, FitToTexts(DesignRects(), needed));
    // The capture button keeps a right margin of 5: left 484 - 53 - 5 = 426.
    EXPECT_EQ(At(r, Control::CaptureButton), (Area{484 - 53 - 5, 5, 53, 24}));
    EXPECT_EQ(At(r, Control::SaveNoticeCheck), (Area{484 - 104 - 5, 251, 104, 16})) << "the two check boxes as wide as the wider";
    EXPECT_EQ(At(r, Control::ClearPreviewCheck), (Area{484 - 104 - 5, 232, 104, 16}));
    EXPECT_EQ(At(r, Control::FolderLabel), (Area{8, 12, 62, 16}));
    // The detection button keeps a right margin of 8: left 484 - 46 - 8 = 430.
    EXPECT_EQ(At(r, Control::DetectionButton), (Area{484 - 46 - 8, 8, 46, 24}));
    EXPECT_EQ(At(r, Control::JpgOption).width, 41) << "the two options as wide as the wider";
    EXPECT_EQ(At(r, Control::PngOption).width, 41);
    // The folder box absorbs the extra widths: it starts at 8 + 62 = 70, the options start at 430
    // - 10 - 41 = 379, so the box ends at 369 and is 299 wide.
    const Area folder = At(r, Control::FolderBox);
    EXPECT_EQ(folder.left, 8 + 62) << "the box starts after its label";
    // It ends 10 before the options, which end 10 before the button.
    EXPECT_EQ(folder.left + folder.width + 10, At(r, Control::JpgOption).left);
    EXPECT_EQ(At(r, Control::JpgOption).left + 41 + 10, At(r, Control::DetectionButton).left);
}

TEST(MainLayoutTest, TextsThatFitTheDesignLeaveItAsItIsAtEveryDpi) {
    // Includes factors of 1.25, 1.75 and 2.5 as well as whole and half ones.
    for (const int dpi : {96, 120, 144, 168, 192, 240}) {
        TextWidths needed{};
        for (const ControlDesign& design : kMainWindowDesign)
            if (design.text) needed[static_cast<int>(design.control)] = ScaleToDpi(design.rect.width, dpi) - 1;
        const ControlRects design = DesignRects(dpi);
        EXPECT_EQ(FitToTexts(design, needed, dpi), design) << dpi << " DPI";
        // The fitted rectangles must also lay out the same as the design at a larger 700 x 500
        // client area.
        EXPECT_EQ(LayOutMainWindow(700, 500, FitToTexts(design, needed, dpi), dpi), LayOutMainWindow(700, 500, design, dpi));
    }
}

TEST(MainLayoutTest, BackToShorterTextsTheControlsShrinkToTheDesign) {
    TextWidths english{};
    english[static_cast<int>(Control::CaptureButton)] = 53;
    english[static_cast<int>(Control::FolderLabel)] = 62;
    // Only two controls are widened here; the rest keep zero needs.
    const ControlRects wide = LayOutMainWindow(484, 312, FitToTexts(DesignRects(), english));
    // Fitting the widened rectangles to no needs at all brings them back to the design, so a
    // control narrows again once its text gets shorter.
    EXPECT_EQ(LayOutMainWindow(484, 312, FitToTexts(wide, TextWidths{})), LayOutMainWindow(484, 312, DesignRects()));
}

TEST(MainLayoutTest, TheDetectionButtonHoldsEitherOfItsTexts) {
    // The callback returns 70 only for the detection button's stop text and 20 for its other text;
    // the needed width keeps the larger.
    const TextWidths needed = NeededTextWidths([](Control c, std::u16string_view text) {
        if (c != Control::DetectionButton) return 0;
        return text == u"停止" ? 70 : 20;  // the stop text the longer one
    });
    EXPECT_EQ(needed[static_cast<int>(Control::DetectionButton)], 70);
}

}  // namespace
