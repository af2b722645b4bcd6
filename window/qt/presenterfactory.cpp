#include "window/qt/presenterfactory.h"

#include "window/qt/backingstorepresenter.h"
#include "window/qt/pixelformat.h"
#include "window/qt/waylandpresenter.h"
#include "window/qt/windowsystem.h"
#include "window/qt/x11/x11presenter.h"

namespace Velmora {

std::unique_ptr<Presenter> CreatePresenter(QWidget& canvas, TopWindow& window, QSize size)
{
    if (size.isEmpty()) {
        return nullptr;
    }
    switch (CurrentWindowSystem()) {
    case WindowSystem::X11:
        if (std::unique_ptr<Presenter> present = X11Presenter::Create(canvas, size)) {
            return present;
        }
        // A server without the Present extension: Qt's repaint, on the
        // clock.
        break;
    case WindowSystem::Wayland: {
        QImage image(size, PixelFormat);
        if (image.isNull()) {
            return nullptr;
        }
        return std::make_unique<WaylandPresenter>(std::move(image), window);
    }
    case WindowSystem::Other:
        break;
    }
    QImage image(size, PixelFormat);
    if (image.isNull()) {
        return nullptr;
    }
    return std::make_unique<BackingStorePresenter>(std::move(image), canvas);
}

} // namespace Velmora
