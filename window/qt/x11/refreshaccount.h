#pragma once

#include "window/qt/presenter.h"

#include <cstdint>

namespace Velmora {

// The refreshes, by the X server's refresh counter, that frames are
// presented for and that the server reports them shown at, and what that
// makes of the display's counts. The first report of all and the first
// frame shown have nothing before them to be late after.
class RefreshAccount {
public:
    // The refresh to present a frame for now: the one after the last frame
    // shown or refresh reported; before any, zero (the next one there is).
    std::uint64_t PresentFrame();
    void FrameShown(std::uint64_t refresh);
    void FrameDiscarded(std::uint64_t refresh);
    // A refresh reported with no frame presented for it.
    void RefreshReported(std::uint64_t refresh);

    [[nodiscard]] const DisplayCounts& Counts() const { return counts_; }

private:
    DisplayCounts counts_;
    // The last refresh reported, for a frame or on its own; zero before the
    // first.
    std::uint64_t last_ = 0;
    // The refresh the latest frame was presented for.
    std::uint64_t target_ = 0;
};

} // namespace Velmora
