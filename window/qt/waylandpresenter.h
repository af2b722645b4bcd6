#pragma once

#include "window/qt/presenter.h"

#include <QPointer>
#include <QWindow>

namespace Velmora {

// Presents through Qt's repaint on a Wayland compositor, whose frame
// callbacks (the window's update requests) are the display frames.
class WaylandPresenter : public Presenter {
    Q_OBJECT

public:
    WaylandPresenter(QImage image, QWidget& canvas);

    [[nodiscard]] const QImage& Image() const override { return image_; }
    [[nodiscard]] QImage& WaitForWritableImage() override { return image_; }
    bool Present(QPoint at) override;
    void RequestDisplayFrame() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage image_;
    QWidget& canvas_;
    QPointer<QWindow> watched_;
    bool updateRequested_ = false;
    std::int64_t frames_ = 0;
};

} // namespace Velmora
