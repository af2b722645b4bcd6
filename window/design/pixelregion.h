#pragma once

#include "motion/frame.h"

#include <array>
#include <cstddef>
#include <span>

namespace Velmora {

// The pixels with x <= px < x + width and y <= py < y + height.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] long long Area() const { return Empty() ? 0 : static_cast<long long>(width) * height; }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The pixels of the shape's rectangle that lie on a width x height canvas:
// every pixel the shape can cover there, ellipse or not.
PixelRect ShapeBox(const FrameShape& shape, int width, int height);

// A set of pixels on a canvas, as rectangles that may overlap. Holds as
// many as two frames' shapes can change, so it never allocates.
class PixelRegion {
public:
    static constexpr std::size_t Capacity = 2 * FrameShapeCount;

    // The whole width x height canvas.
    static PixelRegion Whole(int width, int height);

    // Adds the rectangle's pixels; an empty one adds nothing. Its right and
    // bottom edges fit in an int, as those of a rectangle on a canvas do.
    void Add(const PixelRect& rect);

    [[nodiscard]] std::span<const PixelRect> Rects() const& { return { rects_.data(), count_ }; }
    // The rectangles live in the region: a region about to go has none to
    // lend.
    [[nodiscard]] std::span<const PixelRect> Rects() const&& = delete;
    [[nodiscard]] bool Empty() const { return count_ == 0; }
    // The smallest rectangle holding every pixel of the region.
    [[nodiscard]] PixelRect Bounds() const;
    // The pixels counted once for each rectangle that holds them: what
    // painting the region rectangle by rectangle touches.
    [[nodiscard]] long long Area() const;

private:
    std::array<PixelRect, Capacity> rects_{};
    std::size_t count_ = 0;
};

// The pixels of a width x height canvas that may differ between the frames
// `from` and `to`: for each shape that differs between them, the box it has
// in either. A pixel outside them is covered by the same shapes in both
// frames, so it has the same colour. A shape's old and new boxes go in as
// the one rectangle around both where that holds no more pixels than the
// two, as it does for a dot that moves less than its size.
PixelRegion ChangedRegion(const Frame& from, const Frame& to, int width, int height);

// What a pixel buffer of a canvas holds, so that it is brought up to date
// with the frame to show by painting only what differs. A buffer whose
// pixels are not known (new, or written by someone else) is painted whole.
class HeldFrame {
public:
    // The pixels to paint for the buffer to hold `next` on a width x height
    // canvas; from then on it is taken to hold it.
    PixelRegion Update(const Frame& next, int width, int height);
    // The buffer's pixels are no longer known.
    void Forget() { known_ = false; }

private:
    Frame frame_{};
    int width_ = 0;
    int height_ = 0;
    bool known_ = false;
};

} // namespace Velmora
