#pragma once

#include "window/qt/presenter.h"

#include <QPointer>
#include <QWindow>

struct wl_display;
struct wl_event_queue;
struct wp_presentation;
struct wp_presentation_feedback;

namespace Velmora {

// Presents through Qt's repaint on a Wayland compositor, whose frame
// callbacks (the window's update requests) are the display frames. Where the
// compositor offers presentation feedback (wp_presentation), each frame asks
// for it, on an event queue of the presenter's own, and the counts follow
// what the compositor reports: shown, with its refresh counter, or
// discarded.
class WaylandPresenter : public Presenter {
    Q_OBJECT

public:
    WaylandPresenter(QImage image, QWidget& canvas);
    WaylandPresenter(const WaylandPresenter&) = delete;
    WaylandPresenter& operator=(const WaylandPresenter&) = delete;
    WaylandPresenter(WaylandPresenter&&) = delete;
    WaylandPresenter& operator=(WaylandPresenter&&) = delete;
    ~WaylandPresenter() override;

    [[nodiscard]] const QImage& Image() const override { return image_; }
    [[nodiscard]] QImage& WaitForWritableImage() override { return image_; }
    bool Present(QPoint at) override;
    void RequestDisplayFrame() override;
    [[nodiscard]] DisplayCounts Counts() const override;

    // What the compositor's feedback for one frame said.
    void Presented(std::uint64_t refresh);
    void Discarded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage image_;
    QWidget& canvas_;
    QPointer<QWindow> watched_;
    bool updateRequested_ = false;
    std::int64_t frames_ = 0;

    void BindPresentation();
    void ReadFeedback() const;
    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wp_presentation* presentation_ = nullptr;
    // The refresh counter of the last frame shown; zero before the first, or
    // where the compositor keeps none.
    std::uint64_t lastRefresh_ = 0;
};

} // namespace Velmora
