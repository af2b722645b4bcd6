#pragma once

#include "motion/frame.h"

#include <QColor>

class QImage;

namespace Velmora {

QColor ToQColor(Colour colour);

// Paints the shapes onto the image in list order: solid fills, no outline,
// no anti-aliasing. Coordinates are the image's own pixels.
void PaintFrame(QImage& image, const Frame& shapes);

} // namespace Velmora
