/*
 * Opens a second xcb connection to the display Qt uses and refuses it unless the chosen screen
 * stores pixels as the canvas does and the server has the Present extension. It then records
 * whether MIT-SHM works and whether it makes shared pixmaps. The object owns the connection, and
 * its screen pointer points into that connection's setup data, so it is valid only while the
 * connection lives.
 */
#include "window/qt/x11/x11connection.h"

#include "window/qt/pixelformat.h"
#include "window/qt/presentinglog.h"
#include "window/qt/x11/xcbreply.h"

#include <xcb/present.h>
#include <xcb/shm.h>

namespace Velmora {

namespace {

// The server keeps the shell's pixels as they are: 32-bit words with the
// lowest byte first for its 24-bit depth.
bool KeepsShellPixels(const xcb_setup_t& setup, const xcb_screen_t& screen)
{
    // Byte order and root depth must both match before the pixmap formats are looked at; a
    // big-endian server is refused at once.
    if (setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen.root_depth != PixelDepth) {
        return false;
    }
    // The first format entry for PixelDepth decides: its bits per pixel must equal BytesPerPixel
    // times 8, so a depth kept in packed pixels of another width is refused.
    for (auto format = xcb_setup_pixmap_formats_iterator(&setup); format.rem > 0; xcb_format_next(&format)) {
        if (format.data->depth == PixelDepth) {
            return format.data->bits_per_pixel == BytesPerPixel * 8;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::Open()
{
    // The display Qt took its own connection to: Qt is given no display
    // of its own, so it is the environment's, as here.
    std::unique_ptr<X11Connection> x11(new X11Connection);
    int screen = 0;
    // xcb_connect sets `screen` to the display's default screen. A failed connect still returns a
    // connection object, so its error is checked. Returning nullptr lets the destructor disconnect
    // it.
    x11->connection_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(x11->connection_) != 0) {
        qCInfo(PresentingLog) << "X11: no connection of the canvas's own to the server";
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(x11->connection_);
    auto roots = xcb_setup_roots_iterator(setup);
    // Steps forward to the reported screen number; rem reaching 0 means the setup lists fewer
    // screens than that.
    for (int i = 0; i < screen && roots.rem > 0; ++i) {
        xcb_screen_next(&roots);
    }
    if (roots.rem == 0 || !KeepsShellPixels(*setup, *roots.data)) {
        qCInfo(PresentingLog).nospace() << "X11: the screen keeps pixels in another layout than the canvas's (depth "
                                        << (roots.rem == 0 ? 0 : roots.data->root_depth) << ")";
        return nullptr;
    }
    x11->screen_ = roots.data;

    // The extension must be present and answer a version query before its opcode is kept for
    // matching events.
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(x11->connection_, &xcb_present_id);
    if (present == nullptr || present->present == 0) {
        qCInfo(PresentingLog) << "X11: the server has no Present extension";
        return nullptr;
    }
    const XcbOwned<xcb_present_query_version_reply_t> presentVersion(xcb_present_query_version_reply(x11->connection_,
        xcb_present_query_version(x11->connection_, XCB_PRESENT_MAJOR_VERSION, XCB_PRESENT_MINOR_VERSION), nullptr));
    if (!presentVersion) {
        qCInfo(PresentingLog) << "X11: the server did not tell its Present extension's version";
        return nullptr;
    }
    x11->presentOpcode_ = present->major_opcode;

    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(x11->connection_, &xcb_shm_id);
    if (shm != nullptr && shm->present != 0) {
        const XcbOwned<xcb_shm_query_version_reply_t> shmVersion(
            xcb_shm_query_version_reply(x11->connection_, xcb_shm_query_version(x11->connection_), nullptr));
        // A version reply alone is enough for putting images through shared memory. Shared pixmaps
        // also need the server's support and the Z-pixmap layout.
        x11->sharesMemory_ = shmVersion != nullptr;
        x11->sharesPixmaps_ = shmVersion != nullptr && shmVersion->shared_pixmaps != 0
            && shmVersion->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    }
    if (!x11->sharesMemory_) {
        qCInfo(PresentingLog) << "X11: the server shares no memory (MIT-SHM): frames are sent to it";
    } else if (!x11->sharesPixmaps_) {
        qCInfo(PresentingLog) << "X11: the server shares no pixmaps: frames are put into ordinary ones";
    }
    return x11;
}

X11Connection::~X11Connection()
{
    // The server frees everything the connection made when it closes.
    xcb_disconnect(connection_);
}

bool X11Connection::WindowReadsPixels(xcb_window_t window) const
{
    const XcbOwned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    const XcbOwned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // Geometry gives the window's depth and attributes give its visual. A missing reply, such as
    // for a destroyed window, counts as not readable.
    if (geometry == nullptr || attributes == nullptr || geometry->depth != PixelDepth) {
        return false;
    }
    // Searches the screen's allowed depths for the window's visual; a visual not listed there
    // yields false.
    for (auto depth = xcb_screen_allowed_depths_iterator(screen_); depth.rem > 0; xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == attributes->visual) {
                return visual.data->red_mask == 0xFF0000u && visual.data->green_mask == 0x00FF00u
                    && visual.data->blue_mask == 0x0000FFu;
            }
        }
    }
    return false;
}

void X11Connection::RoundTrip() const
{
    // GetInputFocus has a reply. Waiting for it means the server has handled every earlier
    // request, and the reply is freed at once.
    const XcbOwned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

} // namespace Velmora
