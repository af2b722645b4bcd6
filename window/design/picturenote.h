#pragma once

#include <string_view>

namespace Velmora {

// What the window says, where the note about a step text stands, when the
// picture cannot be made: the canvas image or a frame needs more memory than
// the system gives the program. The rings stay where they are; the next GO
// tries again.
inline constexpr std::string_view PictureMemoryNote
    = "Not enough memory for the picture. Close other programs and press GO again.";

} // namespace Velmora
