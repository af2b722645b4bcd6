#pragma once

#include <cstdlib>
#include <memory>

namespace Velmora {

// What xcb hands over (replies, events, errors) is the caller's to free with
// free(): this is the one place that does.
struct XcbFree {
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): xcb allocates with malloc()
    void operator()(void* owned) const { std::free(owned); }
};
template <typename T> using XcbOwned = std::unique_ptr<T, XcbFree>;

} // namespace Velmora
