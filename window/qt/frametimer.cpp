#include "window/qt/frametimer.h"

#include "window/qt/canvas.h"
#include "window/qt/presenter.h"

#include <QEvent>

namespace Velmora {

FrameTimer::FrameTimer(Canvas& canvas)
    : QObject(&canvas)
    , canvas_(canvas)
{
    shownCheck_.setSingleShot(true);
    shownCheck_.setInterval(0);
    connect(&shownCheck_, &QTimer::timeout, this, [this] {
        if (waitingToBeShown_ && active_ && WindowShown()) {
            waitingToBeShown_ = false;
            WaitForNextFrame();
        }
    });
}

void FrameTimer::Start()
{
    active_ = true;
    started_ = std::chrono::steady_clock::now();
    Presenter* presenter = canvas_.Presentation();
    if (presenter != presenter_) {
        if (!presenter_.isNull()) {
            disconnect(presenter_, nullptr, this, nullptr);
        }
        presenter_ = presenter;
        if (presenter_ != nullptr) {
            connect(presenter_, &Presenter::DisplayFrame, this, &FrameTimer::AtDisplayFrame);
        }
    }
    WaitForNextFrame();
}

void FrameTimer::Stop()
{
    active_ = false;
    waitingToBeShown_ = false;
}

void FrameTimer::WaitForNextFrame()
{
    if (presenter_ == nullptr) {
        return;
    }
    if (!WindowShown()) {
        waitingToBeShown_ = true;
        return;
    }
    presenter_->RequestDisplayFrame();
}

void FrameTimer::AtDisplayFrame(std::int64_t frame)
{
    if (!active_) {
        return;
    }
    // A frame that comes sooner than an interval after the start is not
    // the tick's; nor is one of a window nobody sees.
    if (std::chrono::steady_clock::now() - started_ < interval_ || !WindowShown()) {
        WaitForNextFrame();
        return;
    }
    lastTickFrame_ = frame;
    emit Tick();
}

bool FrameTimer::WindowShown()
{
    QWindow* window = canvas_.window()->windowHandle();
    if (window == nullptr) {
        return true;
    }
    if (watched_ != window) {
        if (!watched_.isNull()) {
            watched_->removeEventFilter(this);
        }
        watched_ = window;
        window->installEventFilter(this);
    }
    return window->isExposed() && window->visibility() != QWindow::Minimized;
}

bool FrameTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watched_ && waitingToBeShown_ && active_
        && (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange)) {
        // Qt sets the window's exposure after the event's filters have run.
        shownCheck_.start();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Velmora
