#pragma once

#include "motion/frame.h"

namespace Velmora {

// Whether painting the shape on a width x height image can change a pixel:
// not when it is empty or lies wholly off the image. Painters skip the
// others, which also keeps far-off coordinates (down to INT_MIN) away from
// the toolkit's rasterizer.
bool LeavesPixels(const FrameShape& shape, int width, int height);

} // namespace Velmora
