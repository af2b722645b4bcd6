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
    restOfInterval_.setSingleShot(true);
    restOfInterval_.setTimerType(Qt::PreciseTimer);
    connect(&restOfInterval_, &QTimer::timeout, this, [this] { TickAt(earlyFrame_); });
}

void FrameTimer::Start()
{
    active_ = true;
    started_ = std::chrono::steady_clock::now();
    restOfInterval_.stop();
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
    restOfInterval_.stop();
}

void FrameTimer::WaitForNextFrame()
{
    if (presenter_ == nullptr) {
        return;
    }
    if (!canvas_.Top().IsShown()) {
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
    const auto early = started_ + interval_ - std::chrono::steady_clock::now();
    if (early > std::chrono::steady_clock::duration::zero() && canvas_.Top().IsShown()) {
        earlyFrame_ = frame;
        restOfInterval_.start(std::chrono::ceil<std::chrono::milliseconds>(early));
        return;
    }
    TickAt(frame);
}

void FrameTimer::TickAt(std::int64_t frame)
{
    if (!active_) {
        return;
    }
    // No frame of a window nobody sees is a tick's.
    if (!canvas_.Top().IsShown()) {
        WaitForNextFrame();
        return;
    }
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
