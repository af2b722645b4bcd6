#pragma once

#include "window/qt/presenter.h"

#include <QSize>

#include <memory>

class QWidget;

namespace Velmora {

class TopWindow;
class X11FrameStock;

// Chooses the way of presenting for the window a canvas is in, and makes
// ahead what the chosen way needs, where it can.
class PresenterFactory {
public:
    PresenterFactory();
    PresenterFactory(const PresenterFactory&) = delete;
    PresenterFactory& operator=(const PresenterFactory&) = delete;
    PresenterFactory(PresenterFactory&&) = delete;
    PresenterFactory& operator=(PresenterFactory&&) = delete;
    ~PresenterFactory();

    // Begins making, out of the way of the user, the memory for images of
    // up to `most` pixels, which the next Create of that size or less then
    // takes. Silent when it cannot: Create makes its own.
    void Prepare(QSize most);

    // The way of presenting for the window `canvas` is in (`window`), with an
    // image of this many pixels, not yet set; nothing when no image can be
    // made. Where it can, it takes over the memory of the `previous`
    // presenter, which it then ends: an image of the same size made anew
    // would cost as much as the first.
    std::unique_ptr<Presenter> Create(
        QWidget& canvas, TopWindow& window, QSize size, std::unique_ptr<Presenter>& previous);

private:
    std::unique_ptr<X11FrameStock> stock_;
};

} // namespace Velmora
