#include "window/qt/closeafterlastframe.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace Velmora {

CloseAfterLastFrame::CloseAfterLastFrame(QWidget& window)
    : window_(window)
{
    deadline_.setSingleShot(true);
    deadline_.setInterval(MostWaitMs);
    connect(&deadline_, &QTimer::timeout, this, &CloseAfterLastFrame::Release);
    afterAnswer_.setSingleShot(true);
    afterAnswer_.setInterval(AfterAnswerMs);
    connect(&afterAnswer_, &QTimer::timeout, this, &CloseAfterLastFrame::Release);
}

bool CloseAfterLastFrame::Holds()
{
    if (released_) {
        released_ = false;
        return false;
    }
    if (holding_) {
        return true;
    }
    QWindow* window = window_.windowHandle();
    if (window == nullptr || !window->isVisible()) {
        return false;
    }
    holding_ = true;
    handle_ = window;
    updates_ = 0;
    hiddenWhileHolding_ = !window->isExposed();
    window->requestUpdate();
    deadline_.start();
    return true;
}

bool CloseAfterLastFrame::AtWidgetEvent(const QEvent& event) const
{
    // While a close is held the widgets repaint no more: each repaint
    // commits a frame, whose callback would be one more to wait for.
    return holding_ && event.type() == QEvent::UpdateRequest;
}

bool CloseAfterLastFrame::AtWindowEvent(QWindow& window, QEvent& event)
{
    if (!holding_ || &window != handle_) {
        return false;
    }
    switch (event.type()) {
    case QEvent::UpdateRequest:
        // Qt delivers an update request once a frame callback's answer has
        // been taken in, and the first may be the answer to a frame before
        // the last. One asked for after it comes only once no callback is
        // left: the window closes there and then.
        if (++updates_ < 2) {
            handle_->requestUpdate();
        } else {
            ReleaseAfterAnswer();
        }
        return true;
    case QEvent::Expose:
        if (!handle_->isExposed()) {
            hiddenWhileHolding_ = true;
            return false;
        }
        // A callback answered after Qt gave up waiting for it exposes the
        // window again, and Qt drops the update request it held.
        if (hiddenWhileHolding_) {
            ReleaseAfterAnswer();
        }
        // No repaint, and so no new frame.
        return true;
    default:
        return false;
    }
}

void CloseAfterLastFrame::ReleaseAfterAnswer()
{
    if (afterAnswer_.isActive()) {
        return;
    }
    deadline_.stop();
    afterAnswer_.start();
}

void CloseAfterLastFrame::Release()
{
    if (!holding_) {
        return;
    }
    holding_ = false;
    deadline_.stop();
    afterAnswer_.stop();
    released_ = true;
    window_.close();
    // Nothing asked whether to hold: the window was closed some other way.
    released_ = false;
}

} // namespace Velmora
