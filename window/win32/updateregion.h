#pragma once

#include <windows.h>

#include <span>
#include <vector>

namespace Velmora {

// The rectangles of a window's update region, as Windows keeps them: the
// parts a WM_PAINT is to repaint, each exposed or invalidated area on its
// own rather than one box around them all.
class UpdateRegion {
public:
    // Reads the window's update region; call it before BeginPaint, which
    // empties the region. Empty when the region is empty or cannot be read.
    // The rectangles stay valid until the next Read.
    std::span<const RECT> Read(HWND window);

private:
    // The region's data (RGNDATA: its header, then the rectangles), in a
    // buffer that grows to the largest region read and is kept.
    std::vector<RECT> data_;
};

} // namespace Velmora
