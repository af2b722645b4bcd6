#include "window/qt/x11/refreshaccount.h"

namespace Velmora {

std::uint64_t RefreshAccount::PresentFrame()
{
    target_ = last_ == 0 ? 0 : last_ + 1;
    return target_;
}

void RefreshAccount::FrameShown(std::uint64_t refresh)
{
    // Each refresh between the target and the one that showed the frame
    // showed the previous frame again.
    if (counts_.shown > 0 && target_ != 0 && refresh > target_) {
        counts_.missedRefreshes += static_cast<std::int64_t>(refresh - target_);
    }
    ++counts_.shown;
    last_ = refresh;
}

void RefreshAccount::FrameDiscarded(std::uint64_t refresh)
{
    ++counts_.discarded;
    last_ = refresh;
}

void RefreshAccount::RefreshReported(std::uint64_t refresh) { last_ = refresh; }

} // namespace Velmora
