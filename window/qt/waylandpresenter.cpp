#include "window/qt/waylandpresenter.h"

#include "window/qt/presentationfeedback.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

namespace Velmora {

namespace {

wl_display* QtConnection()
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native != nullptr
        ? static_cast<wl_display*>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
        : nullptr;
}

wl_surface* SurfaceOf(QWindow& window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native != nullptr
        ? static_cast<wl_surface*>(native->nativeResourceForWindow(QByteArrayLiteral("surface"), &window))
        : nullptr;
}

} // namespace

WaylandPresenter::WaylandPresenter(QImage image, QWidget& canvas)
    : image_(std::move(image))
    , canvas_(canvas)
{
    if (wl_display* display = QtConnection()) {
        feedback_ = std::make_unique<PresentationFeedback>(*display);
    }
}

WaylandPresenter::~WaylandPresenter() = default;

bool WaylandPresenter::Present(QPoint /*at*/)
{
    QWindow* window = canvas_.window()->windowHandle();
    wl_surface* surface = feedback_ != nullptr && feedback_->IsAvailable() && window != nullptr
        ? SurfaceOf(*window)
        : nullptr;
    if (surface == nullptr) {
        // No feedback to count by: the repaint is as good as shown.
        ++counts_.shown;
        return false;
    }
    // For the commit that Qt's repaint, which follows, makes.
    feedback_->RequestFor(*surface);
    return false;
}

DisplayCounts WaylandPresenter::Counts() const
{
    if (feedback_ == nullptr || !feedback_->IsAvailable()) {
        return counts_;
    }
    feedback_->Read();
    return feedback_->Counts();
}

void WaylandPresenter::RequestDisplayFrame()
{
    if (feedback_ != nullptr) {
        feedback_->Read();
    }
    QWindow* window = canvas_.window()->windowHandle();
    if (window == nullptr) {
        return;
    }
    if (watched_ != window) {
        if (!watched_.isNull()) {
            watched_->removeEventFilter(this);
        }
        watched_ = window;
        watched_->installEventFilter(this);
    }
    // The compositor answers at its next frame after the one that shows
    // what the window last presented.
    updateRequested_ = true;
    window->requestUpdate();
}

bool WaylandPresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest || watched != watched_ || !updateRequested_) {
        return Presenter::eventFilter(watched, event);
    }
    updateRequested_ = false;
    emit DisplayFrame(++frames_);
    // The request was this presenter's: the window itself has nothing to
    // repaint.
    return true;
}

} // namespace Velmora
