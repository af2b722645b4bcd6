#include "window/design/pixelpainter.h"

#include "tests/design/framehashes.h"
#include "tests/design/referencepainter.h"
#include "tests/design/testimage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using Testing::Untouched;
using Image = Testing::TestImage;

constexpr PixelColours Colours = XrgbColours();

// Where the painter and the reference differ, as "first pixel (x, y) and
// count", or an empty string; padding pixels are compared too.
std::string CompareWithReference(std::span<const FrameShape> shapes, int width, int height, int padding = 3)
{
    Image painted(width, height, padding);
    Image reference(width, height, padding);
    PaintShapes(shapes, painted.Buffer(), Colours);
    Reference::PaintShapes(shapes, reference.Buffer(), Colours);
    return Testing::Difference(painted, reference);
}

FrameShape Rect(int x, int y, int w, int h, Colour c = Colour::Blue) { return { ShapeKind::Rectangle, c, x, y, w, h }; }

FrameShape Ellipse(int x, int y, int w, int h, Colour c = Colour::Blue)
{
    return { ShapeKind::Ellipse, c, x, y, w, h };
}

// The top row of an ellipse INT_MAX pixels across: its run reaches 32767
// pixels either side of the centre column, x + (INT_MAX - 1) / 2.
constexpr int HugeCentreOffset = (INT_MAX - 1) / 2;
constexpr int HugeTopHalfRun = 32767;

