#include "window/qt/canvas.h"

#include "window/qt/devicegeometry.h"
#include "window/qt/x11sharedimage.h"

#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace Velmora {

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
    , presentsShared_(X11SharedImage::Available())
{
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted by paintEvent: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (presentsShared_) {
        // The X server paints this window from the shared image; the frame
        // does not pass through the window's backing store.
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
}

Canvas::~Canvas() = default;

QImage& Canvas::Image()
{
    if (shared_) {
        shared_->WaitUntilPresented();
    }
    return image_;
}

bool Canvas::NewImage(QSize size)
{
    if (size.isEmpty()) {
        return false;
    }
    if (presentsShared_) {
        if (std::shared_ptr<X11SharedImage> shared = X11SharedImage::Create(size)) {
            image_ = shared->Image();
            shared_ = std::move(shared);
            update();
            return true;
        }
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return false;
    }
    image_ = std::move(image);
    shared_.reset();
    update();
    return true;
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

void Canvas::RequestRepaint()
{
    if (presentsShared_) {
        PresentShared();
    } else {
        repaint();
    }
}

QPaintEngine* Canvas::paintEngine() const { return presentsShared_ ? nullptr : QWidget::paintEngine(); }

void Canvas::PresentShared()
{
    if (!isVisible()) {
        return;
    }
    if (!image_.isNull() && !(shared_ && shared_->Holds(image_))) {
        // The image left the shared memory (a copy of it was changed):
        // bring it back.
        if (std::shared_ptr<X11SharedImage> shared = X11SharedImage::Create(image_.size())) {
            QImage inShared = shared->Image();
            QPainter(&inShared).drawImage(QPoint(0, 0), image_);
            image_ = inShared;
            shared_ = std::move(shared);
        }
    }
    // The X window covers this widget's device pixels; the image goes where
    // the canvas's device rectangle starts in it.
    const QRect window(QPoint(0, 0), DeviceRect(*this).size());
    const QPoint at = DeviceGeometry().topLeft() - DeviceRect(*this).topLeft();
    const auto id = static_cast<std::uint32_t>(winId());
    QRect covered;
    if (shared_ && shared_->Holds(image_)) {
        covered = QRect(at, image_.size()).intersected(window);
        shared_->Present(id, covered);
    }
    // Where there is no image, the window's background shows.
    X11FillRegion(id, QRegion(window).subtracted(covered), palette().window().color().rgb());
}

void Canvas::paintEvent(QPaintEvent* /*event*/)
{
    if (presentsShared_ && redirected(nullptr) == nullptr) {
        PresentShared();
        return;
    }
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
