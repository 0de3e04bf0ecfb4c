/*
 * Checks PlacePicture, which fits a w by h picture into a W by H preview. A larger picture is
 * shrunk with its aspect ratio kept, a smaller one keeps its own size, and either way it is
 * centred.
 */
#include "app/PreviewPlacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    int W, H, w, h;
    Area expected;
};

class PreviewPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PreviewPlacementTest, CentresAndOnlyShrinks) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PlacePicture(c.W, c.H, c.w, c.h), c.expected);
}

// Example: 1000x100 in 400x300 scales by 0.4 to 400x40 and sits at y (300-40)/2 = 130. 1920x1080
// becomes 400x225 at y 37, the 37.5 rounded down.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewPlacementTest,
    testing::Values(PlacementCase{"WideShrunkToWidth", 400, 300, 1000, 100, {0, 130, 400, 40}},
                    PlacementCase{"SmallAtOwnSize", 400, 300, 200, 100, {100, 100, 200, 100}},
                    PlacementCase{"TallShrunkToHeight", 400, 300, 100, 600, {175, 0, 50, 300}},
                    PlacementCase{"BothLargerKeepsAspect", 400, 300, 1920, 1080, {0, 37, 400, 225}},
                    PlacementCase{"ExactFit", 400, 300, 400, 300, {0, 0, 400, 300}},
                    PlacementCase{"OddSpaceRoundsDown", 401, 301, 200, 100, {100, 100, 200, 100}},
                    PlacementCase{"EmptyPreview", 0, 0, 10, 10, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
