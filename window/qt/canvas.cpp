#include "window/qt/canvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace Velmora {

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted by paintEvent: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    presentTimer_.setSingleShot(true);
    presentTimer_.setTimerType(Qt::PreciseTimer);
    connect(&presentTimer_, &QTimer::timeout, this, &Canvas::Present);
}

void Canvas::SetImage(QImage image)
{
    image_ = std::move(image);
    update();
}

void Canvas::RequestRepaint()
{
    if (presentTimer_.isActive()) {
        return;
    }
    const double hertz = screen() != nullptr ? screen()->refreshRate() : 60.0;
    const auto frameMs = static_cast<qint64>(std::floor(1000.0 / std::max(hertz, 1.0)));
    const qint64 since = sinceLastPresent_.isValid() ? sinceLastPresent_.elapsed() : frameMs;
    if (since >= frameMs) {
        Present();
    } else {
        presentTimer_.start(static_cast<int>(frameMs - since));
    }
}

void Canvas::Present()
{
    sinceLastPresent_.start();
    update();
}

void Canvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The image holds device pixels: on a high-density screen it is drawn
    // at its logical size, which puts one image pixel on one screen pixel.
    // The painter is clipped to the region being repainted.
    const qreal ratio = devicePixelRatioF();
    const QRectF imageRect(QPointF(0, 0), QSizeF(image_.size()) / ratio);
    if (!image_.isNull()) {
        if (ratio == 1.0) {
            painter.drawImage(QPoint(0, 0), image_);
        } else {
            painter.drawImage(imageRect, image_);
        }
    }
    // Where there is no image, the window's background shows.
    const QRegion uncovered = QRegion(event->rect()).subtracted(QRegion(imageRect.toAlignedRect()));
    for (const QRect& rect : uncovered) {
        painter.fillRect(rect, palette().window());
    }
}

} // namespace Velmora
