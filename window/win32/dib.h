#pragma once

#include "window/win32/devicecontext.h"
#include "window/win32/gdiobject.h"

#include <windows.h>

#include <cstdint>
#include <memory>

namespace Velmora {

// A 32-bit top-down device-independent bitmap selected into its own memory
// device context, ready to draw on and to copy from. Its pixels are
// 0xAARRGGBB words (blue in the lowest byte), rows Width() pixels apart.
class Dib {
public:
    // Nothing when no such bitmap can be made (a zero size, no memory).
    static std::unique_ptr<Dib> Create(int width, int height);

    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    Dib(Dib&&) = delete;
    Dib& operator=(Dib&&) = delete;
    ~Dib() = default;

    [[nodiscard]] HDC Dc() const { return dc_.get(); }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // The first row's first pixel. GDI batches its drawing: after drawing
    // through Dc(), GdiFlush() before touching the pixels.
    [[nodiscard]] std::uint32_t* Pixels() const { return pixels_; }

private:
    struct DcDeleter {
        void operator()(HDC dc) const { DeleteDC(dc); }
    };
    using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

    Dib(GdiObject bitmap, std::uint32_t* pixels, MemoryDc dc, int width, int height);

    // Released in reverse: the bitmap is selected out, then the context goes,
    // then the bitmap.
    GdiObject bitmap_;
    std::uint32_t* pixels_;
    MemoryDc dc_;
    Selection selection_;
    int width_;
    int height_;
};

} // namespace Velmora
