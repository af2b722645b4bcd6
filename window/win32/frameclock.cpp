#include "window/win32/frameclock.h"

#include <dwmapi.h>

namespace Velmora {

namespace {

LONGLONG Now()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LONGLONG CounterTicksPerMillisecond()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart / 1000;
}

bool CompositionEnabled()
{
    BOOL enabled = FALSE;
    return SUCCEEDED(DwmIsCompositionEnabled(&enabled)) && enabled != FALSE;
}

LONGLONG DisplayRefreshPeriod()
{
    DWM_TIMING_INFO timing{};
    timing.cbSize = sizeof timing;
    return SUCCEEDED(DwmGetCompositionTimingInfo(nullptr, &timing)) ? static_cast<LONGLONG>(timing.qpcRefreshPeriod)
                                                                    : 0;
}

} // namespace

void FrameClock::SetInterval(UINT milliseconds)
{
    interval_ = milliseconds;
    if (running_ && timerSet_) {
        SetTimerTick();
    }
}

void FrameClock::Start()
{
    running_ = true;
    started_ = Now();
    if (inModalLoop_ || !CompositionEnabled()) {
        SetTimerTick();
    } else {
        refreshPeriod_ = DisplayRefreshPeriod();
    }
}

void FrameClock::Stop()
{
    running_ = false;
    KillTimerTick();
}

bool FrameClock::WaitForFrame()
{
    const LONGLONG interval = static_cast<LONGLONG>(interval_) * CounterTicksPerMillisecond();
    for (;;) {
        if (FAILED(DwmFlush())) {
            SetTimerTick();
            return false;
        }
        const LONGLONG now = Now();
        // A flush that returns well within a refresh period of the last frame
        // waited for nothing: the compositor is not presenting this window.
        if (lastFrame_ != 0 && now - lastFrame_ < refreshPeriod_ / 2) {
            lastFrame_ = 0;
            SetTimerTick();
            return false;
        }
        lastFrame_ = now;
        if (now - started_ >= interval) {
            return true;
        }
    }
}

void FrameClock::EnterModalLoop()
{
    inModalLoop_ = true;
    if (running_ && !timerSet_) {
        SetTimerTick();
    }
}

void FrameClock::ExitModalLoop()
{
    inModalLoop_ = false;
    if (running_ && timerSet_ && CompositionEnabled()) {
        KillTimerTick();
        refreshPeriod_ = DisplayRefreshPeriod();
    }
}

void FrameClock::CompositionChanged()
{
    if (running_) {
        Stop();
        Start();
    }
}

void FrameClock::SetTimerTick()
{
    timerSet_ = SetTimer(window_, timerId_, interval_, nullptr) != 0;
    if (!timerSet_) {
        // No timer to be had: the run stops with its last frame, as when a
        // tick fails; GO starts it again.
        running_ = false;
    }
}

void FrameClock::KillTimerTick()
{
    if (timerSet_) {
        KillTimer(window_, timerId_);
        timerSet_ = false;
    }
}

} // namespace Velmora
