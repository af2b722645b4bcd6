#include "window/qt/topwindow.h"

#include <QEvent>
#include <QWidget>

namespace Velmora {

TopWindow::TopWindow(QWidget& widget)
    : QObject(&widget)
    , widget_(widget)
{
    stateTaken_.setSingleShot(true);
    stateTaken_.setInterval(0);
    connect(&stateTaken_, &QTimer::timeout, this, &TopWindow::ShownMayHaveChanged);
}

QWindow* TopWindow::Handle()
{
    QWindow* window = widget_.window()->windowHandle();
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

bool TopWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != watched_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Expose:
        emit Exposed();
        stateTaken_.start();
        break;
    case QEvent::WindowStateChange:
        stateTaken_.start();
        break;
    case QEvent::UpdateRequest:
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
    return QObject::eventFilter(watched, event);
}

} // namespace Velmora
