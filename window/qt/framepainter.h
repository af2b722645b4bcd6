#pragma once

#include "motion/frame.h"
#include "window/design/colours.h"
#include "window/design/pixelregion.h"

#include <QColor>

#include <span>

class QImage;

namespace Velmora {

inline QColor ToQColor(Rgb rgb) { return { rgb.red, rgb.green, rgb.blue }; }
inline QColor ToQColor(Colour colour) { return ToQColor(ToRgb(colour)); }

// Paints the shapes onto the image's pixels in list order with the shared
// pixel painter. The image is RGB32 (an image in another format is converted
// to it first), whose pixels are the native words 0xffRRGGBB that
// XrgbColours gives. Coordinates are the image's own pixels.
void PaintFrame(QImage& image, std::span<const FrameShape> shapes);
// The same, on the pixels of the region alone.
void PaintFrame(QImage& image, std::span<const FrameShape> shapes, const PixelRegion& region);

} // namespace Velmora
