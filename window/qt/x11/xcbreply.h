#pragma once

#include <cstdlib>
#include <memory>

namespace Velmora {

// What xcb hands over is the caller's to free with free().
struct XcbFree {
    void operator()(void* owned) const { std::free(owned); }
};
template <typename T> using XcbOwned = std::unique_ptr<T, XcbFree>;

} // namespace Velmora
