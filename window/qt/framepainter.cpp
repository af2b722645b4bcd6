#include "window/qt/framepainter.h"

#include "window/design/pixelpainter.h"
#include "window/qt/pixelformat.h"

#include <QImage>

#include <cstdint>
#include <cstring>

namespace Velmora {

void PaintFrame(QImage& image, std::span<const FrameShape> shapes)
{
    PaintFrame(image, shapes, PixelRegion::Whole(image.width(), image.height()));
}

void PaintFrame(QImage& image, std::span<const FrameShape> shapes, const PixelRegion& region)
{
    if (image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
    // Format_RGB32 keeps each pixel as one aligned 32-bit word.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    auto* const pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    PaintShapes(shapes, { pixels, image.width(), image.height(), image.bytesPerLine() / BytesPerPixel }, XrgbColours(),
        region);
}

void CopyPixels(const QImage& from, QImage& to, const PixelRegion& region)
{
    const std::span<const PixelRect> rects = region.Rects();
    if (rects.size() == 1 && rects.front() == PixelRect{ 0, 0, from.width(), from.height() }) {
        // One block: for a frame this large the C library streams it past
        // the caches.
        std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
        return;
    }
    uchar* const target = to.bits();
    const uchar* const source = from.constBits();
    const auto rowBytes = static_cast<std::size_t>(from.bytesPerLine());
    constexpr auto PixelBytes = static_cast<std::size_t>(BytesPerPixel);
    for (const PixelRect& rect : rects) {
        const std::size_t bytes = static_cast<std::size_t>(rect.width) * PixelBytes;
        for (int row = rect.y; row < rect.y + rect.height; ++row) {
            const std::size_t at
                = (static_cast<std::size_t>(row) * rowBytes) + (static_cast<std::size_t>(rect.x) * PixelBytes);
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            std::memcpy(target + at, source + at, bytes);
        }
    }
}

} // namespace Velmora
