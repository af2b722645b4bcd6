/*
 * Reads a window's update region into the kept buffer data_ and returns its rectangles as a span
 * into that buffer. Any step that fails, or a region that is empty, gives an empty span.
 */
#include "window/win32/updateregion.h"

#include "window/win32/gdiobject.h"

#include <cstddef>

namespace Velmora {

std::span<const RECT> UpdateRegion::Read(HWND window)
{
    const GdiObject object(CreateRectRgn(0, 0, 0, 0));
    auto* region = static_cast<HRGN>(object.get());
    if (region == nullptr) {
        return {};
    }
    const int kind = GetUpdateRgn(window, region, FALSE);
    if (kind != SIMPLEREGION && kind != COMPLEXREGION) {
        return {};
    }
    // A call with no buffer returns the byte size that the region's data needs.
    const DWORD bytes = GetRegionData(region, 0, nullptr);
    if (bytes < sizeof(RGNDATAHEADER)) {
        return {};
    }
    // The byte count is rounded up to whole RECTs of 16 bytes: 48 bytes give 3 RECTs, 50 give 4.
    data_.resize((bytes + sizeof(RECT) - 1) / sizeof(RECT));
    // RGNDATA is a header followed by its rectangles, all of 4-byte fields:
    // a buffer of RECTs holds it aligned.
    auto* data = reinterpret_cast<RGNDATA*>(data_.data());
    if (GetRegionData(region, bytes, data) == 0 || data->rdh.iType != RDH_RECTANGLES) {
        return {};
    }
    constexpr std::size_t headerRects = offsetof(RGNDATA, Buffer) / sizeof(RECT);
    static_assert(offsetof(RGNDATA, Buffer) % sizeof(RECT) == 0);
    const std::size_t count = data->rdh.nCount;
    // The span is returned only if the header's rectangle count fits inside the buffer.
    if (headerRects + count > data_.size()) {
        return {};
    }
    return std::span<const RECT>(data_).subspan(headerRects, count);
}

} // namespace Velmora
