/*
 * Scans captured screen images pixel by pixel for test checks: one reports the first pixel of an
 * area that differs from a colour, the other boxes the note's reddish pixels.
 */
#include "tests/support/area_colour.h"

#include <QColor>

namespace Velmora::Testing {

QString FirstPixelNotOf(const QImage& image, const QRect& area, QRgb colour, const QString& what)
{
    // Alpha is masked off on both sides, so an opaque grab still matches.
    const QRgb wanted = colour & 0xFFFFFFu;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFFu;
            if (pixel != wanted) {
                return QString("pixel %1,%2 of %3 is #%4, not #%5")
                    .arg(x - area.left())
                    .arg(y - area.top())
                    .arg(what)
                    .arg(pixel, 6, 16, QChar('0'))
                    .arg(wanted, 6, 16, QChar('0'));
            }
        }
    }
    return {};
}

QRect NoteTextBox(const QImage& image)
{
    QRect note;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Reddish only: (200,90,110) counts, while orange (255,165,0) fails since 330 ≥ 255.
            if (pixel.green() * 2 < pixel.red() && pixel.blue() * 5 < pixel.red() * 3) {
                // The first hit's union with the empty rectangle is that one pixel.
                note |= QRect(x, y, 1, 1);
            }
        }
    }
    return note;
}

} // namespace Velmora::Testing
