/*
 * Makes the presenter for the window system in use. On X11 it reuses memory, first from the
 * previous X11 presenter and otherwise from the stock Prepare began; where no X11 presenter can be
 * made, it falls back to Qt's repaint. Wayland always gets its own presenter.
 */
#include "window/qt/presenterfactory.h"

#include "window/qt/backingstorepresenter.h"
#include "window/qt/pixelformat.h"
#include "window/qt/waylandpresenter.h"
#include "window/qt/windowsystem.h"
#include "window/qt/x11/x11framestock.h"
#include "window/qt/x11/x11presenter.h"

#include <optional>

namespace Velmora {

PresenterFactory::PresenterFactory() = default;

PresenterFactory::~PresenterFactory() = default;

void PresenterFactory::Prepare(QSize most)
{
    // Only one stock is begun at a time: a second Prepare before Create leaves the first
    // untouched.
    if (CurrentWindowSystem() == WindowSystem::X11 && stock_ == nullptr) {
        stock_ = X11FrameStock::Begin(most);
    }
}

std::unique_ptr<Presenter> PresenterFactory::Create(
    QWidget& canvas, TopWindow& window, QSize size, std::unique_ptr<Presenter>& previous)
{
    if (size.isEmpty()) {
        return nullptr;
    }
    switch (CurrentWindowSystem()) {
    case WindowSystem::X11: {
        std::optional<X11FrameStock::Made> stock;
        if (auto* x11 = qobject_cast<X11Presenter*>(previous.get()); x11 != nullptr) {
            stock = x11->Recycle(size);
            // The previous presenter is ended only once its memory is taken, so it stays whole
            // when recycling fails.
            if (stock) {
                previous.reset();
            }
        }
        if (stock_ != nullptr) {
            if (!stock) {
                stock = stock_->Take(size);
            }
            // The prepared stock is dropped even when recycled memory was used, so each Prepare
            // serves at most one Create.
            stock_.reset();
        }
        if (std::unique_ptr<Presenter> present = X11Presenter::Create(canvas, size, std::move(stock))) {
            return present;
        }
        // A server without the Present extension: Qt's repaint, on the
        // clock.
        break;
    }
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
