/*
 * Checks that ToRgb gives each frame colour its red, green and blue bytes.
 */
#include "window/design/colours.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

TEST(FrameColours, EachColourHasItsValue)
{
    EXPECT_EQ(ToRgb(Colour::White), (Rgb{ 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ(ToRgb(Colour::Blue), (Rgb{ 0x00, 0x00, 0xFF }));
    // Orange is the only colour with a channel that is neither 0x00 nor 0xFF.
    EXPECT_EQ(ToRgb(Colour::Orange), (Rgb{ 0xFF, 0xA5, 0x00 }));
}

} // namespace
} // namespace Velmora
