#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace Velmora::Testing {

// A watch of the turning rings, with something done to the display in the
// middle of it: `away` at `awayMs` (the server stopped, the window
// minimized...) and `back` at `backMs` (continued, restored...), both on a
// thread of their own while the watch goes on. Without `away` the rings are
// only watched, and come "back" at the start.
struct WatchPlan {
    int milliseconds = 1000;
    int awayMs = -1;
    int backMs = 0;
    std::function<void()> away;
    std::function<void()> back;
    // The tick the first frame seen likely shows: the last one seen before.
    int likelyTick = 0;
    // Ticks the program may paint after the display went and before it can
    // know, which nobody sees: the rings come back that much further on.
    int unseenTicks = 0;
};

// A plain look at the rings for this long.
inline WatchPlan Looking(int milliseconds, int likelyTick = 0)
{
    WatchPlan plan;
    plan.milliseconds = milliseconds;
    plan.likelyTick = likelyTick;
    return plan;
}

// A look at the rings while the display goes away after half a second, for
// `awayMs`, and comes back; watched for 1.5 s after.
inline WatchPlan LookingAcross(int awayMs, std::function<void()> away, std::function<void()> back, int likelyTick)
{
    WatchPlan plan = Looking(500 + awayMs + 1500, likelyTick);
    plan.awayMs = 500;
    plan.backMs = 500 + awayMs;
    plan.away = std::move(away);
    plan.back = std::move(back);
    return plan;
}

// What the screen showed of the rings over one watch.
struct RingsWatch {
    int frames = 0; // frames seen
    // From `backMs` to the first frame that shows the rings on from where
    // they stood; nothing when they did not move.
    std::optional<qint64> movedAgainMs;
    // From `backMs` to the last look that still showed them where they
    // stood. A view that sees every frame sees the move itself, and this
    // equals `movedAgainMs`; one that only looks now and then knows the
    // rings moved somewhere between the two.
    qint64 stillUntilMs = 0;
    // Where a view tells each frame's tick: the last one seen, the last one
    // seen before `backMs`, and the first new one after it.
    std::optional<int> lastTick;
    std::optional<int> tickBeforeBack;
    std::optional<int> tickBack;
    // Frames that are no exact frame of the run, or that are not one step
    // on from the frame before them; empty when all were.
    QString fault;
};

// How the test sees the program's rings from outside its process.
class RingsView {
public:
    RingsView() = default;
    RingsView(const RingsView&) = delete;
    RingsView& operator=(const RingsView&) = delete;
    RingsView(RingsView&&) = delete;
    RingsView& operator=(RingsView&&) = delete;
    virtual ~RingsView() = default;

    virtual RingsWatch Watch(const WatchPlan& plan) = 0;
    // Whether the view reads every frame presented and names its tick, or
    // only looks now and then.
    [[nodiscard]] virtual bool SeesEveryFrame() const = 0;
};

// On an X server: every frame presented on the canvas, read off the server
// (PresentedFrames) and named by its tick in a run at `step`.
class XServerRingsView final : public RingsView {
public:
    XServerRingsView(QRect canvas, double step);
    RingsWatch Watch(const WatchPlan& plan) override;
    [[nodiscard]] bool SeesEveryFrame() const override { return true; }

private:
    QRect canvas_;
    double step_;
};

// On Weston: the compositor's screenshots of its output, taken one after
// another, of the part of the screen the canvas of a maximized window
// always covers. They tell whether the rings move, not which frame they
// show.
class CompositorRingsView final : public RingsView {
public:
    RingsWatch Watch(const WatchPlan& plan) override;
    [[nodiscard]] bool SeesEveryFrame() const override { return false; }

private:
    QImage last_;
};

} // namespace Velmora::Testing
