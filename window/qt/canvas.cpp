#include "window/qt/canvas.h"

#include "window/qt/devicegeometry.h"

#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace Velmora {

Canvas::Canvas(QWidget* parent)
    : Canvas(parent, ChoosePresentingWay())
{
}

Canvas::Canvas(QWidget* parent, std::unique_ptr<PresentingWay> way)
    : QWidget(parent)
    , way_(std::move(way))
    , top_(*this, *way_)
{
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted by paintEvent: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window's backing store does not hold the frames presented past
    // it: when the window system asks for the window's pixels again, the
    // canvas repaints into it before Qt hands them over.
    connect(&top_, &TopWindow::Exposed, this, [this] {
        if (presentedPastBackingStore_) {
            update();
        }
    });
}

Canvas::~Canvas() = default;

const QImage& Canvas::Image() const { return presenter_ ? presenter_->Image() : none_; }

QImage& Canvas::WaitForWritableImage() { return presenter_ ? presenter_->WaitForWritableImage() : none_; }

PixelRegion Canvas::ChangesToHold(const Frame& frame)
{
    return presenter_ ? presenter_->ChangesToHold(frame) : PixelRegion();
}

void Canvas::ForgetWritable()
{
    if (presenter_) {
        presenter_->ForgetWritable();
    }
}

bool Canvas::NewImage(QSize size)
{
    // The previous presenter may hand its memory over, and end.
    std::unique_ptr<Presenter> presenter = way_->Create(*this, top_, size, presenter_);
    if (presenter == nullptr) {
        return false;
    }
    presenter_ = std::move(presenter);
    update();
    return true;
}

DisplayCounts Canvas::Counts() const { return presenter_ ? presenter_->Counts() : DisplayCounts{}; }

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
    ForgetWritable();
    const QSize size = Image().size();
    if (size.isEmpty()) {
        // No image: the window's background shows, which Qt paints.
        repaint();
        return;
    }
    RequestRepaint(PixelRegion::Whole(size.width(), size.height()));
}

void Canvas::RequestRepaint(const PixelRegion& changed)
{
    if (presenter_ && PresenterShowsAll() && presenter_->Present(DeviceGeometry().topLeft(), changed)) {
        presentedPastBackingStore_ = true;
        top_.Watch();
        return;
    }
    // Qt maps the logical region back to device pixels with rounding of its
    // own: a logical pixel more on each side keeps every changed pixel in
    // it, and the pixels around them are repainted from the same image.
    const double scale = devicePixelRatioF();
    const QPoint origin = DeviceGeometry().topLeft();
    QRegion logical;
    for (const PixelRect& rect : changed.Rects()) {
        const QRect device(origin + QPoint(rect.x, rect.y), QSize(rect.width, rect.height));
        logical += LogicalCover(device, scale).adjusted(-1, -1, 1, 1).translated(-pos());
    }
    if (!logical.isEmpty()) {
        repaint(logical);
    }
}

bool Canvas::PresenterShowsAll() const
{
    if (!isVisible() || CoveredBySibling()) {
        return false;
    }
    // Where the image does not fill the canvas, the window's background
    // shows: that is Qt's to paint.
    const QRect device = DeviceGeometry();
    return QRect(device.topLeft(), Image().size()).contains(device);
}

bool Canvas::CoveredBySibling() const
{
    const QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return false;
    }
    // Siblings created later are stacked above.
    const QObjectList& siblings = parent->children();
    const auto self = siblings.indexOf(this);
    for (auto i = self + 1; i < siblings.size(); ++i) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings.at(i));
        if (sibling != nullptr && !sibling->isWindow() && sibling->isVisible()
            && sibling->geometry().intersects(geometry())) {
            return true;
        }
    }
    return false;
}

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
    const QImage& image = Image();
    const QRect imageRect = image.rect().intersected(area);
    if (!imageRect.isEmpty()) {
        painter.drawImage(QPoint(0, 0), image, imageRect);
    }
    // Where there is no image, the window's background shows.
    for (const QRect& rect : QRegion(area).subtracted(QRegion(imageRect))) {
        painter.fillRect(rect, palette().window());
    }
}

} // namespace Velmora
