#pragma once

#include "window/design/pixelpainter.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace Velmora::Reference {

// Whether the shape covers pixel (px, py), by the rule as stated, in the
// 128-bit integers of the machine the tests run on: independent of the
// painter's own arithmetic.
inline bool Covers(const FrameShape& shape, std::int64_t px, std::int64_t py)
{
    if (shape.width <= 0 || shape.height <= 0) {
        return false;
    }
    if (px < shape.x || px >= std::int64_t{ shape.x } + shape.width || py < shape.y
        || py >= std::int64_t{ shape.y } + shape.height) {
        return false;
    }
    if (shape.kind == ShapeKind::Rectangle) {
        return true;
    }
    __extension__ using Wide = __int128;
    const Wide w = shape.width;
    const Wide h = shape.height;
    const Wide dx = (2 * (Wide{ px } - shape.x)) + 1 - w;
    const Wide dy = (2 * (Wide{ py } - shape.y)) + 1 - h;
    return (dx * dx * h * h) + (dy * dy * w * w) <= w * w * h * h;
}

// Paints the list in order, one pixel at a time, visiting only the pixels of
// each shape's rectangle that lie in the buffer.
inline void PaintShapes(std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours)
{
    for (const FrameShape& shape : shapes) {
        const std::int64_t left = std::max<std::int64_t>(shape.x, 0);
        const std::int64_t top = std::max<std::int64_t>(shape.y, 0);
        const std::int64_t right = std::min<std::int64_t>(std::int64_t{ shape.x } + shape.width, buffer.width);
        const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{ shape.y } + shape.height, buffer.height);
        for (std::int64_t py = top; py < bottom; ++py) {
            for (std::int64_t px = left; px < right; ++px) {
                if (Covers(shape, px, py)) {
                    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
                    buffer.pixels[(py * buffer.stride) + px] = colours.at(static_cast<std::size_t>(shape.colour));
                }
            }
        }
    }
}

} // namespace Velmora::Reference
