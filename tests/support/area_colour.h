#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace Velmora::Testing {

// Empty when every pixel of the area of the image is `colour` (alpha aside);
// otherwise which pixel is not, and what it is, for a test's failure message.
// `what` names the area ("the canvas").
QString FirstPixelNotOf(const QImage& image, const QRect& area, QRgb colour, const QString& what);

// The bounding box of the note's red text in the image (drawn anti-aliased,
// against any background the window has), in the image's coordinates;
// empty when there is none. The rings' blue and orange do not count.
QRect NoteTextBox(const QImage& image);

} // namespace Velmora::Testing
