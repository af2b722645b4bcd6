#include "window/qt/waylandpresenter.h"

#include "window/qt/presentationfeedback.h"

#include <QGuiApplication>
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

WaylandPresenter::WaylandPresenter(QImage image, TopWindow& window)
    : image_(std::move(image))
    , window_(window)
{
    if (wl_display* display = QtConnection()) {
        feedback_ = std::make_unique<PresentationFeedback>(*display);
    }
    connect(&window_, &TopWindow::UpdateRequested, this, [this] {
        if (updateRequested_) {
            updateRequested_ = false;
            emit DisplayFrame(++frames_);
        }
    });
    connect(&window_, &TopWindow::Exposed, this, &WaylandPresenter::AtExposure);
    exposed_.setSingleShot(true);
    exposed_.setInterval(0);
    connect(&exposed_, &QTimer::timeout, this, [this] {
        if (updateRequested_ && window_.IsShown()) {
            updateRequested_ = false;
            emit DisplayFrame(++frames_);
        }
    });
}

WaylandPresenter::~WaylandPresenter() = default;

bool WaylandPresenter::Present(QPoint /*at*/, const PixelRegion& /*changed*/)
{
    QWindow* window = window_.Handle();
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
    if (window_.Handle() == nullptr) {
        return;
    }
    // The compositor answers at its next frame after the one that shows
    // what the window last presented.
    updateRequested_ = true;
    hiddenWhileRequested_ = false;
    window_.RequestUpdate();
}

void WaylandPresenter::AtExposure()
{
    if (!updateRequested_) {
        return;
    }
    // When a frame callback is late (the compositor stalled, or stopped
    // drawing the window while it is hidden), Qt takes the window for
    // unexposed; when the callback comes, Qt exposes the window again and
    // drops the update request it held. That exposure is the display frame
    // asked for: nothing of the window's is on its way to the compositor.
    const QWindow* window = window_.Handle();
    if (window == nullptr || !window->isExposed()) {
        hiddenWhileRequested_ = true;
        return;
    }
    if (!hiddenWhileRequested_) {
        return;
    }
    hiddenWhileRequested_ = false;
    // Once the window has taken the exposure: the frame then repaints it.
    exposed_.start();
}

} // namespace Velmora
