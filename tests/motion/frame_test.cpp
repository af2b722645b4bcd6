#include "motion/frame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Velmora {
namespace {

struct Point {
    int x;
    int y;
};

struct FrameCase {
    std::string name;
    int pw;
    int ph;
    double phase;
    FrameShape leftDisc;
    FrameShape rightDisc;
    int dotSize;
    std::vector<Point> dots; // 2 left-ring dots, then 16 right-ring dots
};

FrameShape Disc(int x, int y, int size) { return { ShapeKind::Ellipse, Colour::Blue, x, y, size, size }; }

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ComposeFrameCase : public testing::TestWithParam<FrameCase> { };

TEST_P(ComposeFrameCase, ShapesMatchExactly)
{
    const FrameCase& c = GetParam();
    const Frame frame = ComposeFrame(c.pw, c.ph, c.phase);

    EXPECT_EQ(frame[0], (FrameShape{ ShapeKind::Rectangle, Colour::White, 0, 0, c.pw, c.ph }));
    EXPECT_EQ(frame[1], c.leftDisc);
    EXPECT_EQ(frame[2], c.rightDisc);
    ASSERT_EQ(c.dots.size(), LeftRingDots + RightRingDots);
    for (std::size_t i = 0; i < c.dots.size(); ++i) {
        const FrameShape expected{ ShapeKind::Ellipse, Colour::Orange, c.dots[i].x, c.dots[i].y, c.dotSize, c.dotSize };
        EXPECT_EQ(frame[3 + i], expected) << "dot " << i;
    }
}

// Each case pins down a rounding decision: the phase-0 layout, a quarter turn
// that shifts the right ring by four places, the integer half of an odd
// height for the discs against the exact half for the dots (which only a
// disc radius that is not whole tells apart from the exact half for both), sin(pi) being a
// tiny positive number (one dot a pixel higher), truncation toward zero of a
// negative top, and dots that shrink to nothing on a narrow canvas.
INSTANTIATE_TEST_SUITE_P(KnownFrames, ComposeFrameCase,
    testing::Values(FrameCase{ "w1000_h500_phase0", 1000, 500, 0.0, Disc(125, 125, 250), Disc(625, 125, 250), 41,
                        { { 377, 229 }, { 81, 229 }, { 877, 229 }, { 865, 172 }, { 833, 124 }, { 785, 92 }, { 729, 81 },
                            { 672, 92 }, { 624, 124 }, { 592, 172 }, { 581, 229 }, { 592, 285 }, { 624, 333 },
                            { 672, 365 }, { 729, 377 }, { 785, 365 }, { 833, 333 }, { 865, 285 } } },
        FrameCase{ "w1000_h500_phase_half", 1000, 500, 0.5, Disc(125, 125, 250), Disc(625, 125, 250), 41,
            { { 229, 81 }, { 229, 377 }, { 729, 81 }, { 672, 92 }, { 624, 124 }, { 592, 172 }, { 581, 229 },
                { 592, 285 }, { 624, 333 }, { 672, 365 }, { 729, 377 }, { 785, 365 }, { 833, 333 }, { 865, 285 },
                { 877, 229 }, { 865, 172 }, { 833, 124 }, { 785, 92 } } },
        FrameCase{ "w1000_h501_odd_height", 1000, 501, 0.0, Disc(125, 125, 250), Disc(625, 125, 250), 41,
            { { 377, 229 }, { 81, 229 }, { 877, 229 }, { 865, 173 }, { 833, 125 }, { 785, 93 }, { 729, 81 },
                { 672, 93 }, { 624, 125 }, { 592, 173 }, { 581, 229 }, { 592, 286 }, { 624, 334 }, { 672, 366 },
                { 729, 377 }, { 785, 366 }, { 833, 334 }, { 865, 286 } } },
        // Here the exact half of the height would give the discs top 125.
        FrameCase{ "w1004_h501_disc_top_from_the_integer_half", 1004, 501, 0.0, Disc(125, 124, 251),
            Disc(627, 124, 251), 41,
            { { 378, 229 }, { 81, 229 }, { 880, 229 }, { 869, 172 }, { 837, 124 }, { 788, 92 }, { 732, 81 },
                { 675, 92 }, { 627, 124 }, { 594, 172 }, { 583, 229 }, { 594, 286 }, { 627, 334 }, { 675, 366 },
                { 732, 378 }, { 788, 366 }, { 837, 334 }, { 869, 286 } } },
        FrameCase{ "w1920_h1000_sine_of_pi", 1920, 1000, 0.0, Disc(240, 260, 480), Disc(1200, 260, 480), 80,
            { { 724, 460 }, { 156, 459 }, { 1684, 460 }, { 1662, 351 }, { 1600, 259 }, { 1508, 197 }, { 1400, 176 },
                { 1291, 197 }, { 1199, 259 }, { 1137, 351 }, { 1116, 459 }, { 1137, 568 }, { 1199, 660 }, { 1291, 722 },
                { 1400, 744 }, { 1508, 722 }, { 1600, 660 }, { 1662, 568 } } },
        FrameCase{ "w1000_h100_negative_top", 1000, 100, 0.5, Disc(125, -75, 250), Disc(625, -75, 250), 41,
            { { 229, -118 }, { 229, 177 }, { 729, -118 }, { 672, -107 }, { 624, -75 }, { 592, -27 }, { 581, 29 },
                { 592, 85 }, { 624, 133 }, { 672, 165 }, { 729, 177 }, { 785, 165 }, { 833, 133 }, { 865, 85 },
                { 877, 29 }, { 865, -27 }, { 833, -75 }, { 785, -107 } } },
        FrameCase{ "w24_smallest_visible_dots", 24, 24, 0.0, Disc(3, 9, 6), Disc(15, 9, 6), 1,
            { { 9, 11 }, { 1, 11 }, { 21, 11 }, { 20, 10 }, { 20, 8 }, { 18, 8 }, { 17, 7 }, { 16, 8 }, { 14, 8 },
                { 14, 10 }, { 13, 11 }, { 14, 12 }, { 14, 14 }, { 16, 14 }, { 17, 15 }, { 18, 14 }, { 20, 14 },
                { 20, 12 } } },
        FrameCase{ "w23_zero_size_dots", 23, 10, 0.0, Disc(2, 2, 5), Disc(14, 2, 5), 0,
            { { 8, 4 }, { 1, 4 }, { 20, 4 }, { 19, 3 }, { 19, 2 }, { 18, 1 }, { 16, 1 }, { 15, 1 }, { 14, 2 },
                { 13, 3 }, { 13, 4 }, { 13, 5 }, { 14, 6 }, { 15, 7 }, { 16, 7 }, { 18, 7 }, { 19, 6 }, { 19, 5 } } }),
    [](const testing::TestParamInfo<FrameCase>& caseInfo) { return caseInfo.param.name; });

TEST(ComposeFrame, SizesShrinkToZeroOnNarrowCanvases)
{
    for (int pw = 1; pw <= 23; ++pw) {
        const Frame frame = ComposeFrame(pw, 50, 0.0);
        EXPECT_EQ(frame[3].width, 0) << "pw " << pw;
        EXPECT_EQ(frame[20].height, 0) << "pw " << pw;
        EXPECT_EQ(frame[1].width, pw <= 3 ? 0 : pw / 4) << "pw " << pw;
    }
}

// Whatever the size and phase: 21 shapes in painting order, and nothing
// sticks out past the left or right edge.
TEST(ComposeFrame, OrderAndHorizontalBoundsHoldForManySizes)
{
    const double phases[] = { 0.0, 0.01, 0.25, 0.5, 1.0, 1.37, 1.99, 2.0, -0.75 };
    for (int pw = 1; pw <= 2600; pw += (pw < 100 ? 1 : 7)) {
        for (const int ph : { 1, 2, 99, 500, 1041 }) {
            for (const double phase : phases) {
                const Frame frame = ComposeFrame(pw, ph, phase);
                ASSERT_EQ(frame[0].kind, ShapeKind::Rectangle);
                ASSERT_EQ(frame[0].colour, Colour::White);
                for (std::size_t i = 0; i < frame.size(); ++i) {
                    const FrameShape& s = frame[i];
                    if (i > 0) {
                        ASSERT_EQ(s.kind, ShapeKind::Ellipse);
                        ASSERT_EQ(s.colour, i < 3 ? Colour::Blue : Colour::Orange);
                    }
                    ASSERT_GE(s.x, 0) << pw << "x" << ph << " phase " << phase << " shape " << i;
                    ASSERT_LE(s.x + s.width, pw) << pw << "x" << ph << " phase " << phase << " shape " << i;
                }
            }
        }
    }
}

TEST(ComposeFrame, FullTurnAndHalfTurnMapTheRingsOntoThemselves)
{
    const Frame start = ComposeFrame(1000, 500, 0.0);
    const Frame halfTurn = ComposeFrame(1000, 500, 1.0);
    // The left ring's two dots swap places; the right ring moves by 8 dots.
    EXPECT_EQ(halfTurn[3].x, start[4].x);
    EXPECT_EQ(halfTurn[4].x, start[3].x);
    for (std::size_t j = 0; j < RightRingDots; ++j) {
        EXPECT_EQ(halfTurn[5 + j].x, start[5 + (j + 8) % RightRingDots].x) << "dot " << j;
    }
}

TEST(ComposeFrame, IncreasingPhaseTurnsAnticlockwise)
{
    // A little past angle 0 the first dot has moved up (smaller y).
    EXPECT_LT(ComposeFrame(1000, 500, 0.05)[3].y, ComposeFrame(1000, 500, 0.0)[3].y);
    EXPECT_GT(ComposeFrame(1000, 500, -0.05)[3].y, ComposeFrame(1000, 500, 0.0)[3].y);
}

TEST(TruncateToInt, TruncatesTowardZeroAndMapsTheUnrepresentableToIntMin)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int expected;
    } cases[] = {
        { -118.74999999999999, -118 },
        { 459.99999999999994, 459 },
        { -0.9, 0 },
        { 2147483647.9, INT_MAX },
        { -2147483648.9, INT_MIN },
        { 2147483648.0, INT_MIN },
        { -2147483649.0, INT_MIN },
        { 1e300, INT_MIN },
        { inf, INT_MIN },
        { -inf, INT_MIN },
        { std::numeric_limits<double>::quiet_NaN(), INT_MIN },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TruncateToInt(c.value), c.expected) << c.value;
    }
}

