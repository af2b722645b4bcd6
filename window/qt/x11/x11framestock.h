#pragma once

#include "window/qt/x11/sharedsegment.h"
#include "window/qt/x11/x11connection.h"

#include <QObject>
#include <QSize>
#include <QTimer>

#include <xcb/xcb.h>

#include <array>
#include <future>
#include <memory>
#include <optional>

namespace Velmora {


// The memory of an X11 presenter's two frames, made before a start needs it:
// a connection of the canvas's own and two segments shared with the server,
// large enough for frames of up to a given size. Making them is slow at a
// large size, so it happens out of the way: the memory on threads of its
// own, and the server's first touch of every page (which maps it for the
// server, page by page) a band at a time from the event loop, between the
// requests of other clients.
class X11FrameStock : public QObject {
    Q_OBJECT

public:
    // What a presenter starts from.
    struct Made {
        std::unique_ptr<X11Connection> x11;
        std::array<std::unique_ptr<SharedSegment>, 2> segments;
    };

    // Begins making memory for frames of up to `most` pixels; nothing where
    // the server shares no pixmaps with its clients.
    static std::unique_ptr<X11FrameStock> Begin(QSize most);

    X11FrameStock(const X11FrameStock&) = delete;
    X11FrameStock& operator=(const X11FrameStock&) = delete;
    X11FrameStock(X11FrameStock&&) = delete;
    X11FrameStock& operator=(X11FrameStock&&) = delete;
    ~X11FrameStock() override;

    // The stock for frames of this size, once made, waiting for memory still
    // being made; pages the server has not reached yet it maps when it
    // first reads them. Nothing when the frames are larger than the stock
    // was made for, or not more than half of that, or the memory could not
    // be had. Either way the stock is used up.
    [[nodiscard]] std::optional<Made> Take(QSize size);

private:
    X11FrameStock(std::unique_ptr<X11Connection> x11, QSize most);
    // Attaches the memory once it is made, then has the server touch the
    // next band of it after the previous one.
    void Continue();
    bool Attach();
    void TouchNextBand();
    void EndTouching();

    std::unique_ptr<X11Connection> x11_;
    QSize most_;
    std::array<std::future<std::optional<SharedMemory>>, 2> memory_;
    std::array<std::unique_ptr<SharedSegment>, 2> segments_;
    // Pixmaps over the whole of each segment, while the server touches it.
    std::array<xcb_pixmap_t, 2> pixmaps_{};
    xcb_gcontext_t gc_ = 0;
    int nextBandTop_ = 0;
    std::optional<unsigned int> bandDone_;
    bool failed_ = false;
    QTimer continue_;
};

} // namespace Velmora
