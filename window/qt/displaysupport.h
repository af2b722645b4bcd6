#pragma once

#include <optional>
#include <string>

namespace Velmora {

// Why the program's window cannot be drawn on the display Qt runs it on, in
// a short line for a person; nothing when it can. Asked once, before any
// window is made.
std::optional<std::string> DisplayProblem();

} // namespace Velmora
