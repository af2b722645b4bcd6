#include "window/qt/waylandpresenter.h"

#include <QEvent>
#include <QWidget>

namespace Velmora {

WaylandPresenter::WaylandPresenter(QImage image, QWidget& canvas)
    : image_(std::move(image))
    , canvas_(canvas)
{
}

bool WaylandPresenter::Present(QPoint /*at*/)
{
    ++counts_.shown;
    return false;
}

void WaylandPresenter::RequestDisplayFrame()
{
    QWindow* window = canvas_.window()->windowHandle();
    if (window == nullptr) {
        return;
    }
    if (watched_ != window) {
        if (!watched_.isNull()) {
            watched_->removeEventFilter(this);
        }
        watched_ = window;
        watched_->installEventFilter(this);
    }
    // The compositor answers at its next frame after the one that shows
    // what the window last presented.
    updateRequested_ = true;
    window->requestUpdate();
}

bool WaylandPresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest || watched != watched_ || !updateRequested_) {
        return Presenter::eventFilter(watched, event);
    }
    updateRequested_ = false;
    emit DisplayFrame(++frames_);
    // The request was this presenter's: the window itself has nothing to
    // repaint.
    return true;
}

} // namespace Velmora
