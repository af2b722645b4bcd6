/*
 * Asks the X server, over Qt's own xcb connection, for the size of a widget's native window; a
 * missing connection, window handle or reply gives nothing.
 */
#include "window/qt/x11/windowsize.h"

#include "window/qt/x11/xcbreply.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace Velmora {

std::optional<QSize> X11WindowSize(const QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || window.windowHandle() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const XcbOwned<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    // A null reply means the request failed, for example for a window the server no longer has.
    if (!reply) {
        return std::nullopt;
    }
    return QSize(reply->width, reply->height);
}

} // namespace Velmora
