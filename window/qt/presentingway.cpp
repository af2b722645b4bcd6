/*
 * Picks the way of presenting from Qt's platform plugin name. "xcb" gives X11, any name starting
 * with "wayland" gives Wayland, and every other platform gets Qt's repaint on a clock. Each choice
 * is logged with the platform name.
 */
#include "window/qt/presentingway.h"

#include "window/qt/presentinglog.h"

#include <QGuiApplication>

namespace Velmora {

std::unique_ptr<PresentingWay> ChoosePresentingWay()
{
    // As Qt's platform plugin names the window system.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        qCInfo(PresentingLog) << "chosen: X11, Qt's platform is" << platform;
        return MakeX11Way();
    }
    // "wayland" and its variants ("wayland-egl", "wayland-brcm").
    if (platform.startsWith(QLatin1String("wayland"))) {
        qCInfo(PresentingLog) << "chosen: Wayland, Qt's platform is" << platform;
        return MakeWaylandWay();
    }
    qCInfo(PresentingLog) << "chosen: Qt's repaint on a clock, as Qt's platform" << platform
                          << "has no way of the shell's own";
    return MakeBackingStoreWay();
}

} // namespace Velmora
