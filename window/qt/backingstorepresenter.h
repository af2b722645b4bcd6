#pragma once

#include "window/qt/presenter.h"

#include <QTimer>

namespace Velmora {

// Presents through Qt's own repaint into the window's backing store, where
// no way of the window system's own is at hand. The display frames are
// counted by the clock at the screen's refresh period.
class BackingStorePresenter : public Presenter {
    Q_OBJECT

public:
    BackingStorePresenter(QImage image, QWidget& canvas);

    [[nodiscard]] const QImage& Image() const override { return image_; }
    [[nodiscard]] QImage& WaitForWritableImage() override { return image_; }
    [[nodiscard]] PixelRegion ChangesToHold(const Frame& frame) override
    {
        return held_.Update(frame, image_.width(), image_.height());
    }
    void ForgetWritable() override { held_.Forget(); }
    bool Present(QPoint at, const PixelRegion& changed) override;
    void RequestDisplayFrame() override;

    // The time between two frames of the screen the widget is on, in
    // nanoseconds; 60 Hz where the screen reports no rate.
    [[nodiscard]] static std::int64_t FramePeriodNs(const QWidget& widget);

private:
    QImage image_;
    HeldFrame held_;
    QWidget& canvas_;
    QTimer wait_;
    std::int64_t nextFrame_ = 0;
};

} // namespace Velmora
