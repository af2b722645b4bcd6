#pragma once

#include "window/design/colours.h"

#include <windows.h>

#include <memory>
#include <type_traits>

namespace Velmora {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
// A pen, brush, font or bitmap that is deleted with its owner; empty when
// GDI could not make it.
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

// A design colour as GDI takes it.
constexpr COLORREF ToColorRef(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

} // namespace Velmora
