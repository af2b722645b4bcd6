/*
 * Wraps the image's pixels as one 32-bit word each and hands them, with the shapes, to the shared
 * PaintShapes; the two-argument form paints the whole image.
 */
#include "window/qt/framepainter.h"

#include "window/design/pixelpainter.h"
#include "window/qt/pixelformat.h"

#include <QImage>

#include <cstdint>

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
        // Converting may reallocate the pixels, so bits() is read only after it.
        image.convertTo(QImage::Format_RGB32);
    }
    // Format_RGB32 keeps each pixel as one aligned 32-bit word.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    auto* const pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    // The row stride is given in pixels, from the scan line's byte length.
    PaintShapes(shapes, { pixels, image.width(), image.height(), image.bytesPerLine() / BytesPerPixel }, XrgbColours(),
        region);
}

} // namespace Velmora
