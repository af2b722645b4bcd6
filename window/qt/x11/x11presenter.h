#pragma once

#include "window/qt/presenter.h"
#include "window/qt/x11/refreshaccount.h"
#include "window/qt/x11/x11framestock.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <array>
#include <memory>
#include <optional>

namespace Velmora {

class FramePixmap;
class UpdateRegion;
class X11Connection;

// Presents through the X server's Present extension, on the display's own
// clock. The canvas image is one of two pixmaps used in turn: the one the
// server may still read is never written. Each frame is presented for the
// refresh after the previous frame's, and the server's report that it was
// shown, with the refresh counter, is the display frame that paces the
// animation.
class X11Presenter : public Presenter {
    Q_OBJECT

public:
    // Nothing when the server has no Present extension or cannot hold two
    // frames of this size. From `stock` where it is given: its connection,
    // and its memory for the frames.
    static std::unique_ptr<X11Presenter> Create(
        QWidget& canvas, QSize size, std::optional<X11FrameStock::Made> stock = std::nullopt);

    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;
    X11Presenter(X11Presenter&&) = delete;
    X11Presenter& operator=(X11Presenter&&) = delete;
    ~X11Presenter() override;

    [[nodiscard]] const QImage& Image() const override;
    [[nodiscard]] QImage& WaitForWritableImage() override;
    [[nodiscard]] PixelRegion ChangesToHold(const Frame& frame) override;
    void ForgetWritable() override;
    bool Present(QPoint at, const PixelRegion& changed) override;
    void RequestDisplayFrame() override;
    [[nodiscard]] DisplayCounts Counts() const override { return refreshes_.Counts(); }

    // Gives up its connection and its frames' shared memory, for a new
    // presenter of frames of the same size: at a large size, new memory
    // takes the server a second and more to map. Waits until the server has
    // done reading the frames. Nothing when its frames are of another size
    // or share no memory; otherwise the presenter is of no use afterwards.
    [[nodiscard]] std::optional<X11FrameStock::Made> Recycle(QSize size);

private:
    X11Presenter(QWidget& canvas, std::unique_ptr<X11Connection> x11);
    // Two pixmaps of this size, sharing memory with the server if both can
    // (in `segments` where given), or else both ordinary; false when not
    // even that can be had.
    bool MakeFrames(QSize size, std::array<std::unique_ptr<SharedSegment>, 2> segments);
    // Has the server touch every page of both pixmaps.
    void Prefault(QSize size);
    // Follows the events of the window the canvas is in; false when it has
    // no X window yet or does not read the pixels as they are.
    bool WatchWindow();
    void ReadEvents();
    void Handle(const xcb_generic_event_t& event);
    void Completed(std::uint32_t kind, std::uint8_t mode, std::uint64_t msc);
    void ReportFrameIfAsked(std::uint64_t msc);

    QWidget& canvas_;
    std::unique_ptr<X11Connection> x11_;
    std::unique_ptr<QSocketNotifier> events_;
    // Reads the events already queued, once back in the event loop.
    QTimer queued_;
    std::array<std::unique_ptr<FramePixmap>, 2> frames_;
    // Null where the server cannot be told which pixels changed: each
    // presentation then copies the whole frame.
    std::unique_ptr<UpdateRegion> updateRegion_;
    // Whether a frame has been presented: the window holds none of this
    // presenter's pixels before.
    bool presentedOnce_ = false;
    // The pixmap with the latest pixels, and whether they have been
    // presented: once they have, the next write goes to the other one.
    std::size_t latest_ = 0;
    bool latestPresented_ = false;

    xcb_window_t window_ = 0;
    bool windowReadsPixels_ = false;
    std::uint32_t eventId_ = 0;
    std::uint32_t serial_ = 0;

    RefreshAccount refreshes_;
    bool frameOnItsWay_ = false;
    bool refreshOnItsWay_ = false;
    bool frameAsked_ = false;
};

} // namespace Velmora
