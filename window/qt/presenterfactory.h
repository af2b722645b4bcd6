#pragma once

#include "window/qt/presenter.h"

#include <QSize>

#include <memory>

class QWidget;

namespace Velmora {

class TopWindow;

// The way of presenting for the window `canvas` is in (`window`), with a
// blank image of this many pixels; nothing when no image can be made.
std::unique_ptr<Presenter> CreatePresenter(QWidget& canvas, TopWindow& window, QSize size);

} // namespace Velmora
