#pragma once

class QWidget;

namespace Velmora {

// Sizes the backing store of the top-level widget `window` to the window at
// once and has the system put its pages in place, before Qt paints into
// them one by one: a frame of fresh memory written a page at a time takes a
// page fault for each page (see PagedMemory). Called as the window is
// resized. For Qt's X11 backing store only, whose image exists between
// paints; Qt's Wayland backing store has its buffer only while it paints.
void MapWindowPages(QWidget& window);

} // namespace Velmora
