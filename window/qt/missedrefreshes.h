#pragma once

#include <cstdint>

namespace Velmora {

// Counts the refreshes a display showed no new frame at, from the refresh
// counter each frame was shown at: between two frames shown one after the
// other, every refresh in between is one the later frame missed. A display
// that keeps no counter reports 0 for every frame, and then none are
// counted.
class MissedRefreshes {
public:
    // A frame shown at this refresh; returns the refreshes it missed.
    std::int64_t Shown(std::uint64_t refresh)
    {
        const std::uint64_t last = last_;
        last_ = refresh;
        if (last == 0 || refresh <= last + 1) {
            return 0;
        }
        return static_cast<std::int64_t>(refresh - last - 1);
    }

private:
    // The refresh of the last frame shown; 0 before the first.
    std::uint64_t last_ = 0;
};

} // namespace Velmora
