/*
 * Ties FrameTimer to the presenter's display frames. Start stamps the start time and requests one
 * frame; AtDisplayFrame either ticks or requests another. While the top window is hidden, requests
 * pause until it is shown again.
 */
#include "window/qt/frametimer.h"

#include "window/qt/canvas.h"
#include "window/qt/presenter.h"
#include "window/qt/topwindow.h"

namespace Velmora {

FrameTimer::FrameTimer(Canvas& canvas)
    : QObject(&canvas)
    , canvas_(canvas)
{
    connect(&canvas_.Top(), &TopWindow::ShownMayHaveChanged, this, &FrameTimer::AtShownMayHaveChanged);
}

void FrameTimer::Start()
{
    active_ = true;
    started_ = std::chrono::steady_clock::now();
    Presenter* presenter = canvas_.Presentation();
    // Reconnecting only on a change keeps DisplayFrame from being connected twice, which would run
    // each frame's handler twice.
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
    // A frame already requested is then ignored by the active_ check in AtDisplayFrame.
    waitingToBeShown_ = false;
}

void FrameTimer::WaitForNextFrame()
{
    if (presenter_ == nullptr) {
        return;
    }
    if (!canvas_.Top().IsShown()) {
        // AtShownMayHaveChanged makes the request once the window is shown.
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
    if (std::chrono::steady_clock::now() - started_ < interval_ || !canvas_.Top().IsShown()) {
        WaitForNextFrame();
        return;
    }
    // No frame is requested after a tick; the next tick needs another Start.
    lastTickFrame_ = frame;
    emit Tick();
}

void FrameTimer::AtShownMayHaveChanged()
{
    if (waitingToBeShown_ && active_ && canvas_.Top().IsShown()) {
        waitingToBeShown_ = false;
        WaitForNextFrame();
    }
}

} // namespace Velmora
