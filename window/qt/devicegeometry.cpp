#include "window/qt/devicegeometry.h"

#include "window/qt/windowsystem.h"
#include "window/qt/x11/windowsize.h"

#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Velmora {

namespace {

int DeviceOffset(int logical, double scale) { return qRound(logical * scale); }

// The logical offset whose device offset is `device`, or the nearest before.
int LogicalStart(int device, double scale)
{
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
    auto length = static_cast<int>(std::ceil((deviceEnd - deviceStart) / scale));
    while (deviceStart + DeviceOffset(length, scale) < deviceEnd) {
        ++length;
    }
    return std::max(length, 0);
}

// The window system's own size of the window, where it tells.
std::optional<QSize> WindowSystemSize(const QWidget& window)
{
    if (CurrentWindowSystem() == WindowSystem::X11) {
        return X11WindowSize(window);
    }
    return std::nullopt;
}

} // namespace

QRect DeviceRect(const QWidget& widget)
{
    const double scale = widget.devicePixelRatioF();
    const QRect logical = widget.geometry();
    const QRect halfCovered(QPoint(DeviceOffset(logical.left(), scale), DeviceOffset(logical.top(), scale)),
        QPoint(DeviceOffset(logical.left() + logical.width(), scale) - 1,
            DeviceOffset(logical.top() + logical.height(), scale) - 1));
    return QTransform::fromScale(scale, scale).mapRect(logical).intersected(halfCovered);
}

QRect LogicalCover(const QRect& device, double scale)
{
    const int left = LogicalStart(device.left(), scale);
    const int top = LogicalStart(device.top(), scale);
    return { left, top, LogicalLength(left, device.left() + device.width(), scale),
        LogicalLength(top, device.top() + device.height(), scale) };
}

QSize DeviceClientSize(const QWidget& window)
{
    const QSize painted = window.size() * window.devicePixelRatioF();
    return WindowSystemSize(window).value_or(painted).boundedTo(painted);
}

} // namespace Velmora
