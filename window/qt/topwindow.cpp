/*
 * Tracks the top-level widget and its QWindow as Qt replaces them, and moves the event filter to
 * each new one in Handle, which every public call runs first. Each event goes to the presenting
 * way before TopWindow handles it. Exposures and state changes restart a zero-interval single-shot
 * timer, so ShownMayHaveChanged fires only after Qt has applied the change.
 */
#include "window/qt/topwindow.h"

#include "window/qt/presentingway.h"

#include <QEvent>
#include <QWidget>

namespace Velmora {

TopWindow::TopWindow(QWidget& widget, PresentingWay& way)
    : widget_(widget)
    , way_(way)
{
    // Zero interval and single shot: the signal fires when the event loop next runs, and several
    // restarts in one pass still give one signal.
    stateTaken_.setSingleShot(true);
    stateTaken_.setInterval(0);
    connect(&stateTaken_, &QTimer::timeout, this, &TopWindow::ShownMayHaveChanged);
    Watch();
}

QWindow* TopWindow::Handle()
{
    QWidget* top = widget_.window();
    if (top != top_) {
        if (!top_.isNull()) {
            top_->removeEventFilter(this);
        }
        top_ = top;
        top->installEventFilter(this);
    }
    QWindow* window = top->windowHandle();
    // A new QWindow clears the pending-request flag, because the update asked of the old window
    // will not arrive as this one's.
    if (window != watched_) {
        if (!watched_.isNull()) {
            watched_->removeEventFilter(this);
        }
        watched_ = window;
        updateRequested_ = false;
        if (window != nullptr) {
            window->installEventFilter(this);
        }
    }
    return window;
}

bool TopWindow::IsShown()
{
    const QWindow* window = Handle();
    return window == nullptr || (window->isExposed() && window->visibility() != QWindow::Minimized);
}

void TopWindow::RequestUpdate()
{
    QWindow* window = Handle();
    if (window == nullptr) {
        return;
    }
    updateRequested_ = true;
    window->requestUpdate();
}

bool TopWindow::CloseMustWait()
{
    // The way may take the window's events while the close waits.
    Watch();
    return way_.CloseMustWait(*widget_.window());
}

bool TopWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A QPointer to a deleted object reads null, so a stale widget or window never matches an
    // event's target here.
    if (watched == top_ && way_.AtWidgetEvent(*top_, *event)) {
        return true;
    }
    if (watched == watched_ && AtWindowEvent(*watched_, *event)) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TopWindow::AtWindowEvent(QWindow& window, QEvent& event)
{
    if (way_.AtWindowEvent(window, event)) {
        return true;
    }
    switch (event.type()) {
    case QEvent::Expose:
        emit Exposed();
        stateTaken_.start();
        break;
    case QEvent::WindowStateChange:
        stateTaken_.start();
        break;
    case QEvent::UpdateRequest:
        // Only an update that RequestUpdate flagged is taken; update requests Qt makes for its own
        // repaints go on to Qt.
        if (updateRequested_) {
            updateRequested_ = false;
            emit UpdateRequested();
            // The request was ours: the window has nothing to repaint.
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace Velmora
