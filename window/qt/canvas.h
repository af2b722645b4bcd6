#pragma once

#include "window/qt/presenter.h"
#include "window/qt/presenterfactory.h"
#include "window/qt/topwindow.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

namespace Velmora {

// Shows one image at its top-left corner, unscaled. Never takes the focus.
//
// Its frames reach the screen through the presenter chosen with each new
// image: on an X server with the Present extension the server takes them
// straight from the image, at the display's refresh, and they do not pass
// through the window's backing store, which takes the image only when Qt
// itself repaints the canvas.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&&) = delete;
    Canvas& operator=(Canvas&&) = delete;
    ~Canvas() override;

    // The latest pixels; a null image before the first.
    [[nodiscard]] const QImage& Image() const;
    // For changing the pixels: returns once the display no longer reads the
    // image, which may mean waiting for the window system.
    [[nodiscard]] QImage& WaitForWritableImage();
    // The pixels of the writable image to paint for it to hold `frame`; see
    // Presenter::ChangesToHold.
    [[nodiscard]] PixelRegion ChangesToHold(const Frame& frame);
    // The writable image's pixels were set some other way.
    void ForgetWritable();
    // Makes a new image of this many pixels the canvas image, with the way
    // of presenting that suits the window now; its pixels are whatever its
    // memory held, for the caller to set. False, keeping the previous image,
    // when none can be made (or with no image, in the rare case that the
    // previous one's memory went to a new image the window system then
    // refused).
    bool NewImage(QSize size);
    // Begins making, out of the user's way, the memory for an image of up to
    // this many pixels, which the next NewImage of that size or less takes.
    // Silent when it cannot: NewImage then makes its own.
    void PrepareImage(QSize most) { presenters_.Prepare(most); }

    // The canvas's rectangle in its window's device pixels. Placed this way
    // it covers exactly these pixels at any scale, and its image lies one
    // image pixel on one device pixel.
    [[nodiscard]] QRect DeviceGeometry() const;
    void SetDeviceGeometry(const QRect& device);

    // Presents the image's current pixels, so each frame reaches the screen
    // once, at the display's next frame: all of them, or only those of
    // `changed`, the image's pixels that differ from the ones it presented
    // last.
    void RequestRepaint();
    void RequestRepaint(const PixelRegion& changed);

    // The display frames of the current image's presenter; null before the
    // first image.
    [[nodiscard]] Presenter* Presentation() const { return presenter_.get(); }
    // What the display reported about this image's frames.
    [[nodiscard]] DisplayCounts Counts() const;
    // The window the canvas is shown in, as the frames see it.
    [[nodiscard]] TopWindow& Top() { return top_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether the presenter may put the frame on screen itself: not where
    // that could show something other than what Qt would paint.
    [[nodiscard]] bool PresenterShowsAll() const;
    [[nodiscard]] bool CoveredBySibling() const;

    TopWindow& top_;
    PresenterFactory presenters_;
    std::unique_ptr<Presenter> presenter_;
    QImage none_;
    std::optional<QRect> device_;
    // A frame went to the screen past the window's backing store.
    bool presentedPastBackingStore_ = false;
};

} // namespace Velmora
