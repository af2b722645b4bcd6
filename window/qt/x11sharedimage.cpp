/*
 * Shares an RGB32 image's memory with the X server (System V shared memory and MIT-SHM), so that
 * the server copies pixels to a window itself instead of receiving them over the socket. Available
 * and Takes check that the server and the window read the words as they lie; Create makes the
 * segment and attaches it on both sides; Image wraps the pixels in a QImage that keeps the shared
 * image alive. Present only sends a request, so WaitUntilPresented must come before the pixels are
 * written again. Every call looks up Qt's own connection anew.
 */
#include "window/qt/x11sharedimage.h"

#include <QGuiApplication>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Velmora {

namespace {

// Format_RGB32 is one 32-bit word a pixel, so a row 640 wide is 2560 bytes.
constexpr int BytesPerPixel = 4;

xcb_connection_t* Connection()
{
    // Null before the Qt application exists or on another platform: every caller then does
    // nothing, or answers false or nothing.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

const xcb_screen_t* Screen(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

// What xcb hands over is the caller's to free.
template <typename T> using XcbOwned = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the server to have handled every request sent so far.
void RoundTrip(xcb_connection_t* connection)
{
    // The server handles requests in order, so the reply to this cheap request means every earlier
    // one is done; the reply itself is freed at once.
    const XcbOwned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
}

} // namespace

bool X11SharedImage::Available()
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || xcb_get_extension_data(connection, &xcb_shm_id)->present == 0) {
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Low byte first on a 24-bit root screen, and 32 bits a pixel below, so the server reads each
    // word as Format_RGB32 holds it.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || Screen(connection)->root_depth != 24) {
        return false;
    }
    // The first depth-24 format listed decides the answer.
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem > 0; xcb_format_next(&format)) {
        if (format.data->depth == 24) {
            return format.data->bits_per_pixel == 32;
        }
    }
    return false;
}

bool X11SharedImage::Takes(std::uint32_t window)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return false;
    }
    const XcbOwned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    const XcbOwned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    // A request that fails, for instance on a window that is gone, gives no reply and so false.
    if (geometry == nullptr || attributes == nullptr || geometry->depth != 24) {
        return false;
    }
    // The image's pixels are 0xffRRGGBB words: the window's visual must
    // read them so.
    for (auto depth = xcb_screen_allowed_depths_iterator(Screen(connection)); depth.rem > 0;
         xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == attributes->visual) {
                return visual.data->red_mask == 0xFF0000u && visual.data->green_mask == 0x00FF00u
                    && visual.data->blue_mask == 0x0000FFu;
            }
        }
    }
    return false;
}

std::shared_ptr<X11SharedImage> X11SharedImage::Create(QSize size)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || size.isEmpty()) {
        return nullptr;
    }
    // Counted in size_t: 40000 x 40000 x 4 is 6.4e9 bytes, beyond an int.
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height())
        * BytesPerPixel;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        return nullptr;
    }
    void* address = shmat(id, nullptr, 0);
    // shmat fails with the address -1, which only a cast can name.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    std::shared_ptr<X11SharedImage> image(new X11SharedImage);
    image->size_ = size;
    image->pixels_ = static_cast<uchar*>(address);
    image->segment_ = xcb_generate_id(connection);
    const xcb_void_cookie_t attached
        = xcb_shm_attach_checked(connection, image->segment_, static_cast<std::uint32_t>(id), 0);
    // Waiting for the attach's outcome means the server has attached, or failed to, before the
    // segment is marked for removal just below.
    const XcbOwned<xcb_generic_error_t> error(xcb_request_check(connection, attached), &std::free);
    // Once both sides have attached, the segment goes away with the last
    // detach, even if the program ends abruptly.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        // Zero keeps the destructor from detaching a segment the server never attached; the pixels
        // are still unmapped there.
        image->segment_ = 0;
        return nullptr;
    }
    image->gc_ = xcb_generate_id(connection);
    // A GC with default values, which each put-image request needs.
    xcb_create_gc(connection, image->gc_, Screen(connection)->root, 0, nullptr);
    return image;
}

X11SharedImage::~X11SharedImage()
{
    xcb_connection_t* connection = Connection();
    if (connection != nullptr) {
        if (gc_ != 0) {
            xcb_free_gc(connection, gc_);
        }
        if (segment_ != 0) {
            xcb_shm_detach(connection, segment_);
            // The server may still read the pixels until it has detached.
            RoundTrip(connection);
        }
    }
    if (pixels_ != nullptr) {
        shmdt(pixels_);
    }
}

QImage X11SharedImage::Image()
{
    // The holder is the QImage's cleanup data, so this object lives until the last QImage sharing
    // these pixels goes; shared_from_this needs the shared_ptr that Create returns.
    auto* keeper = new std::shared_ptr<X11SharedImage>(shared_from_this());
    return { pixels_, size_.width(), size_.height(), static_cast<qsizetype>(size_.width()) * BytesPerPixel, QImage::Format_RGB32,
        [](void* info) { delete static_cast<std::shared_ptr<X11SharedImage>*>(info); }, keeper };
}

void X11SharedImage::Present(std::uint32_t window, const QRect& source, QPoint at)
{
    xcb_connection_t* connection = Connection();
    // Clipped to the image: source (-10, 0, 100, 50) on a 64x64 image gives part (0, 0, 64, 50),
    // drawn 10 pixels right of `at`, where it lies within the source.
    const QRect part = source.intersected(QRect(QPoint(0, 0), size_));
    if (connection == nullptr || part.isEmpty()) {
        return;
    }
    // Send-event is 0, so no completion event comes back: WaitUntilPresented learns of completion
    // by a round trip instead.
    xcb_shm_put_image(connection, window, gc_, static_cast<std::uint16_t>(size_.width()),
        static_cast<std::uint16_t>(size_.height()), static_cast<std::uint16_t>(part.x()),
        static_cast<std::uint16_t>(part.y()), static_cast<std::uint16_t>(part.width()),
        static_cast<std::uint16_t>(part.height()), static_cast<std::int16_t>(at.x() + part.x() - source.x()),
        static_cast<std::int16_t>(at.y() + part.y() - source.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    // Sent at once, so that the server starts copying before the next wait.
    xcb_flush(connection);
    presenting_ = true;
}

void X11SharedImage::WaitUntilPresented()
{
    xcb_connection_t* connection = Connection();
    // No round trip when nothing has been presented since the last wait.
    if (presenting_ && connection != nullptr) {
        RoundTrip(connection);
    }
    presenting_ = false;
}

} // namespace Velmora
