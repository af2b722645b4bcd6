#pragma once

#include <windows.h>

namespace Velmora {

// Where a child window lies in its parent's client area; empty when the
// window is gone.
RECT ChildBounds(HWND child);

} // namespace Velmora
