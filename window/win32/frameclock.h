#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace Velmora {

// The compositor's clock as the system reports it, in performance-counter
// ticks and refresh counts.
struct CompositionTiming {
    std::int64_t refreshPeriod = 0; // 0 when unknown
    std::uint64_t refreshCount = 0; // refreshes of the display so far
    std::uint64_t framesMissed = 0; // compositor frames missed so far
};

// What the clock needs of the system: the compositor, the performance
// counter, and a timer whose ticks arrive as window messages. The program's
// is Win32's (dwmframesource.h); tests give their own.
class FrameSource {
public:
    FrameSource() = default;
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;
    FrameSource(FrameSource&&) = delete;
    FrameSource& operator=(FrameSource&&) = delete;
    virtual ~FrameSource() = default;

    virtual bool CompositionEnabled() = 0;
    // Waits for the compositor's next frame; false when it cannot.
    virtual bool WaitForCompositorFrame() = 0;
    // Nothing when the compositor does not say.
    virtual std::optional<CompositionTiming> Timing() = 0;
    virtual std::int64_t Now() = 0;
    virtual std::int64_t CounterTicksPerMillisecond() = 0;
    // The timer that ticks by message; false when none is to be had.
    virtual bool SetTimer(unsigned milliseconds) = 0;
    virtual void KillTimer() = 0;
};

// What the display did with the frames of the runs so far, from the
// compositor's own counters: kept for tests and benchmarks, never shown.
struct CompositionCounts {
    std::uint64_t ticksOnFrames = 0; // ticks that came with a compositor frame
    std::uint64_t refreshes = 0; // refreshes from each such tick to the next
    // Refreshes between two such ticks beyond the one expected: a frame
    // shown twice, as the viewer sees it.
    std::uint64_t missedRefreshes = 0;
    std::uint64_t compositorFramesMissed = 0; // as the compositor counts them
};

// How the message loop hands over the window's messages: one message taken
// and dispatched, none waiting, or the loop is to end.
enum class Pumped { Message, Nothing, Quit };

// The animation timer of the window. With desktop composition on (always, from
// Windows 8 on) its ticks follow the compositor's frames: once the message
// loop has nothing left to do, the last tick's paint included, it waits for
// the compositor's next frame and ticks then, so each tick's frame is
// presented once and no tick is skipped or doubled. Without composition, while
// a modal loop of the system (moving or sizing the window, a menu) runs
// instead of ours, and while the compositor presents nothing for the window
// (a flush that returns well within a refresh period of the last frame waited
// for nothing), a timer message with the set interval delivers the ticks.
// While the window is minimized or hidden it has no frames, and no ticks come
// by either way; they resume when it is shown again.
class FrameClock {
public:
    explicit FrameClock(FrameSource& source)
        : source_(source)
    {
    }

    // The message loop until it is told to end. `dispatch(wait)` takes the
    // next message, waiting for one only when `wait` is set, and dispatches
    // it; `tick` is the timer's tick. Timer messages carry the other ticks
    // through the window (IsTick).
    void Run(const std::function<Pumped(bool wait)>& dispatch, const std::function<void()>& tick);

    // After a start, the next tick comes with the first frame at least one
    // interval later (or, by timer message, one interval later).
    void SetInterval(unsigned milliseconds);
    void Start();
    void Stop();
    [[nodiscard]] bool IsRunning() const { return running_; }
    // Whether a timer message is one of the clock's ticks.
    [[nodiscard]] bool IsTick() const { return running_ && !hidden_ && timerSet_; }

    // The window was minimized or hidden, or shown again.
    void SetShown(bool shown);
    // A system modal loop runs instead of the program's own message loop.
    void EnterModalLoop();
    void ExitModalLoop();
    // Composition was turned on or off (Windows Vista and 7 only).
    void CompositionChanged();

    [[nodiscard]] const CompositionCounts& Counts() const { return counts_; }

private:
    // True while the message loop is to wait for the compositor's frames.
    [[nodiscard]] bool FollowsCompositor() const { return running_ && !hidden_ && !timerSet_; }
    // Waits for the compositor's next frame that is at least one interval
    // after the start. False when the compositor presents no frame to wait
    // for: the tick then comes by timer message.
    bool WaitForFrame();
    // The ticks' way from here: the compositor's frames or the timer.
    void Pace();
    void CountFrame();
    void SetTimerTick();
    void KillTimerTick();

    FrameSource& source_;
    unsigned interval_ = 0;
    bool running_ = false;
    bool hidden_ = false;
    bool timerSet_ = false;
    bool inModalLoop_ = false;
    std::int64_t started_ = 0; // counter ticks
    std::int64_t lastFrame_ = 0; // when the compositor's last frame came, over runs
    std::int64_t refreshPeriod_ = 0; // of the display, 0 when unknown
    std::optional<CompositionTiming> lastTiming_; // at the last tick on a frame of this run
    CompositionCounts counts_;
};

} // namespace Velmora
