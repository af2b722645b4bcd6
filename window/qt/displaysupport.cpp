/*
 * Asks the X11 check for a display problem; Wayland and other window systems report none here.
 */
#include "window/qt/displaysupport.h"

#include "window/qt/windowsystem.h"
#include "window/qt/x11/x11display.h"

namespace Velmora {

std::optional<std::string> DisplayProblem()
{
    switch (CurrentWindowSystem()) {
    case WindowSystem::X11:
        return X11DisplayProblem();
    case WindowSystem::Wayland:
    case WindowSystem::Other:
        break;
    }
    return std::nullopt;
}

} // namespace Velmora
