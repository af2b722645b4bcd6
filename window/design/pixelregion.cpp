/*
 * Works out which pixels of a canvas to repaint between two frames. ShapeBox clips a shape's
 * rectangle to the canvas, using 64-bit edges. ChangedRegion collects the old and new boxes of
 * each shape that differs. HeldFrame::Update keeps the last frame and canvas size, so the next
 * call returns only that region. It returns the whole canvas when the buffer is unknown or the
 * size has changed.
 */
#include "window/design/pixelregion.h"

#include <algorithm>
#include <cstdint>

namespace Velmora {

namespace {

// The edges arrive in 64 bits so that x + width past INT_MAX still clips. For example, left -5 and
// right 10 on width 8 give x 0 and width 8.
PixelRect Clip(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, int width, int height)
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width);
    bottom = std::min<std::int64_t>(bottom, height);
    if (left >= right || top >= bottom) {
        return {};
    }
    return { static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
        static_cast<int>(bottom - top) };
}

// The whole canvas; empty for a canvas with no pixels.
PixelRect Canvas(int width, int height)
{
    return width > 0 && height > 0 ? PixelRect{ 0, 0, width, height } : PixelRect{};
}

// Callers pass only non-empty rectangles, because an empty one's x and y would still widen the
// result.
PixelRect Around(const PixelRect& a, const PixelRect& b)
{
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return { left, top, right - left, bottom - top };
}

} // namespace

PixelRect ShapeBox(const FrameShape& shape, int width, int height)
{
    if (shape.width <= 0 || shape.height <= 0) {
        return {};
    }
    return Clip(shape.x, shape.y, std::int64_t{ shape.x } + shape.width, std::int64_t{ shape.y } + shape.height, width,
        height);
}

PixelRegion PixelRegion::Whole(int width, int height)
{
    PixelRegion whole;
    whole.Add(Canvas(width, height));
    return whole;
}

void PixelRegion::Add(const PixelRect& rect)
{
    // Empty rectangles are never stored, so every stored one counts in Bounds and Area.
    if (!rect.Empty() && count_ < rects_.size()) {
        rects_.at(count_++) = rect;
    }
}

PixelRect PixelRegion::Bounds() const
{
    if (count_ == 0) {
        return {};
    }
    // Seeding with the first rectangle and then looping over all of them is harmless, since
    // Around(a, a) is a.
    PixelRect bounds = rects_.front();
    for (const PixelRect& rect : Rects()) {
        bounds = Around(bounds, rect);
    }
    return bounds;
}

long long PixelRegion::Area() const
{
    // Overlapping pixels are counted once per rectangle, matching what painting rectangle by
    // rectangle touches.
    long long area = 0;
    for (const PixelRect& rect : Rects()) {
        area += rect.Area();
    }
    return area;
}

PixelRegion ChangedRegion(const Frame& from, const Frame& to, int width, int height)
{
    const PixelRect canvas = Canvas(width, height);
    PixelRegion region;
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (from.at(i) == to.at(i)) {
            continue;
        }
        const PixelRect before = ShapeBox(from.at(i), width, height);
        const PixelRect after = ShapeBox(to.at(i), width, height);
        // A box covering the whole canvas makes every pixel change, so the other shapes need not
        // be looked at.
        if (before == canvas || after == canvas) {
            return PixelRegion::Whole(width, height);
        }
        if (before.Empty() || after.Empty()) {
            region.Add(before);
            region.Add(after);
            continue;
        }
        const PixelRect around = Around(before, after);
        // Two 4x4 boxes one pixel apart merge, since 5x4 = 20 <= 32. Boxes ten pixels apart stay
        // separate, since 14x4 = 56 > 32.
        if (around.Area() <= before.Area() + after.Area()) {
            region.Add(around);
        } else {
            region.Add(before);
            region.Add(after);
        }
    }
    return region;
}

PixelRegion HeldFrame::Update(const Frame& next, int width, int height)
{
    // Whole canvas when the buffer is unknown or resized: the old frame says nothing about those
    // pixels.
    const PixelRegion region = known_ && width == width_ && height == height_
        ? ChangedRegion(frame_, next, width, height)
        : PixelRegion::Whole(width, height);
    // The stored state changes only after the region has been computed from the previous frame_.
    frame_ = next;
    width_ = width;
    height_ = height;
    known_ = true;
    return region;
}

} // namespace Velmora
