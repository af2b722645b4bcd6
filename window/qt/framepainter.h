#pragma once

#include "motion/frame.h"
#include "window/design/colours.h"

#include <QColor>

class QImage;

namespace Velmora {

inline QColor ToQColor(Rgb rgb) { return { rgb.red, rgb.green, rgb.blue }; }
inline QColor ToQColor(Colour colour) { return ToQColor(ToRgb(colour)); }

// Paints the shapes onto the image in list order: solid fills, no outline,
// no anti-aliasing. Coordinates are the image's own pixels.
void PaintFrame(QImage& image, const Frame& shapes);

} // namespace Velmora
