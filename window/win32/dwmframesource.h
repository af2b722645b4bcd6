#pragma once

#include "window/win32/frameclock.h"

#include <windows.h>

namespace Velmora {

// The frame clock's system on Windows: the desktop window manager's flush and
// timing, the performance counter, and WM_TIMER on the window.
class DwmFrameSource final : public FrameSource {
public:
    explicit DwmFrameSource(UINT_PTR timerId)
        : timerId_(timerId)
    {
    }

    // The window whose WM_TIMER messages carry the timer's ticks.
    void Attach(HWND window) { window_ = window; }
    [[nodiscard]] UINT_PTR TimerId() const { return timerId_; }

    bool CompositionEnabled() override;
    bool WaitForCompositorFrame() override;
    std::optional<CompositionTiming> Timing() override;
    std::int64_t Now() override;
    std::int64_t CounterTicksPerMillisecond() override;
    bool SetTimer(unsigned milliseconds) override;
    void KillTimer() override;

private:
    HWND window_ = nullptr;
    UINT_PTR timerId_;
};

} // namespace Velmora
