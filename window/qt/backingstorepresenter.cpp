#include "window/qt/backingstorepresenter.h"

#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cmath>

namespace Velmora {

namespace {

constexpr std::int64_t NsPerMs = 1'000'000;

// Whole milliseconds, rounded up, so that a wait never ends early.
int CeilMs(std::int64_t ns) { return static_cast<int>((ns + NsPerMs - 1) / NsPerMs); }

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

BackingStorePresenter::BackingStorePresenter(QImage image, QWidget& canvas)
    : image_(std::move(image))
    , canvas_(canvas)
{
    wait_.setSingleShot(true);
    wait_.setTimerType(Qt::PreciseTimer);
    connect(&wait_, &QTimer::timeout, this, [this] { emit DisplayFrame(nextFrame_); });
}

std::int64_t BackingStorePresenter::FramePeriodNs(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    const double hertz = screen != nullptr && screen->refreshRate() >= 1.0 ? screen->refreshRate() : 60.0;
    return std::llround(1e9 / hertz);
}

bool BackingStorePresenter::Present(QPoint /*at*/, const PixelRegion& /*changed*/)
{
    // Qt's repaint goes to the screen at once: the frame is as good as shown.
    ++counts_.shown;
    return false;
}

void BackingStorePresenter::RequestDisplayFrame()
{
    // Frames fall on whole periods of the monotonic clock.
    const std::int64_t period = FramePeriodNs(canvas_);
    const std::int64_t now = NowNs();
    nextFrame_ = now / period + 1;
    wait_.start(CeilMs(nextFrame_ * period - now));
}

} // namespace Velmora
