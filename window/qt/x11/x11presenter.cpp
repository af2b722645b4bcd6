#include "window/qt/x11/x11presenter.h"

#include "window/qt/presentinglog.h"
#include "window/qt/x11/framepixmap.h"
#include "window/qt/x11/updateregion.h"
#include "window/qt/x11/x11connection.h"
#include "window/qt/x11/xcbreply.h"

#include <QWidget>

#include <xcb/present.h>

namespace Velmora {

namespace {

// The divisor that makes a target already reached mean the next refresh
// (remainder 0: every refresh matches).
constexpr std::uint64_t NextRefresh = 1;

} // namespace

std::unique_ptr<X11Presenter> X11Presenter::Create(
    QWidget& canvas, QSize size, std::optional<X11FrameStock::Made> stock)
{
    if (stock) {
        // The server has touched the stock's pages already, or touches the
        // rest as the first frames are shown.
        std::unique_ptr<X11Presenter> presenter(new X11Presenter(canvas, std::move(stock->x11)));
        if (!presenter->MakeFrames(size, std::move(stock->segments))) {
            return nullptr;
        }
        return presenter;
    }
    std::unique_ptr<X11Connection> x11 = X11Connection::Open();
    if (x11 == nullptr) {
        return nullptr;
    }
    std::unique_ptr<X11Presenter> presenter(new X11Presenter(canvas, std::move(x11)));
    if (!presenter->MakeFrames(size, {})) {
        return nullptr;
    }
    presenter->Prefault(size);
    return presenter;
}

bool X11Presenter::MakeFrames(QSize size, std::array<std::unique_ptr<SharedSegment>, 2> segments)
{
    // Both of one kind: with a shared and an ordinary pixmap in turn, each
    // frame reaching the server its own way, the server shows far fewer
    // frames than refreshes, where two of either kind show one at every
    // refresh.
    for (const FramePixmap::Kind kind : { FramePixmap::Kind::Shared, FramePixmap::Kind::Ordinary }) {
        bool made = true;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            frames_.at(i) = made ? FramePixmap::Create(*x11_, size, kind, std::move(segments.at(i))) : nullptr;
            made = frames_.at(i) != nullptr;
        }
        if (made) {
            qCInfo(PresentingLog) << "X11: presenting frames of" << size << "through the Present extension, from"
                                  << (kind == FramePixmap::Kind::Shared ? "shared" : "ordinary") << "pixmaps";
            return true;
        }
        // Whatever was made of the failed kind goes before the next kind
        // asks for memory.
        for (std::unique_ptr<FramePixmap>& frame : frames_) {
            frame.reset();
        }
    }
    qCInfo(PresentingLog) << "X11: the server cannot hold two frames of" << size;
    return false;
}

X11Presenter::X11Presenter(QWidget& canvas, std::unique_ptr<X11Connection> x11)
    : canvas_(canvas)
    , x11_(std::move(x11))
    , events_(std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x11_->Get()), QSocketNotifier::Read))
{
    connect(events_.get(), &QSocketNotifier::activated, this, &X11Presenter::ReadEvents);
    queued_.setSingleShot(true);
    queued_.setInterval(0);
    connect(&queued_, &QTimer::timeout, this, &X11Presenter::ReadEvents);
    updateRegion_ = UpdateRegion::Create(*x11_);
}

void X11Presenter::Prefault(QSize size)
{
    // The server maps a shared pixmap's memory page by page as it first
    // touches it, which for a whole frame takes it longer than a refresh: the
    // first frame from each pixmap would be shown a refresh or two late. Have
    // it read and write both now, before the first tick. Neither holds a
    // frame yet, so copying one onto the other loses nothing.
    xcb_connection_t* connection = x11_->Get();
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, frames_.at(0)->Id(), 0, nullptr);
    const auto width = static_cast<std::uint16_t>(size.width());
    const auto height = static_cast<std::uint16_t>(size.height());
    xcb_copy_area(connection, frames_.at(0)->Id(), frames_.at(1)->Id(), gc, 0, 0, 0, 0, width, height);
    xcb_copy_area(connection, frames_.at(1)->Id(), frames_.at(0)->Id(), gc, 0, 0, 0, 0, width, height);
    xcb_free_gc(connection, gc);
    x11_->RoundTrip();
}

std::optional<X11FrameStock::Made> X11Presenter::Recycle(QSize size)
{
    if (Image().size() != size || !frames_.front()->Shared() || !frames_.back()->Shared()) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11_->Get();
    // A frame still to be shown would show the next start's pixels.
    for (const std::unique_ptr<FramePixmap>& frame : frames_) {
        while (frame->busy) {
            const XcbOwned<xcb_generic_event_t> event(xcb_wait_for_event(connection));
            if (event == nullptr) {
                return std::nullopt; // the connection is gone
            }
            Handle(*event);
        }
    }
    X11FrameStock::Made stock;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        stock.segments.at(i) = frames_.at(i)->ReleaseSegment();
    }
    frames_ = {};
    updateRegion_.reset();
    // Nothing of this presenter's may reach the next one.
    if (eventId_ != 0) {
        xcb_present_select_input(connection, eventId_, window_, 0);
        eventId_ = 0;
    }
    events_.reset();
    queued_.stop();
    x11_->RoundTrip();
    while (const XcbOwned<xcb_generic_event_t> event{ xcb_poll_for_event(connection) }) { }
    stock.x11 = std::move(x11_);
    return stock;
}

X11Presenter::~X11Presenter()
{
    // The pixmaps and the region go before the connection they live on.
    for (std::unique_ptr<FramePixmap>& frame : frames_) {
        frame.reset();
    }
    updateRegion_.reset();
}

const QImage& X11Presenter::Image() const { return frames_.at(latest_)->Image(); }