TEST(PaintShapes, SingleShapesMatchTheReference)
{
    const struct {
        const char* name;
        FrameShape shape;
        int width;
        int height;
    } cases[] = {
        { "rectangle 0 x 0", Rect(2, 2, 0, 0), 8, 8 },
        { "rectangle 0 wide", Rect(2, 2, 0, 5), 8, 8 },
        { "rectangle 0 high", Rect(2, 2, 5, 0), 8, 8 },
        { "rectangle negative size", Rect(6, 6, -3, -3), 8, 8 },
        { "rectangle 1 x 1", Rect(3, 4, 1, 1), 8, 8 },
        { "rectangle 1 x N", Rect(3, 1, 1, 6), 8, 8 },
        { "rectangle N x 1", Rect(1, 3, 6, 1), 8, 8 },
        { "rectangle clipped on all sides", Rect(-3, -2, 20, 20), 8, 8 },
        { "rectangle clipped left and top", Rect(-3, -2, 6, 5), 8, 8 },
        { "rectangle clipped right and bottom", Rect(5, 6, 6, 5), 8, 8 },
        { "rectangle just left of the image", Rect(-4, 0, 4, 8), 8, 8 },
        { "rectangle just right of the image", Rect(8, 0, 4, 8), 8, 8 },
        { "rectangle just above the image", Rect(0, -4, 8, 4), 8, 8 },
        { "rectangle just below the image", Rect(0, 8, 8, 4), 8, 8 },
        { "rectangle at INT_MIN", Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 8, 8 },
        { "rectangle from INT_MIN over the image", Rect(INT_MIN, INT_MIN + 2, INT_MAX, INT_MAX), 8, 8 },
        { "rectangle from INT_MIN / 2 over the image", Rect(INT_MIN / 2, -5, INT_MAX, 9), 8, 8 },
        { "rectangle at INT_MAX", Rect(INT_MAX, INT_MAX, INT_MAX, INT_MAX), 8, 8 },
        { "rectangle ending at INT_MAX", Rect(3, 2, INT_MAX - 3, INT_MAX - 2), 8, 8 },
        { "ellipse 0 x 0", Ellipse(2, 2, 0, 0), 8, 8 },
        { "ellipse 0 wide", Ellipse(2, 2, 0, 5), 8, 8 },
        { "ellipse negative size", Ellipse(6, 6, -3, -3), 8, 8 },
        { "ellipse 1 x 1", Ellipse(3, 3, 1, 1), 8, 8 },
        { "ellipse 2 x 2", Ellipse(3, 3, 2, 2), 8, 8 },
        { "ellipse 3 x 3", Ellipse(2, 2, 3, 3), 8, 8 },
        { "ellipse 4 x 4", Ellipse(2, 2, 4, 4), 8, 8 },
        { "ellipse 5 x 5", Ellipse(1, 1, 5, 5), 8, 8 },
        { "ellipse 6 x 6", Ellipse(1, 1, 6, 6), 8, 8 },
        { "ellipse 1 x N", Ellipse(3, 0, 1, 8), 8, 8 },
        { "ellipse N x 1", Ellipse(0, 3, 8, 1), 8, 8 },
        { "ellipse 2 x N", Ellipse(3, 0, 2, 8), 8, 8 },
        { "ellipse N x 2", Ellipse(0, 3, 8, 2), 8, 8 },
        { "ellipse odd x even", Ellipse(0, 0, 7, 4), 8, 8 },
        { "ellipse even x odd", Ellipse(0, 0, 4, 7), 8, 8 },
        { "ellipse flat", Ellipse(0, 3, 31, 3), 32, 8 },
        { "ellipse tall", Ellipse(3, 0, 3, 31), 8, 32 },
        { "ellipse clipped on all sides", Ellipse(-5, -7, 18, 22), 8, 8 },
        { "ellipse clipped left", Ellipse(-9, 0, 12, 8), 8, 8 },
        { "ellipse clipped bottom right", Ellipse(4, 5, 9, 9), 8, 8 },
        { "ellipse wholly outside", Ellipse(-10, -10, 10, 10), 8, 8 },
        { "ellipse whose rectangle covers the image, corner only", Ellipse(-20, -20, 24, 24), 8, 8 },
        { "ellipse at INT_MIN", Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 8, 8 },
        { "ellipse INT_MAX across, centre on the image",
            Ellipse(-HugeCentreOffset + 4, -HugeCentreOffset + 4, INT_MAX, INT_MAX), 8, 8 },
        { "ellipse INT_MAX across, top row's run ends on the image",
            Ellipse(20 - HugeTopHalfRun - HugeCentreOffset, 0, INT_MAX, INT_MAX), 40, 8 },
        { "ellipse INT_MAX across, top row's run starts on the image",
            Ellipse(20 + HugeTopHalfRun - HugeCentreOffset, 0, INT_MAX, INT_MAX), 40, 8 },
        { "ellipse INT_MAX across, left side on the image", Ellipse(3, -HugeCentreOffset, INT_MAX, INT_MAX), 8, 8 },
        { "ellipse INT_MAX - 1 across, bottom row's run ends on the image",
            Ellipse(20 - HugeTopHalfRun - HugeCentreOffset, -(INT_MAX - 1) + 4, INT_MAX - 1, INT_MAX - 1), 40, 8 },
        { "ellipse INT_MAX x 3", Ellipse(-HugeCentreOffset, 2, INT_MAX, 3), 8, 8 },
        { "ellipse 3 x INT_MAX", Ellipse(2, -HugeCentreOffset, 3, INT_MAX), 8, 8 },
        { "ellipse 2 x INT_MAX, top", Ellipse(2, 0, 2, INT_MAX), 8, 64 },
        { "ellipse at INT_MAX", Ellipse(INT_MAX, INT_MAX, INT_MAX, INT_MAX), 8, 8 },
        { "1 x 1 image, rectangle", Rect(0, 0, 1, 1), 1, 1 },
        { "1 x 1 image, ellipse", Ellipse(0, 0, 1, 1), 1, 1 },
        { "1 x 1 image, ellipse 2 x 2 around it", Ellipse(-1, -1, 2, 2), 1, 1 },
        { "1 x 1 image, large ellipse around it", Ellipse(-50, -50, 101, 101), 1, 1 },
        { "1 x 1 image, corner of a large ellipse", Ellipse(0, 0, 100, 100), 1, 1 },
    };
    for (const auto& c : cases) {
        const std::array shapes{ c.shape };
        EXPECT_EQ(CompareWithReference(shapes, c.width, c.height), "") << c.name;
    }
}

// Covered pixels of an ellipse painted alone into an image its rectangle's
// size, so the mask can be mirrored.
std::vector<std::vector<bool>> EllipseMask(int w, int h)
{
    Image image(w + 4, h + 4);
    const std::array shapes{ Ellipse(2, 2, w, h) };
    PaintShapes(shapes, image.Buffer(), Colours);
    std::vector<std::vector<bool>> mask(static_cast<std::size_t>(h), std::vector<bool>(static_cast<std::size_t>(w)));
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) {
            const bool inRectangle = px >= 2 && px < w + 2 && py >= 2 && py < h + 2;
            if (inRectangle) {
                mask.at(static_cast<std::size_t>(py - 2)).at(static_cast<std::size_t>(px - 2))
                    = image.At(px, py) != Untouched;
            } else {
                EXPECT_EQ(image.At(px, py), Untouched)
                    << w << " x " << h << " leaves its rectangle at " << px << ", " << py;
            }
        }
    }
    return mask;
}

