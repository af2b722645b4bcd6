#pragma once

namespace Velmora {

// Whether a window manager runs, to carry out a request such as maximizing
// the window. On X11 one that runs says so on the root window
// (_NET_SUPPORTING_WM_CHECK names a window of its own that names itself).
// True where Qt has no connection to an X server to ask.
bool WindowManagerRuns();

// Whether the running window manager says it maximizes windows: the root's
// _NET_SUPPORTED lists both _NET_WM_STATE_MAXIMIZED_VERT and _HORZ.
bool WindowManagerMaximizes();

} // namespace Velmora
