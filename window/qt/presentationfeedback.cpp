#include "window/qt/presentationfeedback.h"

#include "presentation-time-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace Velmora {

// The protocol names both the feedback object and the request that makes one
// wp_presentation_feedback: the object's type is spelt with `struct`.

void WaylandObjectDeleter::operator()(wl_event_queue* queue) const { wl_event_queue_destroy(queue); }

void WaylandObjectDeleter::operator()(wp_presentation* presentation) const { wp_presentation_destroy(presentation); }

void WaylandObjectDeleter::operator()(struct wp_presentation_feedback* feedback) const
{
    wp_presentation_feedback_destroy(feedback);
}

namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t /*version*/)
{
    if (std::strcmp(interface, wp_presentation_interface.name) == 0) {
        static_cast<WaylandOwned<wp_presentation>*>(data)->reset(
            static_cast<wp_presentation*>(wl_registry_bind(registry, name, &wp_presentation_interface, 1)));
    }
}

void OnGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) { }

constexpr wl_registry_listener RegistryListener{ OnGlobal, OnGlobalRemoved };

void OnSyncOutput(void* /*data*/, struct wp_presentation_feedback* /*feedback*/, wl_output* /*output*/) { }

void OnPresented(void* data, struct wp_presentation_feedback* feedback, std::uint32_t /*secondsHigh*/,
    std::uint32_t /*secondsLow*/, std::uint32_t /*nanoseconds*/, std::uint32_t /*refreshNs*/, std::uint32_t refreshHigh,
    std::uint32_t refreshLow, std::uint32_t /*flags*/)
{
    static_cast<PresentationFeedback*>(data)->Presented(feedback, (std::uint64_t{ refreshHigh } << 32U) | refreshLow);
}

void OnDiscarded(void* data, struct wp_presentation_feedback* feedback)
{
    static_cast<PresentationFeedback*>(data)->Discarded(feedback);
}

constexpr wp_presentation_feedback_listener FeedbackListener{ OnSyncOutput, OnPresented, OnDiscarded };

} // namespace

PresentationFeedback::PresentationFeedback(wl_display& display)
    : display_(display)
    , queue_(wl_display_create_queue(&display))
{
    if (queue_ == nullptr) {
        return;
    }
    auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(&display));
    if (onQueue == nullptr) {
        return;
    }
    // libwayland's proxies are all wl_proxy underneath.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), queue_.get());
    wl_registry* registry = wl_display_get_registry(onQueue);
    wl_proxy_wrapper_destroy(onQueue);
    if (registry == nullptr) {
        return;
    }
    wl_registry_add_listener(registry, &RegistryListener, &presentation_);
    wl_display_roundtrip_queue(&display, queue_.get());
    wl_registry_destroy(registry);
}

PresentationFeedback::~PresentationFeedback()
{
    // Feedback still on its way is dropped: once destroyed, libwayland
    // discards whatever the compositor sends for it, so none of it is put on
    // the queue after the queue is gone.
    outstanding_.clear();
    presentation_.reset();
    queue_.reset();
}

void PresentationFeedback::RequestFor(wl_surface& surface)
{
    if (presentation_ == nullptr) {
        return;
    }
    // Made on the presentation's queue.
    WaylandOwned<struct wp_presentation_feedback> feedback(wp_presentation_feedback(presentation_.get(), &surface));
    if (feedback == nullptr) {
        return;
    }
    wp_presentation_feedback_add_listener(feedback.get(), &FeedbackListener, this);
    outstanding_.push_back(std::move(feedback));
}

void PresentationFeedback::Read()
{
    if (queue_ != nullptr) {
        wl_display_dispatch_queue_pending(&display_, queue_.get());
    }
}

void PresentationFeedback::Presented(struct wp_presentation_feedback* feedback, std::uint64_t refresh)
{
    counts_.missedRefreshes += missed_.Shown(refresh);
    ++counts_.shown;
    Finish(feedback);
}

void PresentationFeedback::Discarded(struct wp_presentation_feedback* feedback)
{
    ++counts_.discarded;
    Finish(feedback);
}

void PresentationFeedback::Finish(struct wp_presentation_feedback* feedback)
{
    // Each feedback object sends one of its final events and nothing more.
    std::erase_if(outstanding_, [feedback](const WaylandOwned<struct wp_presentation_feedback>& owned) {
        return owned.get() == feedback;
    });
}

} // namespace Velmora
