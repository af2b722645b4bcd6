#pragma once

#include <windows.h>

namespace Velmora {

// What depends on the DPI a window is laid out for, on every Windows from
// Vista on. The per-monitor functions of Windows 10 are looked up when the
// program runs; where they are missing, the system's DPI holds everywhere.

// The system's DPI: what every window has where DPI is not per monitor.
UINT SystemDpi();
// The DPI of the monitor the window is on.
UINT WindowDpi(HWND window);
// The outer size of a window with this style whose client area has this size.
SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

} // namespace Velmora
