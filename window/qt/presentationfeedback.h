#pragma once

#include "window/qt/missedrefreshes.h"
#include "window/qt/presenter.h"

#include <memory>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_surface;
struct wp_presentation;
struct wp_presentation_feedback;

namespace Velmora {

// Destroys each protocol object the way its interface says.
struct WaylandObjectDeleter {
    void operator()(wl_event_queue* queue) const;
    void operator()(wp_presentation* presentation) const;
    void operator()(wp_presentation_feedback* feedback) const;
};

template <typename Object>
using WaylandOwned = std::unique_ptr<Object, WaylandObjectDeleter>;

// What a Wayland compositor reports about each frame a surface commits
// (wp_presentation): shown, with the refresh it was shown at, or discarded.
//
// Its protocol objects live on an event queue of its own, which only Read
// dispatches; the connection's other events stay with Qt. Everything it asks
// the compositor for is held until destroyed here, so nothing the compositor
// sends later can reach it once it is gone.
class PresentationFeedback {
public:
    // Binds the compositor's wp_presentation on this connection; without
    // one, IsAvailable() is false.
    explicit PresentationFeedback(wl_display& display);
    PresentationFeedback(const PresentationFeedback&) = delete;
    PresentationFeedback& operator=(const PresentationFeedback&) = delete;
    PresentationFeedback(PresentationFeedback&&) = delete;
    PresentationFeedback& operator=(PresentationFeedback&&) = delete;
    ~PresentationFeedback();

    [[nodiscard]] bool IsAvailable() const { return presentation_ != nullptr; }

    // Asks for the feedback on the surface's next commit.
    void RequestFor(wl_surface& surface);
    // Takes in the feedback that has arrived.
    void Read();
    [[nodiscard]] const DisplayCounts& Counts() const { return counts_; }
    // Feedback asked for and not yet received.
    [[nodiscard]] std::size_t Outstanding() const { return outstanding_.size(); }

    // What the compositor said about one frame's feedback, which then ends.
    void Presented(wp_presentation_feedback* feedback, std::uint64_t refresh);
    void Discarded(wp_presentation_feedback* feedback);

private:
    void Finish(wp_presentation_feedback* feedback);

    wl_display& display_;
    // Destroyed in the reverse order: the feedback, made by the
    // presentation, before it, and both before the queue they are on.
    WaylandOwned<wl_event_queue> queue_;
    WaylandOwned<wp_presentation> presentation_;
    std::vector<WaylandOwned<wp_presentation_feedback>> outstanding_;

    DisplayCounts counts_;
    MissedRefreshes missed_;
};

} // namespace Velmora
