#pragma once

#include "window/win32/dib.h"

#include <windows.h>

#include <string>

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
// The stock GUI font (DEFAULT_GUI_FONT) at this DPI.
GdiObject GuiFont(UINT dpi);
// A font of this face, size in points and character set at this DPI.
GdiObject PointFont(const std::wstring& face, double points, BYTE charset, UINT dpi);

} // namespace Velmora
