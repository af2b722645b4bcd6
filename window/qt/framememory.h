#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

namespace Velmora {

// Pixel memory for the frame-sized image each tick creates and releases.
// The C library hands out blocks this large fresh from the system: always
// above 32 MiB (a 5K frame), and below that whenever it has given the top of
// its heap back, so a tick would fault in new pages for much of a frame.
// This keeps the block of the last released image for the next one of the
// same size; an image still alive never shares its pixels.
class FrameMemory {
public:
    // A new image of this size in the shell's pixel format, its pixels
    // undefined; null when the size is empty or the memory cannot be had.
    [[nodiscard]] QImage NewImage(QSize size);

private:
    struct Kept {
        std::vector<uchar> block;
    };
    std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
};

} // namespace Velmora
