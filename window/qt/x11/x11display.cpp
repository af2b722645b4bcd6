/*
 * Checks whether Qt can draw on its X11 display. It finds the root visual of the first screen and
 * accepts only true or direct colour at a root depth of 15 bits or more; otherwise it returns a
 * sentence naming the depth.
 */
#include "window/qt/x11/x11display.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace Velmora {

namespace {

// Qt's windows take the screen's own visual, the root window's.
const xcb_visualtype_t* RootVisual(const xcb_screen_t& screen)
{
    for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem > 0; xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == screen.root_visual) {
                return visual.data;
            }
        }
    }
    return nullptr;
}

} // namespace

std::optional<std::string> X11DisplayProblem()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    // Without an X11 connection, as on Wayland, there is no problem to report.
    if (connection == nullptr) {
        return std::nullopt;
    }
    // The first screen: Qt opens its windows there.
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_visualtype_t* visual = RootVisual(screen);
    // A 16-bit true colour screen passes, while an 8-bit pseudo-colour screen fails on both
    // counts.
    constexpr int FewestBits = 15;
    const bool trueColour = visual != nullptr
        && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR || visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
    if (trueColour && screen.root_depth >= FewestBits) {
        return std::nullopt;
    }
    return "the X display shows " + std::to_string(screen.root_depth)
        + "-bit colour, and windows can be drawn only in true colour of 15 bits or more";
}

} // namespace Velmora
