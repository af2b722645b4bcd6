#include "window/qt/waylandpresenter.h"

#include "presentation-time-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace Velmora {

// The protocol names both the feedback object and the request that makes one
// wp_presentation_feedback: the object's type is spelt with `struct`.
namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t /*version*/)
{
    if (std::strcmp(interface, wp_presentation_interface.name) == 0) {
        *static_cast<wp_presentation**>(data)
            = static_cast<wp_presentation*>(wl_registry_bind(registry, name, &wp_presentation_interface, 1));
    }
}

void OnGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) { }

constexpr wl_registry_listener RegistryListener{ OnGlobal, OnGlobalRemoved };

void OnSyncOutput(void* /*data*/, struct wp_presentation_feedback* /*feedback*/, wl_output* /*output*/) { }

void OnPresented(void* data, struct wp_presentation_feedback* feedback, std::uint32_t /*secondsHigh*/,
    std::uint32_t /*secondsLow*/, std::uint32_t /*nanoseconds*/, std::uint32_t /*refreshNs*/, std::uint32_t refreshHigh,
    std::uint32_t refreshLow, std::uint32_t /*flags*/)
{
    static_cast<WaylandPresenter*>(data)->Presented((std::uint64_t{ refreshHigh } << 32U) | refreshLow);
    wp_presentation_feedback_destroy(feedback);
}

void OnDiscarded(void* data, struct wp_presentation_feedback* feedback)
{
    static_cast<WaylandPresenter*>(data)->Discarded();
    wp_presentation_feedback_destroy(feedback);
}

constexpr wp_presentation_feedback_listener FeedbackListener{ OnSyncOutput, OnPresented, OnDiscarded };

} // namespace

WaylandPresenter::WaylandPresenter(QImage image, QWidget& canvas)
    : image_(std::move(image))
    , canvas_(canvas)
{
    BindPresentation();
}

WaylandPresenter::~WaylandPresenter()
{
    if (queue_ == nullptr) {
        return;
    }
    // Feedback still on its way is dropped with the queue's last events.
    ReadFeedback();
    if (presentation_ != nullptr) {
        wp_presentation_destroy(presentation_);
    }
    wl_event_queue_destroy(queue_);
}

void WaylandPresenter::BindPresentation()
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    display_ = native != nullptr
        ? static_cast<wl_display*>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
        : nullptr;
    if (display_ == nullptr) {
        return;
    }
    queue_ = wl_display_create_queue(display_);
    auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    // libwayland's proxies are all wl_proxy underneath.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), queue_);
    wl_registry* registry = wl_display_get_registry(onQueue);
    wl_proxy_wrapper_destroy(onQueue);
    wl_registry_add_listener(registry, &RegistryListener, &presentation_);
    wl_display_roundtrip_queue(display_, queue_);
    wl_registry_destroy(registry);
}

bool WaylandPresenter::Present(QPoint /*at*/)
{
    QWindow* window = canvas_.window()->windowHandle();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* surface = presentation_ != nullptr && window != nullptr && native != nullptr
        ? static_cast<wl_surface*>(native->nativeResourceForWindow(QByteArrayLiteral("surface"), window))
        : nullptr;
    if (surface == nullptr) {
        // No feedback to count by: the repaint is as good as shown.
        ++counts_.shown;
        return false;
    }
    // For the commit that Qt's repaint, which follows, makes.
    wp_presentation_feedback_add_listener(wp_presentation_feedback(presentation_, surface), &FeedbackListener, this);
    return false;
}

void WaylandPresenter::Presented(std::uint64_t refresh)
{
    if (lastRefresh_ != 0 && refresh > lastRefresh_ + 1) {
        counts_.missedRefreshes += static_cast<std::int64_t>(refresh - lastRefresh_ - 1);
    }
    lastRefresh_ = refresh;
    ++counts_.shown;
}

void WaylandPresenter::Discarded() { ++counts_.discarded; }

void WaylandPresenter::ReadFeedback() const
{
    if (queue_ != nullptr) {
        wl_display_dispatch_queue_pending(display_, queue_);
    }
}

DisplayCounts WaylandPresenter::Counts() const
{
    ReadFeedback();
    return counts_;
}

void WaylandPresenter::RequestDisplayFrame()
{
    ReadFeedback();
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
