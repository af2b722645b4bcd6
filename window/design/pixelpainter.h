#pragma once

#include "motion/frame.h"
#include "window/design/colours.h"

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
// first row at `pixels`.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// Paints the shapes into the buffer as painting them one after another in
// list order would, clipped to the buffer: every pixel of the buffer is
// written with its final colour. Shapes may lie partly or wholly outside the
// buffer and have any int coordinates and sizes.
void PaintShapes(std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours);

} // namespace Velmora
