#include "window/qt/closeafterlastframe.h"

#include "window/qt/topwindow.h"

#include <QWidget>
#include <QWindow>

namespace Velmora {

CloseAfterLastFrame::CloseAfterLastFrame(QWidget& window, TopWindow& top)
    : QObject(&window)
    , window_(window)
    , top_(top)
{
    deadline_.setSingleShot(true);
    deadline_.setInterval(MostWaitMs);
    connect(&deadline_, &QTimer::timeout, this, &CloseAfterLastFrame::Release);
    // Qt delivers the update request once no frame callback is left
    // waiting: the last one's answer has been taken in and the callback
    // destroyed. The window closes there and then, before anything can
    // commit a frame and ask for another.
    connect(&top_, &TopWindow::UpdateRequested, this, [this] {
        if (holding_) {
            Release();
        }
    });
    connect(&top_, &TopWindow::Exposed, this, &CloseAfterLastFrame::AtExposure);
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
    QWindow* window = top_.Handle();
    if (window == nullptr || !window->isVisible()) {
        return false;
    }
    holding_ = true;
    hiddenWhileHolding_ = !window->isExposed();
    top_.RequestUpdate();
    deadline_.start();
    return true;
}

void CloseAfterLastFrame::AtExposure()
{
    if (!holding_) {
        return;
    }
    // A frame callback that comes after Qt gave up waiting for it exposes
    // the window again, and Qt drops the update request it held.
    const QWindow* window = top_.Handle();
    if (window == nullptr || !window->isExposed()) {
        hiddenWhileHolding_ = true;
        return;
    }
    if (hiddenWhileHolding_) {
        Release();
    }
}

void CloseAfterLastFrame::Release()
{
    if (!holding_) {
        return;
    }
    holding_ = false;
    deadline_.stop();
    released_ = true;
    window_.close();
    // Nothing asked whether to hold: the window was closed some other way.
    released_ = false;
}

} // namespace Velmora
