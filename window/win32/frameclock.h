#pragma once

#include <windows.h>

namespace Velmora {

// The animation timer of the window. With desktop composition on (always, from
// Windows 8 on) its ticks follow the compositor's frames: once the message
// loop has nothing left to do, the last tick's paint included, it waits for
// the compositor's next frame and ticks then, so each tick's frame is
// presented once and no tick is skipped or doubled. Without composition, and
// while a modal loop of the system (moving or sizing the window, a menu) runs
// instead of ours, a WM_TIMER with the set interval delivers the ticks.
class FrameClock {
public:
    explicit FrameClock(UINT_PTR timerId)
        : timerId_(timerId)
    {
    }

    // The window whose WM_TIMER messages carry the timer's ticks.
    void Attach(HWND window) { window_ = window; }

    // After a start, the next tick comes with the first frame at least one
    // interval later (or, by WM_TIMER, one interval later).
    void SetInterval(UINT milliseconds);
    void Start();
    void Stop();

    // True while the message loop is to wait for the compositor's frames.
    [[nodiscard]] bool FollowsCompositor() const { return running_ && !timerSet_; }
    // Waits for the compositor's next frame that is at least one interval
    // after the start. False when the compositor presents no frame to wait
    // for (a hidden window, composition just turned off): the tick then
    // comes by WM_TIMER.
    bool WaitForFrame();
    // Whether a WM_TIMER with this id is one of the clock's ticks.
    [[nodiscard]] bool IsTick(WPARAM timerId) const { return running_ && timerSet_ && timerId == timerId_; }

    // A system modal loop runs instead of the program's own message loop.
    void EnterModalLoop();
    void ExitModalLoop();
    // Composition was turned on or off (Windows Vista and 7 only).
    void CompositionChanged();

private:
    void SetTimerTick();
    void KillTimerTick();

    HWND window_ = nullptr;
    UINT_PTR timerId_;
    UINT interval_ = 0;
    bool running_ = false;
    bool timerSet_ = false;
    bool inModalLoop_ = false;
    LONGLONG started_ = 0; // performance-counter ticks
    LONGLONG lastFrame_ = 0; // when the compositor's last frame came, over runs
    LONGLONG refreshPeriod_ = 0; // of the display, 0 when unknown
};

} // namespace Velmora