QImage& X11Presenter::WaitForWritableImage()
{
    if (!latestPresented_) {
        return frames_.at(latest_)->Image();
    }
    const std::size_t next = 1 - latest_;
    // The server says when it has done reading a pixmap; until then its
    // pixels must stay as they were presented.
    while (frames_.at(next)->busy) {
        const XcbOwned<xcb_generic_event_t> event(xcb_wait_for_event(x11_->Get()));
        if (event == nullptr) {
            // The connection is gone: nothing will read the pixmap again.
            break;
        }
        Handle(*event);
    }
    // Waiting may have read further events, which the socket will not
    // announce again.
    queued_.start();
    latest_ = next;
    latestPresented_ = false;
    return frames_.at(latest_)->Image();
}

PixelRegion X11Presenter::ChangesToHold(const Frame& frame) { return frames_.at(latest_)->ChangesToHold(frame); }

void X11Presenter::ForgetWritable() { frames_.at(latest_)->Forget(); }

bool X11Presenter::Present(QPoint at, const PixelRegion& changed)
{
    if (!WatchWindow()) {
        return false;
    }
    FramePixmap& frame = *frames_.at(latest_);
    frame.Upload();
    // The server copies only the changed pixels into the window, which
    // holds the previous frame everywhere else.
    const xcb_xfixes_region_t update
        = presentedOnce_ && updateRegion_ != nullptr ? updateRegion_->Hold(changed) : XCB_NONE;
    presentedOnce_ = true;
    // The refresh after the previous frame's. A frame that comes too late
    // for it waits for the next refresh boundary: with a divisor of one the
    // server never shows it at once, mid-refresh, which without one it does
    // for a target it counts as reached (on Xvfb, whose counter turns half a
    // refresh before the refresh itself, and on a server that copies).
    xcb_present_pixmap(x11_->Get(), window_, frame.Id(), ++serial_, XCB_NONE, update,
        static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()), XCB_NONE, XCB_NONE, XCB_NONE,
        XCB_PRESENT_OPTION_NONE, refreshes_.PresentFrame(), NextRefresh, 0, 0, nullptr);
    xcb_flush(x11_->Get());
    frame.busy = true;
    latestPresented_ = true;
    frameOnItsWay_ = true;
    // Sending may have read events while the socket was full, which it will
    // not announce again.
    queued_.start();
    return true;
}

void X11Presenter::RequestDisplayFrame()
{
    frameAsked_ = true;
    WatchWindow();
    if (frameOnItsWay_ || refreshOnItsWay_ || window_ == 0) {
        return;
    }
    // The next refresh of the window's display, at its boundary: without a
    // divisor a target already reached is reported at once.
    xcb_present_notify_msc(x11_->Get(), window_, ++serial_, 0, NextRefresh, 0);
    xcb_flush(x11_->Get());
    refreshOnItsWay_ = true;
}

bool X11Presenter::WatchWindow()
{
    const QWidget* top = canvas_.window();
    if (top->windowHandle() == nullptr) {
        return false;
    }
    const auto window = static_cast<xcb_window_t>(top->winId());
    if (window != window_) {
        xcb_connection_t* connection = x11_->Get();
        if (eventId_ != 0) {
            xcb_present_select_input(connection, eventId_, window_, 0);
        }
        window_ = window;
        eventId_ = xcb_generate_id(connection);
        xcb_present_select_input(
            connection, eventId_, window_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY | XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY);
        windowReadsPixels_ = x11_->WindowReadsPixels(window_);
        if (!windowReadsPixels_) {
            qCInfo(PresentingLog) << "X11: the window's visual does not read the frames' pixels as they are:"
                                  << "frames through Qt's repaint, on the server's refresh reports";
        }
    }
    return windowReadsPixels_;
}

void X11Presenter::ReadEvents()
{
    // Also what earlier waits for replies have queued.
    while (const XcbOwned<xcb_generic_event_t> event{ xcb_poll_for_event(x11_->Get()) }) {
        Handle(*event);
    }
}

void X11Presenter::Handle(const xcb_generic_event_t& event)
{
    if ((event.response_type & 0x7FU) != XCB_GE_GENERIC) {
        return; // errors, for a window that has gone meanwhile
    }
    // xcb's way to read an extension's event.
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast)
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != x11_->PresentOpcode()) {
        return;
    }
    if (generic.event_type == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
        const auto& idle = reinterpret_cast<const xcb_present_idle_notify_event_t&>(event);
        for (std::unique_ptr<FramePixmap>& frame : frames_) {
            if (frame->Id() == idle.pixmap) {
                frame->busy = false;
            }
        }
    } else if (generic.event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
        const auto& complete = reinterpret_cast<const xcb_present_complete_notify_event_t&>(event);
        Completed(complete.kind, complete.mode, complete.msc);
    }
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
}

void X11Presenter::Completed(std::uint32_t kind, std::uint8_t mode, std::uint64_t msc)
{
    if (kind == XCB_PRESENT_COMPLETE_KIND_PIXMAP) {
        frameOnItsWay_ = false;
        if (mode == XCB_PRESENT_COMPLETE_MODE_SKIP) {
            refreshes_.FrameDiscarded(msc);
        } else {
            refreshes_.FrameShown(msc);
        }
    } else {
        refreshOnItsWay_ = false;
        refreshes_.RefreshReported(msc);
    }
    ReportFrameIfAsked(msc);
}

void X11Presenter::ReportFrameIfAsked(std::uint64_t msc)
{
    if (frameAsked_ && !frameOnItsWay_ && !refreshOnItsWay_) {
        frameAsked_ = false;
        emit DisplayFrame(static_cast<std::int64_t>(msc));
    }
}

} // namespace Velmora
