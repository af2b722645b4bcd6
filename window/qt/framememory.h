#pragma once

#include "window/qt/pagedmemory.h"

#include <QImage>
#include <QSize>

#include <future>
#include <memory>
#include <optional>

namespace Velmora {

// Pixel memory for the frame-sized image each tick creates and releases.
// Fresh memory from the system would fault in new pages for the whole frame
// at every tick. This keeps the block of the last released image for the
// next one of the same size, and takes a new block with its pages in place
// at once (PagedMemory); an image still alive never shares its pixels.
//
// A kept block serves an image of its size or a little less: down to just
// over half of it, so that a block made for a larger frame is not held for
// a much smaller one.
class FrameMemory {
public:
    FrameMemory() = default;
    FrameMemory(const FrameMemory&) = delete;
    FrameMemory& operator=(const FrameMemory&) = delete;
    FrameMemory(FrameMemory&&) = delete;
    FrameMemory& operator=(FrameMemory&&) = delete;
    // Waits for a block still being made.
    ~FrameMemory() = default;

    // A new image of this size in the shell's pixel format, its pixels
    // undefined; null when the size is empty or the memory cannot be had.
    // Waits for a block still being made.
    [[nodiscard]] QImage NewImage(QSize size);

    // Begins making, on a thread of its own, a block for images of up to
    // this many pixels, which the next NewImage then keeps. Silent when the
    // memory cannot be had: NewImage then takes its own.
    void Prepare(QSize most);

private:
    struct Kept {
        std::optional<PagedMemory> block;
    };
    std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
    std::future<std::optional<PagedMemory>> ahead_;
};

} // namespace Velmora
