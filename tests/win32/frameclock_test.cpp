// The Win32 shell's frame clock on a simulated compositor: its pacing rule
// needs no Windows, so it is tested here with the flush and the clock
// injected.

#include "window/win32/frameclock.h"

#include <gtest/gtest.h>

#include <functional>

namespace Velmora {
namespace {

constexpr std::int64_t TicksPerMillisecond = 1000;
constexpr std::int64_t RefreshPeriod = 16'667; // 60 Hz

// A display refreshing at 60 Hz behind a compositor. A flush waits for the
// next refresh, unless the compositor presents nothing for the window: then
// it returns at once.
class SimulatedCompositor final : public FrameSource {
public:
    bool composition = true;
    bool presentsWindow = true;
    // Refreshes a flush lets pass: 1, or more when the compositor is late.
    std::function<int()> refreshesPerFlush = [] { return 1; };

    std::int64_t now = 1'000'000;
    std::uint64_t refreshCount = 500;
    std::uint64_t framesMissed = 7;
    int flushes = 0;
    bool timerSet = false;
    unsigned timerInterval = 0;

    bool CompositionEnabled() override { return composition; }
    bool WaitForCompositorFrame() override
    {
        ++flushes;
        if (presentsWindow) {
            const int refreshes = refreshesPerFlush();
            now += RefreshPeriod * refreshes;
            refreshCount += static_cast<std::uint64_t>(refreshes);
            framesMissed += static_cast<std::uint64_t>(refreshes - 1);
        } else {
            now += 50;
        }
        return true;
    }
    std::optional<CompositionTiming> Timing() override
    {
        return CompositionTiming{ RefreshPeriod, refreshCount, framesMissed };
    }
    std::int64_t Now() override { return now; }
    std::int64_t CounterTicksPerMillisecond() override { return TicksPerMillisecond; }
    bool SetTimer(unsigned milliseconds) override
    {
        timerSet = true;
        timerInterval = milliseconds;
        return true;
    }
    void KillTimer() override { timerSet = false; }
};

// Runs the clock's loop with no messages until `ticks` ticks came by the
// compositor, or until the loop would wait for a message (the timer's way).
struct LoopRun {
    int ticks = 0;
    bool waitedForMessage = false;
};

LoopRun RunFor(FrameClock& clock, int ticks, const std::function<void(int tick)>& onTick = {})
{
    LoopRun run;
    clock.Run(
        [&](bool wait) {
            if (wait) {
                run.waitedForMessage = true;
                return Pumped::Quit;
            }
            return run.ticks == ticks ? Pumped::Quit : Pumped::Nothing;
        },
        [&] {
            ++run.ticks;
            if (onTick) {
                onTick(run.ticks);
            }
        });
    return run;
}

TEST(FrameClock, TicksOncePerCompositorFrame)
{
    SimulatedCompositor compositor;
    FrameClock clock(compositor);
    clock.SetInterval(1);
    clock.Start();
    const LoopRun run = RunFor(clock, 30);
    EXPECT_EQ(run.ticks, 30);
    EXPECT_FALSE(run.waitedForMessage) << "ticks fell back to the timer";
    EXPECT_EQ(compositor.flushes, 30);
    EXPECT_FALSE(compositor.timerSet);
    EXPECT_FALSE(clock.IsTick()) << "a timer message would tick as well";
}

// The first tick comes with the first frame at least one interval after the
// start, not with the next frame.
TEST(FrameClock, FirstTickWaitsForAFrameOneIntervalOn)
{
    const struct {
        unsigned interval;
        int flushesForFirstTick;
    } cases[] = { { 1, 1 }, { 16, 1 }, { 17, 2 }, { 40, 3 } };
    for (const auto& c : cases) {
        SimulatedCompositor compositor;
        FrameClock clock(compositor);
        clock.SetInterval(c.interval);
        clock.Start();
        RunFor(clock, 1);
        EXPECT_EQ(compositor.flushes, c.flushesForFirstTick) << c.interval << " ms";
    }
}

TEST(FrameClock, WithoutCompositionTheTimerTicks)
{
    SimulatedCompositor compositor;
    compositor.composition = false;
    FrameClock clock(compositor);
    clock.SetInterval(1);
    clock.Start();
    EXPECT_TRUE(compositor.timerSet);
    EXPECT_EQ(compositor.timerInterval, 1U);
    EXPECT_TRUE(clock.IsTick());
    const LoopRun run = RunFor(clock, 1);
    EXPECT_TRUE(run.waitedForMessage);
    EXPECT_EQ(compositor.flushes, 0);
}

// A flush that returns well within a refresh period of the last frame waited
// for nothing: the ticks go to the timer rather than spinning.
TEST(FrameClock, AFlushThatWaitsForNothingHandsTheTicksToTheTimer)
{
    SimulatedCompositor compositor;
    FrameClock clock(compositor);
    clock.SetInterval(1);
    clock.Start();
    const LoopRun run = RunFor(clock, 3, [&](int) { compositor.presentsWindow = false; });
    EXPECT_EQ(run.ticks, 1);
    EXPECT_TRUE(run.waitedForMessage);
    EXPECT_TRUE(compositor.timerSet);
    EXPECT_TRUE(clock.IsTick());
}

TEST(FrameClock, StopEndsTheTicksOfEitherWay)
{
    SimulatedCompositor compositor;
    FrameClock clock(compositor);
    clock.SetInterval(1);
    clock.Start();
    clock.EnterModalLoop(); // the system's loop: the timer ticks
    EXPECT_TRUE(compositor.timerSet);
    clock.Stop();
    EXPECT_FALSE(compositor.timerSet);
    EXPECT_FALSE(clock.IsTick());
    EXPECT_TRUE(RunFor(clock, 1).waitedForMessage);
    clock.ExitModalLoop();
    EXPECT_EQ(compositor.flushes, 0);
}

// Moving or sizing the window runs the system's modal loop, which ticks by
// timer; once it ends, the ticks follow the compositor's frames again.
TEST(FrameClock, AfterAModalLoopTheTicksFollowTheCompositorAgain)
{
    SimulatedCompositor compositor;
    FrameClock clock(compositor);
    clock.SetInterval(1);
    clock.Start();
    clock.EnterModalLoop();
    EXPECT_TRUE(clock.IsTick());
    clock.ExitModalLoop();
    const LoopRun run = RunFor(clock, 10);
    EXPECT_EQ(run.ticks, 10);
    EXPECT_FALSE(run.waitedForMessage) << "the ticks stayed on the timer";
    EXPECT_EQ(compositor.flushes, 10);
    EXPECT_FALSE(compositor.timerSet);
    EXPECT_FALSE(clock.IsTick()) << "a timer message would tick as well";
}

// While minimized or hidden there are no frames and no ticks by either way;
// shown again, the run goes on with the compositor's frames.
TEST(FrameClock, NoTicksWhileHiddenAndTicksResumeWhenShown)
{
    for (const bool composition : { true, false }) {
        SimulatedCompositor compositor;
        compositor.composition = composition;
        FrameClock clock(compositor);
        clock.SetInterval(1);
        clock.Start();
        clock.SetShown(false);
        EXPECT_FALSE(compositor.timerSet);
        EXPECT_FALSE(clock.IsTick());
        EXPECT_TRUE(RunFor(clock, 1).waitedForMessage) << "a hidden window's loop must wait for messages";
        EXPECT_EQ(compositor.flushes, 0);
        EXPECT_TRUE(clock.IsRunning());

        clock.SetShown(true);
        if (composition) {
            EXPECT_EQ(RunFor(clock, 5).ticks, 5);
        } else {
            EXPECT_TRUE(compositor.timerSet);
            EXPECT_TRUE(clock.IsTick());
        }
    }
}

// The counts come from the compositor's own counters: each tick on a frame
// one refresh after the previous one, or more when the display showed a
// frame twice.
TEST(FrameClock, CountsRefreshesAndTheOnesMissed)
{
    const struct {
        const char* what;
        std::vector<int> refreshesPerFlush;
        CompositionCounts counts;
    } cases[] = {
        { "every refresh", { 1, 1, 1, 1, 1 }, { 5, 4, 0, 0 } },
        { "one frame late", { 1, 1, 2, 1, 1 }, { 5, 5, 1, 1 } },
        { "three refreshes at once", { 1, 3, 1 }, { 3, 4, 2, 2 } },
    };
    for (const auto& c : cases) {
        SimulatedCompositor compositor;
        std::size_t flush = 0;
        compositor.refreshesPerFlush = [&] { return c.refreshesPerFlush.at(flush++); };
        FrameClock clock(compositor);
        clock.SetInterval(1);
        clock.Start();
        RunFor(clock, static_cast<int>(c.refreshesPerFlush.size()));
        const CompositionCounts& counts = clock.Counts();
        EXPECT_EQ(counts.ticksOnFrames, c.counts.ticksOnFrames) << c.what;
        EXPECT_EQ(counts.refreshes, c.counts.refreshes) << c.what;
        EXPECT_EQ(counts.missedRefreshes, c.counts.missedRefreshes) << c.what;
        EXPECT_EQ(counts.compositorFramesMissed, c.counts.compositorFramesMissed) << c.what;
    }
}

} // namespace
} // namespace Velmora
