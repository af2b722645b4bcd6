#pragma once

#include "window/design/layout.h"

#include <algorithm>

namespace Velmora {

// On a touch screen a finger presses the row's controls: the box, GO and
// Close are at least this tall, in CSS pixels, as the platforms' guides ask
// (the least a finger can be asked to hit is 24). Their widths follow the
// row, which fits the page's width: 56 CSS pixels and more for a button on a
// page 320 wide.
inline constexpr int TouchTargetHeight = 44;

// The bounds of a control the user presses, wholly on the page (the design
// puts the box's top a pixel above it) and grown down to a touch target's
// height.
constexpr LayoutRect ForTouch(LayoutRect bounds)
{
    bounds.y = std::max(bounds.y, 0);
    bounds.height = std::max(bounds.height, TouchTargetHeight);
    return bounds;
}

} // namespace Velmora
