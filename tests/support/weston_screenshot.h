#pragma once

#include <QImage>

namespace Velmora::Testing {

// The whole output of the Weston that WAYLAND_DISPLAY names, as it composed
// it (weston-screenshooter), in RGB32; a null image when it could not be
// had.
QImage WestonScreenshot();

} // namespace Velmora::Testing
