/*
 * Gives a child window's rectangle in its parent's client coordinates, or an empty rectangle when
 * the window's rectangle cannot be read.
 */
#include "window/win32/childbounds.h"

namespace Velmora {

RECT ChildBounds(HWND child)
{
    RECT bounds{};
    if (GetWindowRect(child, &bounds) == FALSE) {
        return {};
    }
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

} // namespace Velmora
