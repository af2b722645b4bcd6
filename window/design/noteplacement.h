#pragma once

#include "window/design/layout.h"

#include <functional>

namespace Velmora {

// Where the note about a step text goes in a window `windowWidth` pixels
// wide, so that it stays whole at any width: beside the row of controls,
// level with its last control `rowEnd`, while its one line of `lineWidth`
// pixels fits there with `gap` pixels before it and before the window's
// right edge; otherwise under the row, `gap` pixels below it and from both
// edges, wrapped to the width left (at least one pixel). `heightForWidth`
// says how tall the note's text is when wrapped to a width; beside the row
// the note is at least as tall as the row.
LayoutRect PlaceNote(const LayoutRect& rowEnd, int windowWidth, int gap, int lineWidth,
    const std::function<int(int width)>& heightForWidth);

} // namespace Velmora
