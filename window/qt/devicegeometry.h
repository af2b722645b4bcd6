#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace Velmora {

// The device pixels of its window that a widget paints. Qt clips a widget's
// painting to its logical position and size mapped to device pixels, each
// rounded on its own, so under a fractional scale the clip's far edge can
// fall a pixel short of the scaled edge or beyond it. Within the clip, the
// widget's own drawing shows in the pixels that its scaled rectangle covers
// at least half.
QRect DeviceRect(const QWidget& widget);

// The logical geometry that covers the device rectangle `device` at this
// scale: its device rectangle (as above) starts at the same pixel where a
// logical position lands there, or at the nearest pixel before it, and
// reaches at least to the device rectangle's far edges.
QRect LogicalCover(const QRect& device, double scale);

// The client area of a top-level window in device pixels, as far as Qt
// paints it. Qt's logical window size is the window system's size divided
// by the scale and rounded, so scaling it back can overshoot the real
// window by a pixel (that row or column is cut off) or fall short of it
// (Qt leaves that strip unpainted); this is the smaller of the two, given
// the window system's own size of the window where it tells.
QSize DeviceClientSize(const QWidget& window, std::optional<QSize> windowSystemSize);

} // namespace Velmora
