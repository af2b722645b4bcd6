/*
 * Keeps one XFixes region on the server, refills it from a PixelRegion on each Hold and returns
 * the same id each time. Create gives nothing when the server lacks XFixes version 2 or later, and
 * the destructor destroys the region.
 */
#include "window/qt/x11/updateregion.h"

#include "window/qt/x11/x11connection.h"
#include "window/qt/x11/xcbreply.h"

#include <array>
#include <cstdint>

namespace Velmora {

std::unique_ptr<UpdateRegion> UpdateRegion::Create(const X11Connection& x11)
{
    xcb_connection_t* connection = x11.Get();
    // xcb_get_extension_data asks the server once per connection and caches the answer.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes == nullptr || xfixes->present == 0) {
        return nullptr;
    }
    // A client says which version it speaks before its first region.
    const XcbOwned<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    // Regions came with XFixes version 2, so an older server, or no reply at all, gives nothing.
    if (!version || version->major_version < 2) {
        return nullptr;
    }
    const xcb_xfixes_region_t id = xcb_generate_id(connection);
    // Created empty; Hold fills it.
    xcb_xfixes_create_region(connection, id, 0, nullptr);
    return std::unique_ptr<UpdateRegion>(new UpdateRegion(x11, id));
}

UpdateRegion::~UpdateRegion() { xcb_xfixes_destroy_region(x11_.Get(), id_); }

xcb_xfixes_region_t UpdateRegion::Hold(const PixelRegion& pixels)
{
    // The array is sized to PixelRegion::Capacity; at() throws rather than write past it.
    std::array<xcb_rectangle_t, PixelRegion::Capacity> rectangles{};
    std::uint32_t count = 0;
    for (const PixelRect& rect : pixels.Rects()) {
        rectangles.at(count++) = { static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
            static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height) };
    }
    // Setting replaces the region's rectangles, so nothing of the previous Hold remains, and zero
    // rectangles leave it empty.
    xcb_xfixes_set_region(x11_.Get(), id_, count, rectangles.data());
    return id_;
}

} // namespace Velmora
