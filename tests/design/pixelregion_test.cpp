#include "window/design/pixelpainter.h"
#include "window/design/pixelregion.h"

#include "motion/animation.h"
#include "motion/frame.h"
#include "tests/design/testimage.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using Testing::Difference;
using Image = Testing::TestImage;

constexpr PixelColours Colours = XrgbColours();

Image WholePaint(std::span<const FrameShape> shapes, int width, int height)
{
    Image image(width, height, 0);
    PaintShapes(shapes, image.Buffer(), Colours);
    return image;
}

bool Holds(const PixelRect& rect, int px, int py)
{
    return px >= rect.x && px < rect.x + rect.width && py >= rect.y && py < rect.y + rect.height;
}

// A clipped paint writes the pixels of the clip that lie in the buffer, each
// as the whole paint leaves it, and nothing else: over random shape lists
// (far-off and huge coordinates among them) and frames, and random clips,
// some reaching past the buffer or wholly outside it.
TEST(PaintShapesClipped, EveryPixelAsTheWholePaintLeavesIt)
{
    std::mt19937 random(20261216); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases every run
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto coordinate = [&](int extent) {
        return between(0, 9) == 0 ? between(INT_MIN, INT_MAX) : between(-extent, 2 * extent);
    };
    const auto size = [&](int extent) {
        switch (between(0, 9)) {
        case 0:
            return between(INT_MIN, INT_MAX);
        case 1:
            return between(INT_MAX - 40, INT_MAX);
        default:
            return between(-2, 2 * extent);
        }
    };

    constexpr int Cases = 3000;
    for (int c = 0; c < Cases; ++c) {
        const int width = between(1, 48);
        const int height = between(1, 48);
        std::vector<FrameShape> shapes;
        if (c % 3 == 0) {
            const Frame frame = ComposeFrame(width, height, std::uniform_real_distribution<double>(-4.0, 4.0)(random));
            shapes.assign(frame.begin(), frame.end());
        } else {
            shapes.resize(static_cast<std::size_t>(between(0, 21)));
            for (FrameShape& shape : shapes) {
                shape = { between(0, 1) == 0 ? ShapeKind::Rectangle : ShapeKind::Ellipse,
                    static_cast<Colour>(between(0, 2)), coordinate(width), coordinate(height), size(width),
                    size(height) };
            }
        }
        const PixelRect clip = between(0, 9) == 0
            ? PixelRect{ between(INT_MIN, INT_MAX), between(INT_MIN, INT_MAX), between(INT_MIN, INT_MAX),
                  between(INT_MIN, INT_MAX) }
            : PixelRect{ between(-8, width + 4), between(-8, height + 4), between(-2, width + 8),
                  between(-2, height + 8) };

        const Image whole = WholePaint(shapes, width, height);
        Image clipped(width, height, 0);
        PaintShapes(shapes, clipped.Buffer(), Colours, clip);
        Image expected(width, height, 0);
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                if (std::int64_t{ px } >= clip.x && std::int64_t{ px } < std::int64_t{ clip.x } + clip.width
                    && std::int64_t{ py } >= clip.y && std::int64_t{ py } < std::int64_t{ clip.y } + clip.height) {
                    const auto at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width))
                        + static_cast<std::size_t>(px);
                    expected.pixels.at(at) = whole.pixels.at(at);
                }
            }
        }
        ASSERT_EQ(Difference(clipped, expected), "") << "case " << c << " on " << width << " x " << height
                                                     << ", clip " << clip.x << ", " << clip.y << ", " << clip.width
                                                     << " x " << clip.height;

        // A region of rectangles on the canvas, which may overlap.
        PixelRegion region;
        Image inRegion(width, height, 0);
        Image expectedInRegion(width, height, 0);
        for (int r = between(1, 6); r > 0; --r) {
            const int x = between(0, width - 1);
            const int y = between(0, height - 1);
            const PixelRect rect{ x, y, between(1, width - x), between(1, height - y) };
            region.Add(rect);
            for (int py = rect.y; py < rect.y + rect.height; ++py) {
                for (int px = rect.x; px < rect.x + rect.width; ++px) {
                    const auto at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width))
                        + static_cast<std::size_t>(px);
                    expectedInRegion.pixels.at(at) = whole.pixels.at(at);
                }
            }
        }
        PaintShapes(shapes, inRegion.Buffer(), Colours, region);
        ASSERT_EQ(Difference(inRegion, expectedInRegion), "") << "case " << c << " on " << width << " x " << height
                                                              << ", a region of " << region.Rects().size();

        // The same region with a rectangle that may reach off the canvas,
        // each rectangle painted into a block of its own, which starts as
        // the whole paint's image did: every pixel on the canvas as the
        // whole paint leaves it, every other one and the pixels after the
        // blocks untouched.
        region.Add({ between(-6, width), between(-6, height), between(1, width + 6), between(1, height + 6) });
        std::vector<std::uint32_t> packed(static_cast<std::size_t>(region.Area()) + 8, Testing::Untouched);
        PaintShapesPacked(shapes, width, height, Colours, region, packed);
        std::size_t at = 0;
        for (const PixelRect& rect : region.Rects()) {
            for (int py = rect.y; py < rect.y + rect.height; ++py) {
                for (int px = rect.x; px < rect.x + rect.width; ++px, ++at) {
                    const bool onCanvas = px >= 0 && px < width && py >= 0 && py < height;
                    const std::uint32_t want = onCanvas
                        ? whole.pixels.at((static_cast<std::size_t>(py) * static_cast<std::size_t>(width))
                            + static_cast<std::size_t>(px))
                        : Testing::Untouched;
                    ASSERT_EQ(packed.at(at), want) << "case " << c << " on " << width << " x " << height
                                                   << ", pixel " << px << ", " << py << " of the rectangle at "
                                                   << rect.x << ", " << rect.y << ", " << rect.width << " x "
                                                   << rect.height;
                }
            }
        }
        for (; at < packed.size(); ++at) {
            ASSERT_EQ(packed.at(at), Testing::Untouched) << "case " << c << ": written after the blocks";
        }
    }
}

