#pragma once

#include <QImage>

namespace Velmora {

// Every image the Qt shell makes holds 32 bits a pixel: 0xffRRGGBB words in
// the machine's byte order (blue first in memory on a little-endian
// machine), the top byte unused. It is what a 24-bit X visual with red,
// green and blue from the high byte down reads as it is, so the canvas image
// can go to the X server without conversion, and what Qt paints without
// blending.
inline constexpr QImage::Format PixelFormat = QImage::Format_RGB32;
inline constexpr int BytesPerPixel = 4;
inline constexpr int PixelDepth = 24;

} // namespace Velmora
