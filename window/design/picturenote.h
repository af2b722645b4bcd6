#pragma once

#include <string_view>

namespace Velmora {

// What the window says, where the note about a step text stands, when the
// picture cannot be made: the canvas image or a frame needs more memory than
// the system gives the program. The rings stay where they are; the next GO
// tries again.
inline constexpr std::string_view PictureMemoryNote
    = "Not enough memory for the picture. Close other programs and press GO again.";

// What the page says there when the browser makes no canvas of the picture's
// size: browsers cap a canvas's width, height and area, whatever memory is
// free, and a smaller window gives a smaller picture.
inline constexpr std::string_view CanvasTooLargeNote
    = "The picture is larger than this browser can draw. Make the window smaller and press GO again.";

} // namespace Velmora
