#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

namespace Velmora {

class X11SharedImage;

// Shows one image at its top-left corner, unscaled. Never takes the focus.
//
// On an X server that shares memory, the canvas has an X window of its own
// and its image lives in memory shared with the server, which copies each
// frame to the screen itself.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&&) = delete;
    Canvas& operator=(Canvas&&) = delete;
    ~Canvas() override;

    [[nodiscard]] const QImage& Image() const { return image_; }
    // For changing the pixels: returns once the screen has taken the last
    // frame presented from them.
    [[nodiscard]] QImage& Image();
    // Makes a new blank image of this many pixels the canvas image. False,
    // keeping the previous image, when none can be made.
    bool NewImage(QSize size);

    // The canvas's rectangle in its window's device pixels. Placed this way
    // it covers exactly these pixels at any scale, and its image lies one
    // image pixel on one device pixel.
    [[nodiscard]] QRect DeviceGeometry() const;
    void SetDeviceGeometry(const QRect& device);

    // Presents the image's current pixels at once: each frame reaches the
    // screen before this returns, in the display frame whose tick made it.
    void RequestRepaint();

    [[nodiscard]] QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PresentShared();

    QImage image_;
    std::optional<QRect> device_;
    bool presentsShared_ = false;
    std::shared_ptr<X11SharedImage> shared_;
};

} // namespace Velmora
