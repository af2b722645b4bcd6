#pragma once

#include "window/qt/presenter.h"
#include "window/qt/topwindow.h"

#include <QTimer>

#include <memory>

namespace Velmora {

class PresentationFeedback;

// Presents through Qt's repaint on a Wayland compositor, whose frame
// callbacks (the window's update requests) are the display frames. Where the
// compositor offers presentation feedback, each frame asks for it, and the
// counts follow what the compositor reports.
class WaylandPresenter : public Presenter {
    Q_OBJECT

public:
    WaylandPresenter(QImage image, TopWindow& window);
    WaylandPresenter(const WaylandPresenter&) = delete;
    WaylandPresenter& operator=(const WaylandPresenter&) = delete;
    WaylandPresenter(WaylandPresenter&&) = delete;
    WaylandPresenter& operator=(WaylandPresenter&&) = delete;
    ~WaylandPresenter() override;

    [[nodiscard]] const QImage& Image() const override { return image_; }
    [[nodiscard]] QImage& WaitForWritableImage() override { return image_; }
    [[nodiscard]] PixelRegion ChangesToHold(const Frame& frame) override
    {
        return held_.Update(frame, image_.width(), image_.height());
    }
    void ForgetWritable() override { held_.Forget(); }
    bool Present(QPoint at, const PixelRegion& changed) override;
    void RequestDisplayFrame() override;
    [[nodiscard]] DisplayCounts Counts() const override;

private:
    void AtExposure();

    QImage image_;
    HeldFrame held_;
    TopWindow& window_;
    bool updateRequested_ = false;
    // The window went unexposed while a display frame was asked for.
    bool hiddenWhileRequested_ = false;
    // Answers the request once the window is exposed again.
    QTimer exposed_;
    std::int64_t frames_ = 0;

    // Null where Qt gives no connection to the compositor.
    std::unique_ptr<PresentationFeedback> feedback_;
};

} // namespace Velmora
