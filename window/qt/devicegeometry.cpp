/*
 * Maps between a widget's logical geometry and its window's device pixels under a fractional
 * scale, rounding each logical offset on its own as Qt does. DeviceRect gives the device pixels a
 * widget paints, LogicalCover searches for the logical start and length whose rounded offsets meet
 * a device rectangle's edges, and DeviceClientSize bounds a window's size by what Qt paints.
 */
#include "window/qt/devicegeometry.h"

#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Velmora {

namespace {

int DeviceOffset(int logical, double scale) { return qRound(logical * scale); }

// The logical offset whose device offset is `device`, or the nearest before.
int LogicalStart(int device, double scale)
{
    // Starts at the floor of device / scale and steps until it is the last logical offset landing
    // at or before `device`: at scale 1.5 and device 4, floor gives 2, which lands on 3, and 3
    // lands on qRound(4.5) = 5, so the result is 2.
    auto logical = static_cast<int>(std::floor(device / scale));
    while (DeviceOffset(logical, scale) > device) {
        --logical;
    }
    while (DeviceOffset(logical + 1, scale) <= device) {
        ++logical;
    }
    return logical;
}

// The logical length that, from this logical start, reaches the device end.
int LogicalLength(int logicalStart, int deviceEnd, double scale)
{
    const int deviceStart = DeviceOffset(logicalStart, scale);
    // The ceiling is a first guess that rounding can leave short, so the loop grows it until the
    // far edge is reached; the result is never negative.
    auto length = static_cast<int>(std::ceil((deviceEnd - deviceStart) / scale));
    while (deviceStart + DeviceOffset(length, scale) < deviceEnd) {
        ++length;
    }
    return std::max(length, 0);
}

} // namespace

QRect DeviceRect(const QWidget& widget)
{
    const double scale = widget.devicePixelRatioF();
    const QRect logical = widget.geometry();
    const QRect halfCovered(QPoint(DeviceOffset(logical.left(), scale), DeviceOffset(logical.top(), scale)),
        QPoint(DeviceOffset(logical.left() + logical.width(), scale) - 1,
            DeviceOffset(logical.top() + logical.height(), scale) - 1));
    // The exactly scaled rectangle, cut to the pixels its rounded edges enclose.
    return QTransform::fromScale(scale, scale).mapRect(logical).intersected(halfCovered);
}

QRect LogicalCover(const QRect& device, double scale)
{
    const int left = LogicalStart(device.left(), scale);
    const int top = LogicalStart(device.top(), scale);
    return { left, top, LogicalLength(left, device.left() + device.width(), scale),
        LogicalLength(top, device.top() + device.height(), scale) };
}

QSize DeviceClientSize(const QWidget& window, std::optional<QSize> windowSystemSize)
{
    const QSize painted = window.size() * window.devicePixelRatioF();
    // Without the window system's size this is the scaled logical size.
    return windowSystemSize.value_or(painted).boundedTo(painted);
}

} // namespace Velmora
