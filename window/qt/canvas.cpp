#include "window/qt/canvas.h"

#include <QPainter>

namespace Velmora {

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::SetImage(QImage image)
{
    image_ = std::move(image);
    update();
}

void Canvas::paintEvent(QPaintEvent* /*event*/)
{
    if (image_.isNull()) {
        return;
    }
    // The image holds device pixels: on a high-density screen it is drawn
    // at its logical size, which puts one image pixel on one screen pixel.
    // The painter is clipped to the region being repainted.
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1.0) {
        painter.drawImage(QPoint(0, 0), image_);
    } else {
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image_.size()) / ratio), image_);
    }
}

} // namespace Velmora