// Buffers used in turn, each brought up to date from the frame it last held
// by painting only the changed region, hold exactly the whole paint of every
// frame: a region that misses a dot's old box leaves a ghost dot there.
TEST(HeldFrame, BuffersUsedInTurnHoldEveryFrameExactly)
{
    constexpr double Huge = std::numeric_limits<double>::max();
    const std::array steps{ 0.0, 0.01, 0.125, 0.37, -0.9, 1e-9, 1.0, 1e6, Huge };
    const std::array<std::array<int, 2>, 6> sizes{ { { 1, 1 }, { 7, 3 }, { 3, 40 }, { 64, 48 }, { 200, 120 },
        { 333, 97 } } };
    for (const double step : steps) {
        for (const auto& [width, height] : sizes) {
            for (const std::size_t buffers : { std::size_t{ 1 }, std::size_t{ 2 }, std::size_t{ 3 } }) {
                std::vector<Image> images(buffers, Image(width, height, 0));
                std::vector<HeldFrame> held(buffers);
                double phase = 0.0;
                constexpr int Ticks = 40;
                for (int tick = 0; tick < Ticks; ++tick) {
                    const Frame frame = ComposeFrame(width, height, phase);
                    Image& image = images.at(static_cast<std::size_t>(tick) % buffers);
                    const PixelRegion region = held.at(static_cast<std::size_t>(tick) % buffers).Update(frame, width, height);
                    PaintShapes(frame, image.Buffer(), Colours, region);
                    ASSERT_EQ(Difference(image, WholePaint(frame, width, height)), "")
                        << "step " << step << " on " << width << " x " << height << ", " << buffers
                        << " buffers, tick " << tick;
                    phase = AdvancePhase(phase, step);
                }
            }
        }
    }
}

// A buffer whose pixels someone else wrote, or one of another size, is
// painted whole.
TEST(HeldFrame, ForgottenOrResizedBuffersArePaintedWhole)
{
    HeldFrame held;
    const Frame first = ComposeFrame(120, 80, 0.0);
    const PixelRegion whole = held.Update(first, 120, 80);
    EXPECT_EQ(whole.Rects().size(), 1U);
    const Frame next = ComposeFrame(120, 80, 0.01);
    EXPECT_LT(held.Update(next, 120, 80).Area(), 120 * 80);

    struct Case {
        const char* what;
        int width;
        int height;
        bool forget;
    };
    for (const Case& c : { Case{ "forgotten", 120, 80, true }, Case{ "wider", 121, 80, false },
             Case{ "taller", 120, 81, false } }) {
        HeldFrame buffer;
        buffer.Update(first, 120, 80);
        if (c.forget) {
            buffer.Forget();
        }
        const PixelRegion region = buffer.Update(ComposeFrame(c.width, c.height, 0.0), c.width, c.height);
        EXPECT_EQ(region.Bounds(), (PixelRect{ 0, 0, c.width, c.height })) << c.what;
    }
}

// Between two ticks the discs stay: a tick repaints the dots' boxes, not the
// discs' middles, and nothing at all when the frame is the same.
TEST(ChangedRegion, LeavesWhatStaysAlone)
{
    constexpr int Width = 1920;
    constexpr int Height = 1080;
    const Frame before = ComposeFrame(Width, Height, 0.5);
    const Frame after = ComposeFrame(Width, Height, AdvancePhase(0.5, 0.01));
    const PixelRegion region = ChangedRegion(before, after, Width, Height);
    ASSERT_FALSE(region.Empty());
    for (const std::size_t disc : { std::size_t{ 1 }, std::size_t{ 2 } }) {
        const FrameShape& shape = after.at(disc);
        const int cx = shape.x + (shape.width / 2);
        const int cy = shape.y + (shape.height / 2);
        for (const PixelRect& rect : region.Rects()) {
            EXPECT_FALSE(Holds(rect, cx, cy)) << "disc " << disc;
        }
    }
    EXPECT_TRUE(ChangedRegion(after, after, Width, Height).Empty());
    EXPECT_TRUE(ChangedRegion(after, ComposeFrame(Width, Height, AdvancePhase(0.5, 0.01)), Width, Height).Empty());
}

} // namespace
} // namespace Velmora
