#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>

namespace Velmora {

class Canvas;
class Presenter;

// The animation's user-interface timer, whose resolution is one display
// frame: after a start, the next tick comes at the first frame of the display
// that is at least one interval later. A tick that takes longer than a frame
// makes the next one wait for the following frame; ticks never pile up.
//
// The display frames are those of the canvas's presenter: the display's own
// where the window system reports them. While the window is not shown
// (minimized, or hidden where the window system says so) there are no
// frames: the ticks wait and carry on from where they were when it is shown
// again.
class FrameTimer : public QObject {
    Q_OBJECT

public:
    // Follows the frames on which `canvas` is presented.
    explicit FrameTimer(Canvas& canvas);

    void SetInterval(int milliseconds) { interval_ = std::chrono::milliseconds(milliseconds); }
    [[nodiscard]] int Interval() const { return static_cast<int>(interval_.count()); }
    [[nodiscard]] bool IsActive() const { return active_; }
    void Start();
    void Stop();

    // The display frame, by the display's own counter, of the last tick.
    [[nodiscard]] std::int64_t LastTickFrame() const { return lastTickFrame_; }

signals:
    void Tick();

private:
    void AtDisplayFrame(std::int64_t frame);
    void WaitForNextFrame();
    void AtShownMayHaveChanged();

    Canvas& canvas_;
    std::chrono::milliseconds interval_{ 0 };
    bool active_ = false;
    bool waitingToBeShown_ = false;
    std::chrono::steady_clock::time_point started_;
    QPointer<Presenter> presenter_;
    std::int64_t lastTickFrame_ = 0;
};

} // namespace Velmora
