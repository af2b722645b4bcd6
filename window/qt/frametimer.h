#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace Velmora {

// The animation's user-interface timer, whose resolution is one display
// frame: after a start, the next tick comes at the first frame of the display
// that is at least one interval later. A tick that takes longer than a frame
// makes the next one wait for the following frame; ticks never pile up.
//
// Where the compositor tells when it shows the next frame (Wayland), its frame
// callbacks drive the ticks, through the window's update requests. Elsewhere
// the frames are counted by the clock at the screen's refresh period.
class FrameTimer : public QObject {
    Q_OBJECT

public:
    // Follows the frames of the screen that `window` is on.
    explicit FrameTimer(QWidget& window);

    void setInterval(int milliseconds) { interval_ = milliseconds; }
    [[nodiscard]] int interval() const { return interval_; }
    [[nodiscard]] bool isActive() const { return active_; }
    void start();
    void stop();

    // The time between two display frames, in nanoseconds.
    [[nodiscard]] qint64 FramePeriodNs() const;

signals:
    void timeout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool FollowsCompositor() const;
    void WaitForNextFrame();
    void TickAtFrame();
    void Tick();

    QWidget& window_;
    int interval_ = 0;
    bool active_ = false;
    bool updateRequested_ = false;
    QElapsedTimer sinceStart_;
    QElapsedTimer clock_; // frames are counted from its start
    QTimer wait_;
};

} // namespace Velmora