TEST(PaintShapes, EllipsesAreSymmetricAndStayInTheirRectangle)
{
    constexpr int Largest = 41;
    for (int w = 1; w <= Largest; ++w) {
        for (int h = 1; h <= Largest; ++h) {
            const auto mask = EllipseMask(w, h);
            const auto W = static_cast<std::size_t>(w);
            const auto H = static_cast<std::size_t>(h);
            bool leftRight = true;
            bool topBottom = true;
            bool diagonal = true;
            for (std::size_t y = 0; y < H; ++y) {
                for (std::size_t x = 0; x < W; ++x) {
                    leftRight = leftRight && mask[y][x] == mask[y][W - 1 - x];
                    topBottom = topBottom && mask[y][x] == mask[H - 1 - y][x];
                    diagonal = diagonal && (w != h || mask[y][x] == mask[x][y]);
                }
            }
            EXPECT_TRUE(leftRight) << w << " x " << h;
            EXPECT_TRUE(topBottom) << w << " x " << h;
            EXPECT_TRUE(diagonal) << w << " x " << h;
        }
    }
}

// No pixel centre lies exactly on an inscribed ellipse, so whether the curve
// itself counts never changes a mask; this checks the parity argument given
// with the rule for the sizes it is easiest to get wrong on.
TEST(PaintShapes, NoPixelCentreLiesOnTheCurve)
{
    constexpr std::int64_t Largest = 64;
    for (std::int64_t w = 1; w <= Largest; ++w) {
        for (std::int64_t h = 1; h <= Largest; ++h) {
            for (std::int64_t dx = 1 - w; dx < w; dx += 2) {
                for (std::int64_t dy = 1 - h; dy < h; dy += 2) {
                    ASSERT_NE((dx * dx * h * h) + (dy * dy * w * w), w * w * h * h) << w << " x " << h;
                }
            }
        }
    }
}

TEST(PaintShapes, FramesMatchTheReference)
{
    const struct {
        int pw;
        int ph;
        double phase;
    } cases[] = {
        { 1, 1, 0.0 },
        { 4, 3, 0.0 },
        { 24, 24, 0.3 },
        { 1000, 500, 0.0 },
        { 1000, 100, 0.5 },
        { 1920, 1080, 0.37 },
        { 1, 600, 0.0 },
        { 2000, 1, 0.25 },
        { 3840, 2160, 1.9 },
    };
    for (const auto& c : cases) {
        const Frame frame = ComposeFrame(c.pw, c.ph, c.phase);
        EXPECT_EQ(CompareWithReference(frame, c.pw, c.ph, 0), "") << c.pw << " x " << c.ph << " at " << c.phase;
    }
}

// The frames every shell's canvas must hold, pinned by their hashes: a change
// of any pixel shows here, on every target the suite runs on.
TEST(PaintShapes, FramesHaveTheirPinnedHashes)
{
    for (const auto& c : Testing::FrameHashes) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.pw) * static_cast<std::size_t>(c.ph));
        PaintShapes(ComposeFrame(c.pw, c.ph, c.phase), { pixels.data(), c.pw, c.ph, c.pw }, Colours);
        EXPECT_EQ(Testing::FrameHash(pixels), c.hash) << c.pw << " x " << c.ph << " at " << c.phase;
    }
}

TEST(PaintShapes, PaintsNothingIntoAnEmptyBuffer)
{
    std::vector<std::uint32_t> pixels(16, Untouched);
    const std::array shapes{ Rect(0, 0, 4, 4) };
    PaintShapes(shapes, { pixels.data(), 0, 4, 4 }, Colours);
    PaintShapes(shapes, { pixels.data(), 4, 0, 4 }, Colours);
    PaintShapes(shapes, { pixels.data(), -4, 4, 4 }, Colours);
    PaintShapes(shapes, { nullptr, 4, 4, 4 }, Colours);
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(16, Untouched));
}

