#include "window/qt/x11/x11windowmanager.h"

#include "window/qt/x11/xcbreply.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

// The atom of `name` where the server has one: one that nobody ever made is
// an answer too.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name)
{
    const XcbOwned<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return atom ? atom->atom : xcb_atom_t{ XCB_ATOM_NONE };
}

// Qt's connection to the X server, if it has one.
xcb_connection_t* QtConnection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The first screen's root: the program's window is on it.
xcb_window_t Root(xcb_connection_t* connection) { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }

} // namespace

bool WindowManagerRuns()
{
    xcb_connection_t* connection = QtConnection();
    if (connection == nullptr) {
        return true;
    }
    const xcb_atom_t atom = ExistingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (atom == XCB_ATOM_NONE) {
        return false;
    }
    const std::optional<xcb_window_t> check = WindowProperty(connection, Root(connection), atom);
    // A window manager that ended leaves the root's property behind, naming a
    // window that is gone.
    return check && WindowProperty(connection, *check, atom) == check;
}

bool WindowManagerMaximizes()
{
    xcb_connection_t* connection = QtConnection();
    if (connection == nullptr) {
        return false;
    }
    const xcb_atom_t supported = ExistingAtom(connection, "_NET_SUPPORTED");
    const xcb_atom_t vertical = ExistingAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = ExistingAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    if (supported == XCB_ATOM_NONE || vertical == XCB_ATOM_NONE || horizontal == XCB_ATOM_NONE) {
        return false;
    }
    // The whole list; a window manager names a few dozen atoms.
    constexpr std::uint32_t MostAtoms = 4096;
    const XcbOwned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, Root(connection), supported, XCB_ATOM_ATOM, 0, MostAtoms), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) {
        return false;
    }
    const std::span atoms(static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / sizeof(xcb_atom_t));
    return std::ranges::find(atoms, vertical) != atoms.end() && std::ranges::find(atoms, horizontal) != atoms.end();
}

} // namespace Velmora
