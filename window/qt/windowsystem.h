#pragma once

namespace Velmora {

// The window system Qt runs the program's windows on, as Qt's platform
// plugin names it; decided once per process and asked wherever the shell
// takes a way of its own on one of them.
enum class WindowSystem { X11, Wayland, Other };

[[nodiscard]] WindowSystem CurrentWindowSystem();

} // namespace Velmora
