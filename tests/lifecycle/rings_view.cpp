#include "tests/lifecycle/rings_view.h"

#include "tests/support/presented_frames.h"
#include "tests/support/weston_screenshot.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Velmora::Testing {

namespace {

// Runs the plan's away and back actions at their times from now.
class Schedule {
public:
    explicit Schedule(const WatchPlan& plan)
    {
        if (plan.awayMs < 0) {
            return;
        }
        thread_ = std::thread([plan] {
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_until(start + std::chrono::milliseconds(plan.awayMs));
            if (plan.away) {
                plan.away();
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(plan.backMs));
            if (plan.back) {
                plan.back();
            }
        });
    }
    Schedule(const Schedule&) = delete;
    Schedule& operator=(const Schedule&) = delete;
    Schedule(Schedule&&) = delete;
    Schedule& operator=(Schedule&&) = delete;
    ~Schedule() { Join(); }

    void Join()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::thread thread_;
};

qint64 Ms(qint64 ns) { return ns / 1'000'000; }

// How long after the display came back the window may take to show again.
constexpr qint64 BackWithinNs = 500'000'000;

} // namespace

XServerRingsView::XServerRingsView(QRect canvas, double step)
    : canvas_(canvas)
    , step_(step)
{
}

RingsWatch XServerRingsView::Watch(const WatchPlan& plan)
{
    std::vector<PresentedFrame> frames;
    {
        PresentedFrames presented(canvas_);
        if (!presented.IsValid()) {
            RingsWatch unseen;
            unseen.fault = "the X server offers no XDamage or XShm";
            return unseen;
        }
        presented.Begin();
        Schedule schedule(plan);
        frames = presented.Watch(plan.milliseconds, step_, plan.likelyTick);
        schedule.Join();
    }

    RingsWatch watch;
    watch.frames = static_cast<int>(frames.size());
    const qint64 awayNs = static_cast<qint64>(plan.awayMs) * 1'000'000;
    const qint64 backNs = static_cast<qint64>(plan.backMs) * 1'000'000;
    const PresentedFrame* previous = nullptr;
    const PresentedFrame* beforeBack = nullptr;
    const PresentedFrame* back = nullptr;
    // While the display is away and as it comes back the screen may show
    // what lies under the window (minimized, it is unmapped).
    const auto whileAway = [&](qint64 ns) {
        return plan.awayMs >= 0 && ns >= awayNs && ns < backNs + BackWithinNs;
    };
    for (const PresentedFrame& frame : frames) {
        if (!frame.tick && whileAway(frame.readNs)) {
            continue;
        }
        if (!frame.tick) {
            watch.fault = QString("presentation %1, %2 ms into the watch, shows no exact frame of the run")
                              .arg(frame.presentations)
                              .arg(Ms(frame.readNs));
            return watch;
        }
        if (plan.awayMs >= 0 && frame.readNs < backNs) {
            watch.tickBeforeBack = frame.tick;
            beforeBack = &frame;
        }
        const bool isBack = frame.readNs >= backNs && !watch.tickBack
            && (!watch.tickBeforeBack || *frame.tick != *watch.tickBeforeBack);
        if (isBack) {
            watch.tickBack = frame.tick;
            back = &frame;
            watch.movedAgainMs = Ms(frame.readNs - backNs);
            watch.stillUntilMs = *watch.movedAgainMs;
        }
        // Each presentation shows the next tick's frame. Where the display
        // went away and came back, the window may show its last frame again
        // first, but the rings go on from where they stood.
        if (previous != nullptr) {
            const int apart = frame.presentations - previous->presentations;
            const int steps = *frame.tick - *previous->tick;
            const bool acrossAway = plan.awayMs >= 0 && previous->readNs < backNs + BackWithinNs && frame.readNs >= awayNs;
            const bool fits = acrossAway ? steps >= 0 && steps <= apart : steps == apart;
            if (!fits) {
                watch.fault = QString("ticks %1 and %2 were presented %3 apart, %4 ms into the watch")
                                  .arg(*previous->tick)
                                  .arg(*frame.tick)
                                  .arg(apart)
                                  .arg(Ms(frame.readNs));
                return watch;
            }
        }
        previous = &frame;
        watch.lastTick = frame.tick;
    }
    if (beforeBack != nullptr && back != nullptr) {
        // A frame shown as the display went (a tick) or as it came back (the
        // window's last frame again), replaced before it could be read, may
        // be a tick the rings went on from.
        const auto readBetween = std::count_if(frames.begin(), frames.end(), [&](const PresentedFrame& frame) {
            return frame.presentations > beforeBack->presentations && frame.presentations < back->presentations;
        });
        const int unread = back->presentations - beforeBack->presentations - 1 - static_cast<int>(readBetween);
        if (*back->tick - *beforeBack->tick > 1 + unread + plan.unseenTicks) {
            watch.fault = QString("the rings came back at tick %1 from tick %2, not on the next one (%3 frames "
                                  "between them could not be read, %4 ticks may go unseen)")
                              .arg(*back->tick)
                              .arg(*beforeBack->tick)
                              .arg(unread)
                              .arg(plan.unseenTicks);
        }
    }
    return watch;
}

RingsWatch CompositorRingsView::Watch(const WatchPlan& plan)
{
    RingsWatch watch;
    QElapsedTimer clock;
    clock.start();
    const Schedule schedule(plan);
    // A look asked for while the compositor is stopped is taken once it
    // goes on, so it counts as a look after `backMs`; the margin lets the
    // stop land first.
    constexpr qint64 StopLandsMs = 50;
    const auto takenAfterBack = [&plan](qint64 at) {
        return plan.awayMs < 0 || at >= plan.backMs || at >= plan.awayMs + StopLandsMs;
    };
    // What the rings must move on from: without an away, the last look of
    // the watch before; across one, the first look taken after it, as the
    // compositor may show a frame the program sent before the stop only
    // once it goes on.
    QImage reference = plan.awayMs < 0 ? last_ : QImage();
    // Where looks take longer than the watch (a slow build under load),
    // it goes on until one look could be compared with the one before.
    constexpr qint64 ToCompareMs = 10'000;
    bool compared = false;
    while (clock.elapsed() < plan.milliseconds || (!compared && clock.elapsed() < plan.milliseconds + ToCompareMs)) {
        // The compositor takes the picture at its first repaint after the
        // request, long before the picture is written and read back here.
        const qint64 at = clock.elapsed();
        const QImage screen = WestonScreenshot();
        if (screen.isNull()) {
            continue;
        }
        // Below the panel, the title bar and the row of controls.
        const QImage canvas = screen.copy(0, screen.height() / 4, screen.width(), screen.height() / 2);
        ++watch.frames;
        last_ = canvas;
        if (watch.movedAgainMs || !takenAfterBack(at)) {
            continue;
        }
        // Two looks alike show the rings stood still between them; a first
        // look alone shows nothing yet.
        compared = !reference.isNull();
        if (reference.isNull()) {
            reference = canvas;
        } else if (canvas == reference) {
            watch.stillUntilMs = std::max<qint64>(at - plan.backMs, 0);
        } else {
            watch.movedAgainMs = std::max<qint64>(at - plan.backMs, 0);
        }
    }
    return watch;
}

} // namespace Velmora::Testing
