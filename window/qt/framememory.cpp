/*
 * Hands out QImages whose pixels live in reusable page-backed blocks. Prepare may start taking a
 * block on a thread of its own; NewImage collects it, uses the kept block when that serves the
 * size, and lends the block to the image. The image's cleanup gives the block back to the shared
 * Kept, or frees it once the FrameMemory is gone.
 */
#include "window/qt/framememory.h"

#include "window/qt/pixelformat.h"

#include <limits>
#include <system_error>

namespace Velmora {

namespace {

// The bytes of an image of this size; nothing when they cannot be counted.
std::optional<std::size_t> ImageBytes(QSize size)
{
    if (size.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype bytesPerLine = static_cast<qsizetype>(size.width()) * BytesPerPixel;
    // Checked before multiplying, so the byte count cannot overflow qsizetype.
    if (bytesPerLine > std::numeric_limits<qsizetype>::max() / size.height()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(bytesPerLine * size.height());
}

// A block of 100 bytes serves 51 to 100 bytes, but not 50 or fewer.
bool Serves(const PagedMemory& block, std::size_t bytes) { return block.Size() >= bytes && block.Size() / 2 < bytes; }

} // namespace

void FrameMemory::Prepare(QSize most)
{
    const std::optional<std::size_t> bytes = ImageBytes(most);
    // Nothing to start while a block is already being made or the kept block is large enough.
    if (!bytes || ahead_.valid() || (kept_->block && kept_->block->Size() >= *bytes)) {
        return;
    }
    try {
        ahead_ = std::async(std::launch::async, [bytes = *bytes] { return PagedMemory::Take(bytes); });
    } catch (const std::system_error&) {
        // No thread to be had: NewImage takes its memory itself.
    }
}

QImage FrameMemory::NewImage(QSize size)
{
    const std::optional<std::size_t> imageBytes = ImageBytes(size);
    if (!imageBytes) {
        return {};
    }
    const std::size_t bytes = *imageBytes;
    const qsizetype bytesPerLine = static_cast<qsizetype>(size.width()) * BytesPerPixel;
    if (ahead_.valid()) {
        // get() waits for the thread; a block that does not serve this size is dropped here.
        if (std::optional<PagedMemory> ahead = ahead_.get(); ahead && Serves(*ahead, bytes)) {
            kept_->block = std::move(ahead);
        }
    }

    // The block goes back to the kept one when the image is released, unless
    // the memory has gone meanwhile.
    struct Lent {
        std::weak_ptr<Kept> home;
        std::optional<PagedMemory> block;
    };
    auto lent = std::make_unique<Lent>(Lent{ kept_, {} });
    if (kept_->block && Serves(*kept_->block, bytes)) {
        lent->block = std::move(kept_->block);
    } else {
        // The unfit kept block is released before a new one is taken.
        kept_->block.reset();
        lent->block = PagedMemory::Take(bytes);
        if (!lent->block) {
            return {};
        }
    }
    uchar* pixels = lent->block->Data();
    return { pixels, size.width(), size.height(), bytesPerLine, PixelFormat,
        [](void* info) {
            // The cleanup owns the Lent; once the FrameMemory is destroyed the lock fails and the
            // block is freed with it.
            const std::unique_ptr<Lent> returned(static_cast<Lent*>(info));
            if (const std::shared_ptr<Kept> home = returned->home.lock()) {
                home->block = std::move(returned->block);
            }
        },
        lent.release() };
}

} // namespace Velmora