TEST(PaintShapes, BottomUpBufferIsPaintedRowByRowFromItsLastRow)
{
    Image image(4, 3, 0);
    // A bottom-up buffer: row 0 is the memory's last row.
    const PixelBuffer bottomUp{ &image.pixels.at(8), 4, 3, -4 };
    const std::array shapes{ Rect(0, 0, 4, 1, Colour::Orange), Rect(1, 2, 2, 1, Colour::Blue) };
    PaintShapes(shapes, bottomUp, Colours);
    const std::uint32_t o = Colours[2];
    const std::uint32_t b = Colours[1];
    const std::uint32_t u = Untouched;
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{ u, b, b, u, u, u, u, u, o, o, o, o }));
}

// Random lists of shapes near and across the image, some with far-off
// coordinates and sizes, on random image sizes.
TEST(PaintShapes, RandomShapeListsMatchTheReference)
{
    std::mt19937 random(20261215); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lists every run
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto coordinate = [&](int extent) {
        switch (between(0, 9)) {
        case 0:
            return between(INT_MIN, INT_MAX);
        case 1:
            return between(-HugeCentreOffset, -HugeCentreOffset + 40);
        default:
            return between(-extent, 2 * extent);
        }
    };
    const auto size = [&](int extent) {
        switch (between(0, 9)) {
        case 0:
            return between(INT_MIN, INT_MAX);
        case 1:
            return between(INT_MAX - 40, INT_MAX);
        case 2:
            return between(-3, 3);
        default:
            return between(0, 2 * extent);
        }
    };

    constexpr int Lists = 3000;
    for (int list = 0; list < Lists; ++list) {
        const int width = between(1, 40);
        const int height = between(1, 40);
        std::vector<FrameShape> shapes(static_cast<std::size_t>(between(0, 24)));
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            FrameShape& shape = shapes[i];
            shape = { between(0, 1) == 0 ? ShapeKind::Rectangle : ShapeKind::Ellipse,
                static_cast<Colour>(between(0, 2)), coordinate(width), coordinate(height), size(width), size(height) };
            // Ellipses of one size share their rows' runs, as a frame's dots
            // do: the same size again, elsewhere and clipped otherwise.
            if (i > 0 && between(0, 2) == 0) {
                const FrameShape& earlier = shapes.at(static_cast<std::size_t>(between(0, static_cast<int>(i) - 1)));
                shape.width = earlier.width;
                shape.height = earlier.height;
            }
        }
        // Without padding, runs can join across the end of a row.
        const int padding = between(0, 1) * 3;
        const std::string difference = CompareWithReference(shapes, width, height, padding);
        ASSERT_EQ(difference, "") << "list " << list << " on " << width << " x " << height;
    }
}

// Large ellipses, each placed so that the end of one of its rows' runs lies
// in the middle of a small image: where the products come closest to 2^124.
TEST(PaintShapes, RunEndsOfLargeEllipsesMatchTheReference)
{
    std::mt19937 random(7); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same ellipses every run
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int Side = 16;
    constexpr int Ellipses = 400;
    for (int i = 0; i < Ellipses; ++i) {
        const int w = between(1 << 16, INT_MAX);
        const int h = between(1 << 16, INT_MAX);
        const int row = between(0, 3) == 0 ? between(0, 3) : between(0, h - 1);
        // The run is one block around the centre column; find its last
        // column by bisection on the rule itself.
        const FrameShape atOrigin = Ellipse(0, 0, w, h);
        std::int64_t covered = (std::int64_t{ w } - 1) / 2;
        if (!Reference::Covers(atOrigin, covered, row)) {
            continue;
        }
        std::int64_t uncovered = w;
        while (uncovered - covered > 1) {
            const std::int64_t middle = covered + ((uncovered - covered) / 2);
            (Reference::Covers(atOrigin, middle, row) ? covered : uncovered) = middle;
        }
        const std::array shapes{ Ellipse(static_cast<int>((Side / 2) - covered), (Side / 2) - row, w, h) };
        ASSERT_EQ(CompareWithReference(shapes, Side, Side), "") << w << " x " << h << ", row " << row;
    }
}

TEST(PixelColours, LayoutsOfTheFrameColours)
{
    // Orange #FFA500: 0xFFFFA500 as a native word; bytes FF A5 00 FF in memory
    // read back as a little-endian word for a browser's image data.
    EXPECT_EQ(XrgbColours(), (PixelColours{ 0xFFFFFFFFU, 0xFF0000FFU, 0xFFFFA500U }));
    EXPECT_EQ(RgbaBytesColours(), (PixelColours{ 0xFFFFFFFFU, 0xFFFF0000U, 0xFF00A5FFU }));
}

} // namespace
} // namespace Velmora
