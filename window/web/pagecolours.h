#pragma once

#include "window/design/colours.h"

namespace Velmora {

// A colour as the page's script takes it: 0xRRGGBB.
constexpr int PackedRgb(Rgb rgb) { return (int{ rgb.red } << 16) | (int{ rgb.green } << 8) | int{ rgb.blue }; }

} // namespace Velmora
