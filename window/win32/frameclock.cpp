#include "window/win32/frameclock.h"

namespace Velmora {

void FrameClock::Run(const std::function<Pumped(bool wait)>& dispatch, const std::function<void()>& tick)
{
    for (;;) {
        if (FollowsCompositor()) {
            // Everything pending first, the last tick's paint included; then
            // the tick comes with the compositor's next frame.
            switch (dispatch(false)) {
            case Pumped::Quit:
                return;
            case Pumped::Message:
                break;
            case Pumped::Nothing:
                if (WaitForFrame()) {
                    CountFrame();
                    tick();
                }
                break;
            }
        } else if (dispatch(true) == Pumped::Quit) {
            return;
        }
    }
}

void FrameClock::SetInterval(unsigned milliseconds)
{
    interval_ = milliseconds;
    if (running_ && timerSet_) {
        SetTimerTick();
    }
}

void FrameClock::Start()
{
    running_ = true;
    lastTiming_.reset();
    Pace();
}

void FrameClock::Stop()
{
    running_ = false;
    KillTimerTick();
}

void FrameClock::SetShown(bool shown)
{
    if (shown == !hidden_) {
        return;
    }
    hidden_ = !shown;
    if (!running_) {
        return;
    }
    KillTimerTick();
    if (shown) {
        // From where the run was: the next tick shows the next frame.
        lastTiming_.reset();
        Pace();
    }
}

void FrameClock::Pace()
{
    started_ = source_.Now();
    if (hidden_) {
        return;
    }
    if (inModalLoop_ || !source_.CompositionEnabled()) {
        SetTimerTick();
        return;
    }
    const std::optional<CompositionTiming> timing = source_.Timing();
    refreshPeriod_ = timing ? timing->refreshPeriod : 0;
}

bool FrameClock::WaitForFrame()
{
    const std::int64_t interval = static_cast<std::int64_t>(interval_) * source_.CounterTicksPerMillisecond();
    for (;;) {
        if (!source_.WaitForCompositorFrame()) {
            SetTimerTick();
            return false;
        }
        const std::int64_t now = source_.Now();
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

void FrameClock::CountFrame()
{
    ++counts_.ticksOnFrames;
    const std::optional<CompositionTiming> timing = source_.Timing();
    if (!timing) {
        return;
    }
    if (lastTiming_ && timing->refreshCount > lastTiming_->refreshCount) {
        const std::uint64_t refreshes = timing->refreshCount - lastTiming_->refreshCount;
        counts_.refreshes += refreshes;
        counts_.missedRefreshes += refreshes - 1;
    }
    if (lastTiming_ && timing->framesMissed > lastTiming_->framesMissed) {
        counts_.compositorFramesMissed += timing->framesMissed - lastTiming_->framesMissed;
    }
    lastTiming_ = timing;
}

void FrameClock::EnterModalLoop()
{
    inModalLoop_ = true;
    if (running_ && !hidden_ && !timerSet_) {
        SetTimerTick();
    }
}

void FrameClock::ExitModalLoop()
{
    inModalLoop_ = false;
    if (running_ && timerSet_ && source_.CompositionEnabled()) {
        KillTimerTick();
        lastTiming_.reset();
        Pace();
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
    timerSet_ = source_.SetTimer(interval_);
    if (!timerSet_) {
        // No timer to be had: the run stops with its last frame, as when a
        // tick fails; GO starts it again.
        running_ = false;
    }
}

void FrameClock::KillTimerTick()
{
    if (timerSet_) {
        source_.KillTimer();
        timerSet_ = false;
    }
}

} // namespace Velmora
