#include "window/qt/x11/x11windowmanager.h"

#include "window/qt/x11/xcbreply.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <optional>
#include <string_view>

namespace Velmora {

namespace {

// The window a window-typed property of `window` names, if it names one.
std::optional<xcb_window_t> WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const XcbOwned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != 4) {
        return std::nullopt;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

bool WindowManagerRuns()
{
    // Without Qt's connection to the server nothing can be told.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return true;
    }
    constexpr std::string_view name = "_NET_SUPPORTING_WM_CHECK";
    // Only an existing atom: one that no window manager ever made is an answer.
    const XcbOwned<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    // The first screen's root: the program's window is on it.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::optional<xcb_window_t> check = WindowProperty(connection, root, atom->atom);
    // A window manager that ended leaves the root's property behind, naming a
    // window that is gone.
    return check && WindowProperty(connection, *check, atom->atom) == check;
}

} // namespace Velmora
