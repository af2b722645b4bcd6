/*
 * Maps Qt's platform plugin name to the window system: "xcb" is X11, any name that starts with
 * "wayland" is Wayland, and everything else is Other.
 */
#include "window/qt/windowsystem.h"

#include <QGuiApplication>

namespace Velmora {

WindowSystem CurrentWindowSystem()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        return WindowSystem::X11;
    }
    // "wayland" and its variants ("wayland-egl", "wayland-brcm").
    if (platform.startsWith(QLatin1String("wayland"))) {
        return WindowSystem::Wayland;
    }
    return WindowSystem::Other;
}

} // namespace Velmora
