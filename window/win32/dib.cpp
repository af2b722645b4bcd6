/*
 * Builds a Dib in a fixed order: the 32-bit pixel section, then a memory device context, then the
 * Dib, whose constructor selects the one into the other. Any step that fails returns null, and the
 * guards made so far release what was already taken.
 */
#include "window/win32/dib.h"

#include <new>
#include <utility>

namespace Velmora {

std::unique_ptr<Dib> Dib::Create(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes row zero the top row, so Pixels() starts at the top-left pixel.
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) {
        return nullptr;
    }
    MemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) {
        return nullptr;
    }
    // Short of memory the heap may be too: no exception leaves the shell.
    std::unique_ptr<Dib> dib(
        new (std::nothrow) Dib(std::move(bitmap), static_cast<std::uint32_t*>(bits), std::move(dc), width, height));
    // The Selection in the constructor reports failure only through IsSelected, so it is checked
    // here.
    if (!dib || !dib->selection_.IsSelected()) {
        return nullptr;
    }
    return dib;
}

Dib::Dib(GdiObject bitmap, std::uint32_t* pixels, MemoryDc dc, int width, int height)
    : bitmap_(std::move(bitmap))
    , pixels_(pixels)
    , dc_(std::move(dc))
    , selection_(dc_.get(), bitmap_.get())
    , width_(width)
    , height_(height)
{
}

} // namespace Velmora
