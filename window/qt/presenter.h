#pragma once

#include "motion/frame.h"
#include "window/design/pixelregion.h"

#include <QImage>
#include <QObject>
#include <QPoint>

#include <cstdint>

namespace Velmora {

// What the display reported about the frames presented on it.
struct DisplayCounts {
    // Frames the display showed.
    std::int64_t shown = 0;
    // Refreshes that showed no new frame although one was on its way: each
    // frame shown later than the refresh it was presented for adds the
    // refreshes in between.
    std::int64_t missedRefreshes = 0;
    // Frames the display dropped without ever showing them.
    std::int64_t discarded = 0;
};

// How the canvas image reaches the screen, and the display frames that pace
// the animation. One implementation per way of presenting; the canvas picks
// one each time it makes a new image, and keeps it for that image's life.
class Presenter : public QObject {
    Q_OBJECT

public:
    Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    Presenter(Presenter&&) = delete;
    Presenter& operator=(Presenter&&) = delete;
    ~Presenter() override = default;

    // The image holding the latest pixels.
    [[nodiscard]] virtual const QImage& Image() const = 0;
    // The image to change the pixels in. Returns once the display no longer
    // reads it, which may mean waiting for the window system.
    [[nodiscard]] virtual QImage& WaitForWritableImage() = 0;
    // The pixels of the writable image to paint for it to hold `frame`, all
    // of them when what it holds is not known; from then on it is taken to
    // hold that frame.
    [[nodiscard]] virtual PixelRegion ChangesToHold(const Frame& frame) = 0;
    // The writable image's pixels were set some other way: none of them is
    // known to hold a frame.
    virtual void ForgetWritable() = 0;

    // Puts the latest pixels on screen, the image's top-left corner at `at`
    // in the window's device pixels, at the display's next frame. Only the
    // pixels of `changed` differ from what was presented before; the first
    // presentation puts every pixel on screen. False when this way cannot:
    // the canvas then repaints through Qt.
    virtual bool Present(QPoint at, const PixelRegion& changed) = 0;

    // Asks for one DisplayFrame, at the next frame the display shows: the
    // one that shows what was presented last, or the next refresh when
    // nothing is on its way.
    virtual void RequestDisplayFrame() = 0;

    [[nodiscard]] virtual DisplayCounts Counts() const { return counts_; }

signals:
    // A frame of the display, numbered by the display's own counter.
    void DisplayFrame(std::int64_t frame);

protected:
    DisplayCounts counts_;
};

} // namespace Velmora
