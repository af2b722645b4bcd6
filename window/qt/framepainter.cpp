#include "window/qt/framepainter.h"

#include "window/design/shapefilter.h"

#include <QImage>
#include <QPainter>

namespace Velmora {

void PaintFrame(QImage& image, const Frame& shapes)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);

    for (const FrameShape& shape : shapes) {
        if (!LeavesPixels(shape, image.width(), image.height())) {
            continue;
        }
        const QRect rect(shape.x, shape.y, shape.width, shape.height);
        painter.setBrush(ToQColor(shape.colour));
        if (shape.kind == ShapeKind::Rectangle) {
            painter.drawRect(rect);
        } else {
            painter.drawEllipse(rect);
        }
    }
}

} // namespace Velmora
