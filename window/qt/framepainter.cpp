#include "window/qt/framepainter.h"

#include <QImage>
#include <QPainter>

namespace Velmora {

QColor ToQColor(Colour colour)
{
    switch (colour) {
    case Colour::White:
        return { 0xFF, 0xFF, 0xFF };
    case Colour::Blue:
        return { 0x00, 0x00, 0xFF };
    case Colour::Orange:
        return { 0xFF, 0xA5, 0x00 };
    }
    return {};
}

void PaintFrame(QImage& image, const Frame& shapes)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);

    const QRect bounds(0, 0, image.width(), image.height());
    for (const FrameShape& shape : shapes) {
        const QRect rect(shape.x, shape.y, shape.width, shape.height);
        // Empty shapes and shapes wholly off the image leave no pixel;
        // skipping them also keeps far-off coordinates out of the rasterizer.
        if (rect.isEmpty() || !rect.intersects(bounds)) {
            continue;
        }
        painter.setBrush(ToQColor(shape.colour));
        if (shape.kind == ShapeKind::Rectangle) {
            painter.drawRect(rect);
        } else {
            painter.drawEllipse(rect);
        }
    }
}

} // namespace Velmora
