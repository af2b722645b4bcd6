#pragma once

#include <QImage>
#include <QRect>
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

    // Repaints at once, so the image's current pixels are presented before
    // this returns: each frame reaches the screen once, in the display frame
    // whose tick made it.
    void RequestRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    std::optional<QRect> device_;
};

} // namespace Velmora
