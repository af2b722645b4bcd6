#pragma once

#include <optional>
#include <string>

namespace Velmora {

// Why Qt cannot draw windows on the X display it is connected to, in a
// short line for a person; nothing when it can. Qt paints a window into an
// image of the screen's own pixels, which it has only for true or direct
// colour of 15 bits and more: on a screen of 8-bit colour map entries it
// crashes at the first paint.
std::optional<std::string> X11DisplayProblem();

} // namespace Velmora
