#include "window/qt/devicegeometry.h"

#include <QGuiApplication>
#include <QTransform>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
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

// The window system's own size of the window, where Qt exposes it.
std::optional<QSize> WindowSystemSize(const QWidget& window)
{
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || window.windowHandle() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!reply) {
        return std::nullopt;
    }
    return QSize(reply->width, reply->height);
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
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
