#include "window/qt/framememory.h"

#include "window/qt/pixelformat.h"

#include <limits>

namespace Velmora {

QImage FrameMemory::NewImage(QSize size)
{
    if (size.isEmpty()) {
        return {};
    }
    const qsizetype bytesPerLine = static_cast<qsizetype>(size.width()) * BytesPerPixel;
    if (bytesPerLine > std::numeric_limits<qsizetype>::max() / size.height()) {
        return {};
    }
    const auto bytes = static_cast<std::size_t>(bytesPerLine * size.height());

    // The block goes back to the kept one when the image is released, unless
    // the memory has gone meanwhile.
    struct Lent {
        std::weak_ptr<Kept> home;
        std::optional<PagedMemory> block;
    };
    auto lent = std::make_unique<Lent>(Lent{ kept_, {} });
    if (kept_->block && kept_->block->Size() == bytes) {
        lent->block = std::move(kept_->block);
    } else {
        kept_->block.reset();
        lent->block = PagedMemory::Take(bytes);
        if (!lent->block) {
            return {};
        }
    }
    uchar* pixels = lent->block->Data();
    return { pixels, size.width(), size.height(), bytesPerLine, PixelFormat,
        [](void* info) {
            const std::unique_ptr<Lent> returned(static_cast<Lent*>(info));
            if (const std::shared_ptr<Kept> home = returned->home.lock()) {
                home->block = std::move(returned->block);
            }
        },
        lent.release() };
}

} // namespace Velmora
