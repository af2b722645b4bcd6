#include "window/design/colours.h"
#include "window/design/shapefilter.h"

#include <gtest/gtest.h>

#include <climits>

namespace Velmora {
namespace {

TEST(FrameColours, EachColourHasItsValue)
{
    EXPECT_EQ(ToRgb(Colour::White), (Rgb{ 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ(ToRgb(Colour::Blue), (Rgb{ 0x00, 0x00, 0xFF }));
    EXPECT_EQ(ToRgb(Colour::Orange), (Rgb{ 0xFF, 0xA5, 0x00 }));
}

// On a 100 x 50 image.
TEST(LeavesPixels, SkipsEmptyShapesAndShapesWhollyOffTheImage)
{
    const struct {
        const char* name;
        int x;
        int y;
        int width;
        int height;
        bool leavesPixels;
    } cases[] = {
        { "inside", 10, 10, 20, 20, true },
        { "the whole image", 0, 0, 100, 50, true },
        { "overlapping the top-left corner", -10, -10, 11, 11, true },
        { "overlapping the bottom-right corner", 99, 49, 10, 10, true },
        { "zero width", 10, 10, 0, 20, false },
        { "zero height", 10, 10, 20, 0, false },
        { "negative size", 10, 10, -5, -5, false },
        { "ending at the left edge", -20, 10, 20, 20, false },
        { "ending at the top edge", 10, -20, 20, 20, false },
        { "starting at the right edge", 100, 10, 20, 20, false },
        { "starting at the bottom edge", 10, 50, 20, 20, false },
        { "at INT_MIN", INT_MIN, INT_MIN, 41, 41, false },
        { "right edge past INT_MAX", INT_MAX, 0, INT_MAX, 10, false },
        { "bottom edge past INT_MAX", 0, INT_MAX - 1, 10, INT_MAX, false },
        { "wider than the int range from the far left", INT_MIN, 0, INT_MAX, 10, false },
    };
    for (const auto& c : cases) {
        const FrameShape shape{ ShapeKind::Ellipse, Colour::Orange, c.x, c.y, c.width, c.height };
        EXPECT_EQ(LeavesPixels(shape, 100, 50), c.leavesPixels) << c.name;
    }
}

} // namespace
} // namespace Velmora