// Angles that are not finite give dots at INT_MIN; the field and the discs
// do not depend on the phase and stay as they are.
TEST(ComposeFrame, NonFiniteAnglesPutTheDotsAtIntMin)
{
    const Frame reference = ComposeFrame(1000, 500, 0.0);
    for (const double phase : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), 1e308, -1e308 }) {
        const Frame frame = ComposeFrame(1000, 500, phase);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(frame[i], reference[i]) << phase;
        }
        for (std::size_t i = 3; i < frame.size(); ++i) {
            EXPECT_EQ(frame[i].x, INT_MIN) << phase;
            EXPECT_EQ(frame[i].y, INT_MIN) << phase;
            EXPECT_EQ(frame[i].width, 41) << phase;
        }
    }
}

// Extreme sizes must not reach undefined behaviour (the sanitizer build runs
// this too); the results follow the same rules as ordinary sizes.
TEST(ComposeFrame, ExtremeSizesAreDefined)
{
    const struct {
        int pw;
        int ph;
        int discTop;
        int discSize;
    } cases[] = {
        { 0, 0, 0, 0 },
        { INT_MAX, INT_MAX, 805306367, 536870911 },
        { INT_MIN, INT_MIN, -805306368, -536870912 },
        { -1000, 500, 375, -250 },
        { 1000, -501, -375, 250 },
    };
    for (const auto& c : cases) {
        const Frame frame = ComposeFrame(c.pw, c.ph, 0.3);
        EXPECT_EQ(frame[0], (FrameShape{ ShapeKind::Rectangle, Colour::White, 0, 0, c.pw, c.ph }));
        EXPECT_EQ(frame[1].y, c.discTop) << c.pw << "x" << c.ph;
        EXPECT_EQ(frame[1].width, c.discSize) << c.pw << "x" << c.ph;
    }
}

} // namespace
} // namespace Velmora
