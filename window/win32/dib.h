#pragma once

#include "window/design/colours.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace Velmora {

constexpr COLORREF ToColorRef(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
// A pen, brush, font or bitmap that is deleted with its owner.
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

// A 32-bit top-down device-independent bitmap selected into its own memory
// device context, ready to draw on and to copy from.
class Dib {
public:
    // Nothing when no such bitmap can be made (a zero size, no memory).
    static std::optional<Dib> Create(int width, int height);

    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    Dib(Dib&& other) noexcept;
    Dib& operator=(Dib&& other) noexcept;
    ~Dib();

    [[nodiscard]] HDC Dc() const { return dc_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

private:
    Dib(HDC dc, HBITMAP bitmap, HGDIOBJ previous, int width, int height);
    void Release();

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace Velmora
