#pragma once

#include <QSize>

#include <optional>

class QWidget;

namespace Velmora {

// The X server's own size of a top-level widget's window; nothing when the
// widget has no X window.
std::optional<QSize> X11WindowSize(const QWidget& window);

} // namespace Velmora
