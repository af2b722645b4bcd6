/*
 * Makes X pixmaps that each hold one canvas frame. A shared frame lies over MIT-SHM memory, so the
 * server reads the image's bytes directly. An ordinary frame has a graphics context, and Upload
 * fills it with put-image requests. ChangesToHold and Forget record in unsent_ which pixels
 * changed, and Upload sends those and clears the record. A shared frame has no graphics context,
 * so for it Upload only clears the record. ReleaseSegment frees the pixmap but hands its segment
 * on, so a later frame whose bytes fit in it can reuse it.
 */
#include "window/qt/x11/framepixmap.h"

#include "window/qt/pagedmemory.h"
#include "window/qt/pixelformat.h"
#include "window/qt/x11/sharedsegment.h"
#include "window/qt/x11/x11connection.h"
#include "window/qt/x11/xcbreply.h"

#include <xcb/shm.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <optional>
#include <utility>

namespace Velmora {

std::unique_ptr<FramePixmap> FramePixmap::Create(
    const X11Connection& x11, QSize size, Kind kind, std::unique_ptr<SharedSegment> segment)
{
    // X pixmap sizes are 16-bit, so a width or height above 65535 cannot be made, and an empty
    // size has no pixels to hold.
    if (size.isEmpty() || size.width() > UINT16_MAX || size.height() > UINT16_MAX) {
        return nullptr;
    }
    std::unique_ptr<FramePixmap> frame(new FramePixmap(x11));
    // A shared frame is tried only where the connection shares pixmaps; an ordinary one is tried
    // for every non-empty size that fits.
    const bool made = kind == Kind::Shared ? x11.SharesPixmaps() && frame->Share(size, std::move(segment)) : frame->MakeOrdinary(size);
    if (!made) {
        return nullptr;
    }
    return frame;
}

bool FramePixmap::Share(QSize size, std::unique_ptr<SharedSegment> segment)
{
    xcb_connection_t* connection = x11_.Get();
    // Rows are laid end to end with no padding, so a 100×50 frame needs 100 × 50 × BytesPerPixel
    // bytes.
    const qsizetype bytesPerLine = static_cast<qsizetype>(size.width()) * BytesPerPixel;
    const auto bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
    // A segment passed in is reused only when it holds the whole frame. Otherwise new memory is
    // taken and attached, and the old segment is dropped on reassignment.
    if (segment == nullptr || segment->Size() < bytes) {
        std::optional<SharedMemory> memory = SharedMemory::Take(bytes);
        if (!memory) {
            return false;
        }
        segment = SharedSegment::Attach(x11_, std::move(*memory));
        if (segment == nullptr) {
            return false;
        }
    }
    // The segment is kept even if the pixmap request below fails; the destructor then detaches it.
    segment_ = std::move(segment);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    // xcb_request_check waits for the server's answer, so a refused pixmap is reported here
    // instead of as a later asynchronous error.
    const XcbOwned<xcb_generic_error_t> pixmapError(xcb_request_check(connection,
        xcb_shm_create_pixmap_checked(connection, pixmap, x11_.Screen().root, static_cast<std::uint16_t>(size.width()),
            static_cast<std::uint16_t>(size.height()), PixelDepth, segment_->Id(), 0)));
    if (pixmapError != nullptr) {
        return false;
    }
    pixmap_ = pixmap;
    // The image wraps the shared bytes without owning them, so it must be cleared before the
    // segment goes.
    image_ = QImage(segment_->Data(), size.width(), size.height(), bytesPerLine, PixelFormat);
    return true;
}

bool FramePixmap::MakeOrdinary(QSize size)
{
    xcb_connection_t* connection = x11_.Get();
    QImage image(size, PixelFormat);
    if (image.isNull()) {
        return false;
    }
    // Puts the image's pages in place now, as SharedMemory::Take does for shared memory.
    PagedMemory::MapPages(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const XcbOwned<xcb_generic_error_t> error(xcb_request_check(connection,
        xcb_create_pixmap_checked(connection, PixelDepth, pixmap, x11_.Screen().root,
            static_cast<std::uint16_t>(size.width()), static_cast<std::uint16_t>(size.height()))));
    if (error != nullptr) {
        return false;
    }
    pixmap_ = pixmap;
    // Only ordinary pixmaps get a graphics context; Upload treats a zero gc_ as a shared frame and
    // sends nothing.
    gc_ = xcb_generate_id(connection);
    xcb_create_gc(connection, gc_, pixmap_, 0, nullptr);
    image_ = std::move(image);
    return true;
}

std::unique_ptr<SharedSegment> FramePixmap::ReleaseSegment()
{
    if (pixmap_ != 0) {
        xcb_free_pixmap(x11_.Get(), pixmap_);
        pixmap_ = 0;
    }
    // The image may point into the segment, so it is cleared before the segment leaves.
    image_ = QImage();
    return std::move(segment_);
}

FramePixmap::~FramePixmap()
{
    xcb_connection_t* connection = x11_.Get();
    if (gc_ != 0) {
        xcb_free_gc(connection, gc_);
    }
    if (pixmap_ != 0) {
        xcb_free_pixmap(connection, pixmap_);
    }
    // Same order as ReleaseSegment: the image first, then the segment, whose destructor detaches
    // it on the server and waits.
    image_ = QImage();
    segment_.reset();
}

PixelRegion FramePixmap::ChangesToHold(const Frame& frame)
{
    const PixelRegion changes = held_.Update(frame, image_.width(), image_.height());
    // Pixels painted twice before a send are sent whole, rather than
    // tracking both regions.
    unsent_ = unsent_.Empty() ? changes : PixelRegion::Whole(image_.width(), image_.height());
    return changes;
}

void FramePixmap::Forget()
{
    held_.Forget();
    // Pixels set outside ChangesToHold leave nothing known of what changed, so the next Upload
    // sends the whole image.
    unsent_ = PixelRegion::Whole(image_.width(), image_.height());
}

void FramePixmap::Upload()
{
    // The record is cleared even for a shared frame, which has nothing to send.
    const PixelRegion unsent = std::exchange(unsent_, PixelRegion());
    if (gc_ == 0) {
        return;
    }
    xcb_connection_t* connection = x11_.Get();
    // In bands of rows that each fit in one request, and in a small one: the
    // server reads each request into a buffer of its own, which it grows to
    // the request's size and shrinks again after a large one. A band of a
    // whole frame has it take fresh memory of that size for every frame, and
    // fault it in page by page; bands of 256 KiB keep up with every refresh.
    constexpr std::uint32_t RequestHeaderBytes = 24;
    constexpr std::uint32_t BandBytes = 256U * 1024U;
    // The maximum request length is counted in four-byte units, hence the factor of four. After
    // the 24-byte header is subtracted, a band carries at most 262,120 bytes of pixels, or less
    // where the server allows only smaller requests.
    const std::uint32_t most
        = std::min(xcb_get_maximum_request_length(connection) * 4U, BandBytes) - RequestHeaderBytes;
    const auto imageBytesPerLine = static_cast<std::size_t>(image_.bytesPerLine());
    for (const PixelRect& rect : unsent.Rects()) {
        // The request takes the rectangle's rows back to back.
        const auto bytesPerLine = static_cast<std::uint32_t>(rect.width) * BytesPerPixel;
        // Example: with bytesPerLine 7680, 262120 / 7680 gives 34 rows a band. A row longer than
        // the limit still goes as a band of one row.
        const int rows = std::max(1, static_cast<int>(most / bytesPerLine));
        for (int top = rect.y; top < rect.y + rect.height; top += rows) {
            // The last band takes only the rows left: a 100-row rectangle with 34-row bands goes
            // as 34, 34, then 32.
            const int band = std::min(rows, rect.y + rect.height - top);
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            const std::uint8_t* data = image_.constScanLine(top) + (static_cast<std::size_t>(rect.x) * BytesPerPixel);
            // A rectangle as wide as the image is sent straight from its rows. A narrower one has
            // its rows copied back to back into packed_, one uint32 per pixel, because the request
            // carries no stride.
            if (rect.width != image_.width()) {
                packed_.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(band));
                for (int row = 0; row < band; ++row) {
                    std::memcpy(&packed_.at(static_cast<std::size_t>(row) * static_cast<std::size_t>(rect.width)),
                        data + (static_cast<std::size_t>(row) * imageBytesPerLine), // NOLINT(*-pointer-arithmetic)
                        bytesPerLine);
                }
                // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
                data = reinterpret_cast<const std::uint8_t*>(packed_.data());
            }
            // The data length is the band's rows times the rectangle's row bytes, which matches
            // what was packed or read in place.
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, static_cast<std::uint16_t>(rect.width),
                static_cast<std::uint16_t>(band), static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(top), 0,
                PixelDepth, bytesPerLine * static_cast<std::uint32_t>(band), data);
        }
    }
}

} // namespace Velmora
