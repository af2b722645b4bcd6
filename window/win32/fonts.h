#pragma once

#include "window/design/layout.h"
#include "window/win32/gdiobject.h"

#include <windows.h>

#include <string>

namespace Velmora {

// The stock GUI font (DEFAULT_GUI_FONT) at this DPI.
GdiObject GuiFont(UINT dpi);
// A font of this face, size in points and character set at this DPI.
GdiObject PointFont(const std::wstring& face, double points, BYTE charset, UINT dpi);
// The font as the layout measures it (see FontMeasureSample); the design's
// measure when the font cannot be measured.
FontMeasure MeasureFont(HFONT font);
// The size of the text in this font (none: the system's), as the window
// shows it; zero when it cannot be measured.
SIZE TextExtent(HWND window, HFONT font, const std::wstring& text);

} // namespace Velmora
