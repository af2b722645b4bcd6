#pragma once

#include "window/qt/pagedmemory.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

namespace Velmora {

// Pixel memory for the frame-sized image each tick creates and releases.
// Fresh memory from the system would fault in new pages for the whole frame
// at every tick. This keeps the block of the last released image for the
// next one of the same size, and takes a new block with its pages in place
// at once (PagedMemory); an image still alive never shares its pixels.
class FrameMemory {
public:
    // A new image of this size in the shell's pixel format, its pixels
    // undefined; null when the size is empty or the memory cannot be had.
    [[nodiscard]] QImage NewImage(QSize size);

private:
    struct Kept {
        std::optional<PagedMemory> block;
    };
    std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
};

} // namespace Velmora
