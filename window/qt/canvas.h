#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace Velmora {

// Shows one image at its top-left corner, unscaled. Never takes the focus.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

    [[nodiscard]] const QImage& Image() const { return image_; }
    [[nodiscard]] QImage& Image() { return image_; }
    void SetImage(QImage image);

    // The canvas's rectangle in its window's device pixels. Placed this way
    // it covers exactly these pixels at any scale, and its image lies one
    // image pixel on one device pixel.
    [[nodiscard]] QRect DeviceGeometry() const;
    void SetDeviceGeometry(const QRect& device);

    // Shows the image's current pixels at the next repaint. Repaints come no
    // more often than the screen refreshes: requests in between merge into
    // one, which shows the latest pixels.
    void RequestRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Present();

    QImage image_;
    std::optional<QRect> device_;
    QTimer presentTimer_;
    QElapsedTimer sinceLastPresent_;
};

} // namespace Velmora
