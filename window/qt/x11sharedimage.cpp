#include "window/qt/x11sharedimage.h"

#include <QGuiApplication>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace Velmora {

namespace {

constexpr int BytesPerPixel = 4;

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

const xcb_screen_t* Screen(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

// Releases what xcb hands out (replies and errors come from malloc).
void Release(void* fromXcb)
{
    std::free(fromXcb); // NOLINT(cppcoreguidelines-no-malloc)
}

// Waits for the server to have handled every request sent so far.
void RoundTrip(xcb_connection_t* connection)
{
    Release(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

bool X11SharedImage::Available()
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || xcb_get_extension_data(connection, &xcb_shm_id)->present == 0) {
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || Screen(connection)->root_depth != 24) {
        return false;
    }
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem > 0; xcb_format_next(&format)) {
        if (format.data->depth == 24) {
            return format.data->bits_per_pixel == 32;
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
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height())
        * BytesPerPixel;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        return nullptr;
    }
    void* address = shmat(id, nullptr, 0);
    // shmat's failure value.
    if (address == reinterpret_cast<void*>(-1)) { // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    std::shared_ptr<X11SharedImage> image(new X11SharedImage);
    image->size_ = size;
    image->pixels_ = static_cast<uchar*>(address);
    image->segment_ = xcb_generate_id(connection);
    const xcb_void_cookie_t attached
        = xcb_shm_attach_checked(connection, image->segment_, static_cast<std::uint32_t>(id), 0);
    xcb_generic_error_t* error = xcb_request_check(connection, attached);
    // Once both sides have attached, the segment goes away with the last
    // detach, even if the program ends abruptly.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        Release(error);
        image->segment_ = 0;
        return nullptr;
    }
    image->gc_ = xcb_generate_id(connection);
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
    auto* keeper = new std::shared_ptr<X11SharedImage>(shared_from_this());
    return { pixels_, size_.width(), size_.height(), static_cast<qsizetype>(size_.width()) * BytesPerPixel,
        QImage::Format_RGB32,
        [](void* info) { delete static_cast<std::shared_ptr<X11SharedImage>*>(info); }, keeper };
}

void X11SharedImage::Present(std::uint32_t window, const QRect& target)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || target.isEmpty()) {
        return;
    }
    xcb_shm_put_image(connection, window, gc_, static_cast<std::uint16_t>(size_.width()),
        static_cast<std::uint16_t>(size_.height()), 0, 0, static_cast<std::uint16_t>(target.width()),
        static_cast<std::uint16_t>(target.height()), static_cast<std::int16_t>(target.x()),
        static_cast<std::int16_t>(target.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    xcb_flush(connection);
    presenting_ = true;
}

void X11SharedImage::WaitUntilPresented()
{
    xcb_connection_t* connection = Connection();
    if (presenting_ && connection != nullptr) {
        RoundTrip(connection);
    }
    presenting_ = false;
}

void X11FillRegion(std::uint32_t window, const QRegion& region, QRgb colour)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || region.isEmpty()) {
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : region) {
        rectangles.push_back({ static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
            static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height()) });
    }
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const std::uint32_t foreground = colour & 0xFFFFFFu;
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND, &foreground);
    xcb_poly_fill_rectangle(
        connection, window, gc, static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    xcb_free_gc(connection, gc);
    xcb_flush(connection);
}

} // namespace Velmora
