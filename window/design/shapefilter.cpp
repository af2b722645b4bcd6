#include "window/design/shapefilter.h"

namespace Velmora {

bool LeavesPixels(const FrameShape& shape, int width, int height)
{
    if (shape.width <= 0 || shape.height <= 0) {
        return false;
    }
    // The far edges in 64 bits: x + width can pass INT_MAX.
    const long long right = static_cast<long long>(shape.x) + shape.width;
    const long long bottom = static_cast<long long>(shape.y) + shape.height;
    return right > 0 && bottom > 0 && shape.x < width && shape.y < height;
}

} // namespace Velmora
