/*
 * Implements FrameSource with the desktop window manager, the performance counter and a WM_TIMER
 * timer on the attached window. Failed compositor calls come back as false or as nothing, and the
 * frame clock then falls back to the timer. Attach must come before SetTimer, because the timer is
 * set on window_.
 */
#include "window/win32/dwmframesource.h"

#include <dwmapi.h>

namespace Velmora {

bool DwmFrameSource::CompositionEnabled()
{
    BOOL enabled = FALSE;
    return SUCCEEDED(DwmIsCompositionEnabled(&enabled)) && enabled != FALSE;
}

bool DwmFrameSource::WaitForCompositorFrame() { return SUCCEEDED(DwmFlush()); }

std::optional<CompositionTiming> DwmFrameSource::Timing()
{
    // The whole desktop's timing: from Windows 8.1 on, a window's is refused.
    DWM_TIMING_INFO timing{};
    timing.cbSize = sizeof timing;
    if (FAILED(DwmGetCompositionTimingInfo(nullptr, &timing))) {
        return std::nullopt;
    }
    return CompositionTiming{ static_cast<std::int64_t>(timing.qpcRefreshPeriod), timing.cRefresh,
        timing.cFramesMissed };
}

std::int64_t DwmFrameSource::Now()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::int64_t DwmFrameSource::CounterTicksPerMillisecond()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // Truncated to whole ticks: a 10 MHz counter gives 10000 ticks per millisecond.
    return frequency.QuadPart / 1000;
}

bool DwmFrameSource::SetTimer(unsigned milliseconds)
{
    return ::SetTimer(window_, timerId_, milliseconds, nullptr) != 0;
}

void DwmFrameSource::KillTimer() { ::KillTimer(window_, timerId_); }

} // namespace Velmora
