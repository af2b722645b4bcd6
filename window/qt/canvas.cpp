#include "window/qt/canvas.h"

#include "window/qt/devicegeometry.h"

#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace Velmora {

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted by paintEvent: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::SetImage(QImage image)
{
    image_ = std::move(image);
    update();
}

QRect Canvas::DeviceGeometry() const { return device_.value_or(DeviceRect(*this)); }

void Canvas::SetDeviceGeometry(const QRect& device)
{
    device_ = device;
    setGeometry(LogicalCover(device, devicePixelRatioF()));
    // Where no logical position lands on the first device row or column,
    // the canvas starts on a sliver of what lies under it, which must keep
    // showing through.
    setAttribute(Qt::WA_OpaquePaintEvent, DeviceRect(*this).topLeft() == device.topLeft());
    update();
}

void Canvas::RequestRepaint() { repaint(); }

void Canvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // Paint in device pixels, from the device rectangle's top-left: the
    // image then lands one image pixel on one screen pixel, at any scale.
    // The painter is clipped to the region being repainted.
    const QRect device = DeviceGeometry();
    const QTransform toDevice = painter.deviceTransform();
    const QPointF shift = QPointF(device.topLeft()) - QPointF(pos()) * devicePixelRatioF();
    const QPoint at = (toDevice.map(QPointF(0, 0)) + shift).toPoint();
    painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * toDevice.inverted());
    const QRect area(QPoint(0, 0), device.size());
    const QRect imageRect = image_.rect().intersected(area);
    if (!imageRect.isEmpty()) {
        painter.drawImage(QPoint(0, 0), image_, imageRect);
    }
    // Where there is no image, the window's background shows.
    for (const QRect& rect : QRegion(area).subtracted(QRegion(imageRect))) {
        painter.fillRect(rect, palette().window());
    }
}

} // namespace Velmora
