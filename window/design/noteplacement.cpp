/*
 * Puts the note beside the row when its one line fits with a gap before the window's edge,
 * otherwise wraps it under the row.
 */
#include "window/design/noteplacement.h"

#include <algorithm>

namespace Velmora {

LayoutRect PlaceNote(const LayoutRect& rowEnd, int windowWidth, int gap, int lineWidth,
    const std::function<int(int width)>& heightForWidth)
{
    const int besideLeft = rowEnd.Right() + gap;
    if (besideLeft + lineWidth + gap <= windowWidth) {
        return { besideLeft, rowEnd.y, lineWidth, std::max(rowEnd.height, heightForWidth(lineWidth)) };
    }
    // A window narrower than two gaps still gets a note one pixel wide: width 20 and gap 12 give
    // max(-4, 1) = 1.
    const int width = std::max(windowWidth - 2 * gap, 1);
    return { gap, rowEnd.Bottom() + gap, width, heightForWidth(width) };
}

} // namespace Velmora
