#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class QWindow;

namespace Velmora {

class X11SharedImage;

// Shows one image at its top-left corner, unscaled. Never takes the focus.
//
// On an X server that shares memory, the image lives in memory shared with
// the server, and a repaint request has the server copy it straight to the
// window: the frame does not pass through the window's backing store, which
// takes the image only when Qt itself repaints the canvas.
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

    // Presents the image's current pixels at once, so each frame reaches the
    // screen once, in the display frame whose tick made it.
    void RequestRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Has the X server copy the shared image to the window; false where that
    // cannot show the canvas as Qt would paint it.
    bool PresentShared();
    [[nodiscard]] bool CoveredBySibling() const;

    QImage image_;
    std::optional<QRect> device_;
    std::shared_ptr<X11SharedImage> shared_;
    QPointer<QWindow> watched_;
    bool watchedTakesShared_ = false;
};

} // namespace Velmora
