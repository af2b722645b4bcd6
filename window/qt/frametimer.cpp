#include "window/qt/frametimer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace Velmora {

namespace {

constexpr qint64 NsPerMs = 1'000'000;

// Whole milliseconds, rounded up, so that a wait never ends early.
int CeilMs(qint64 ns) { return static_cast<int>((ns + NsPerMs - 1) / NsPerMs); }

} // namespace

FrameTimer::FrameTimer(QWidget& window)
    : QObject(&window)
    , window_(window)
{
    clock_.start();
    wait_.setSingleShot(true);
    wait_.setTimerType(Qt::PreciseTimer);
    connect(&wait_, &QTimer::timeout, this, &FrameTimer::Tick);
}

qint64 FrameTimer::FramePeriodNs() const
{
    const QScreen* screen = window_.screen();
    const double hertz = screen != nullptr && screen->refreshRate() >= 1.0 ? screen->refreshRate() : 60.0;
    return std::llround(1e9 / hertz);
}

bool FrameTimer::FollowsCompositor() const
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && window_.windowHandle() != nullptr;
}

void FrameTimer::start()
{
    active_ = true;
    sinceStart_.start();
    wait_.stop();
    if (FollowsCompositor()) {
        QWindow* window = window_.windowHandle();
        // Installing twice would not filter twice; the latest install wins.
        window->removeEventFilter(this);
        window->installEventFilter(this);
        // The compositor answers at its next frame after the one that shows
        // what the window last presented.
        updateRequested_ = true;
        window->requestUpdate();
    } else {
        WaitForNextFrame();
    }
}

void FrameTimer::stop()
{
    active_ = false;
    wait_.stop();
}

void FrameTimer::WaitForNextFrame()
{
    // Frames fall on whole periods of the clock; the next tick takes the
    // first one at least an interval from now.
    const qint64 period = FramePeriodNs();
    const qint64 now = clock_.nsecsElapsed();
    const qint64 due = now + static_cast<qint64>(interval_) * NsPerMs;
    const qint64 frame = (due + period - 1) / period * period;
    wait_.start(CeilMs(frame - now));
}

bool FrameTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest || watched != window_.windowHandle() || !updateRequested_) {
        return QObject::eventFilter(watched, event);
    }
    updateRequested_ = false;
    if (active_) {
        TickAtFrame();
    }
    // The request was this timer's: the window itself has nothing to repaint.
    return true;
}

void FrameTimer::TickAtFrame()
{
    // A frame that comes sooner than an interval after the start is waited
    // out to the interval's end.
    const qint64 early = static_cast<qint64>(interval_) * NsPerMs - sinceStart_.nsecsElapsed();
    if (early > 0) {
        wait_.start(CeilMs(early));
        return;
    }
    Tick();
}

void FrameTimer::Tick()
{
    if (active_) {
        emit timeout();
    }
}

} // namespace Velmora
