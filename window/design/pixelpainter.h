#pragma once

#include "motion/frame.h"
#include "window/design/colours.h"
#include "window/design/pixelregion.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Velmora {

// The 32-bit value each frame colour is stored as in a pixel buffer, indexed
// by Colour. A shell picks the layout its images use.
using PixelColours = std::array<std::uint32_t, 3>;

// 0xAARRGGBB in a native 32-bit word, alpha opaque: Qt's RGB32 and ARGB32
// images and a 32-bit Windows DIB (blue in the lowest byte in memory).
constexpr PixelColours XrgbColours()
{
    PixelColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb rgb = FrameColours.at(i);
        colours.at(i) = 0xFF000000U | (std::uint32_t{ rgb.red } << 16U) | (std::uint32_t{ rgb.green } << 8U) | rgb.blue;
    }
    return colours;
}

// Red, green, blue, alpha bytes in memory order on a little-endian machine:
// a browser canvas's ImageData.
constexpr PixelColours RgbaBytesColours()
{
    PixelColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb rgb = FrameColours.at(i);
        colours.at(i) = 0xFF000000U | (std::uint32_t{ rgb.blue } << 16U) | (std::uint32_t{ rgb.green } << 8U) | rgb.red;
    }
    return colours;
}

// A width x height image of 32-bit pixels, rows `stride` pixels apart, the
// first row at `pixels`. A negative stride walks a bottom-up image.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// Paints the shapes into the buffer as painting them one after another in
// list order would, clipped to the buffer. Shapes may lie partly or wholly
// outside the buffer and have any int coordinates and sizes; a shape with a
// width or height of 0 or less covers nothing.
//
// Which pixels a shape covers, with pixel (px, py) the unit square whose
// centre is (px + 1/2, py + 1/2):
// - a rectangle covers the pixels with x <= px < x + width and
//   y <= py < y + height;
// - an ellipse covers the pixels whose centre lies inside or on the ellipse
//   inscribed in its rectangle. With dx = 2 (px - x) + 1 - width and
//   dy = 2 (py - y) + 1 - height (twice the centre's offset from the
//   ellipse's centre), that is
//       dx^2 height^2 + dy^2 width^2 <= width^2 height^2,
//   decided in exact integer arithmetic. No centre ever lies on the curve
//   itself: dx has the parity of width - 1 and dy that of height - 1, and
//   comparing both sides modulo 4 or 8 (after halving even sizes while both
//   are even) shows they never meet, so "inside or on" and "inside" give
//   the same pixels. The mask is symmetric left-right and top-bottom,
//   symmetric across the diagonal when width equals height, and never
//   leaves its rectangle.
//
// Each row is written as runs of final colours: a pixel that some shape
// covers is written exactly once, with the colour of the last shape that
// covers it; a pixel that no shape covers keeps its value.
void PaintShapes(std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours);

// The same, on the pixels of `clip` alone: each of them ends as the whole
// paint leaves it, and no other pixel is written.
void PaintShapes(
    std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours, const PixelRect& clip);

// The same, on the pixels of the region alone.
void PaintShapes(std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours,
    const PixelRegion& region);
// The pixels of the region's rectangles on a width x height canvas, each
// rectangle in a block of its own: in `packed`, one rectangle after another
// in the region's order, each row by row with no gap between rows. Each pixel
// of the canvas ends as the whole paint leaves it there. Pixels of a
// rectangle that lie off the canvas, or that no shape covers, are not
// written. Nothing is painted unless `packed` holds region.Area() pixels.
void PaintShapesPacked(std::span<const FrameShape> shapes, int width, int height, const PixelColours& colours,
    const PixelRegion& region, std::span<std::uint32_t> packed);

} // namespace Velmora
