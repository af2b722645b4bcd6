#pragma once

#include "motion/animation.h"
#include "window/design/pixelregion.h"
#include "window/qt/framememory.h"
#include "window/qt/paintthreads.h"

#include <QImage>
#include <QSize>

#include <string>

class QLineEdit;
class QPushButton;
class QWidget;

namespace Velmora {

class Canvas;
class StepNote;
class FrameTimer;

// The window's parts that the animation reaches. The window owns them.
struct HostWidgets {
    QWidget& window;
    QPushButton& closeButton;
    Canvas& canvas;
    QLineEdit& stepBox;
    StepNote& labelNote;
    FrameTimer& timer;
};

// The animation cycle's host operations on Qt. Sizes and positions cross
// this boundary in device pixels, so frames are composed at the screen's
// own resolution and never scaled.
class QtAnimationHost : public AnimationHost {
public:
    // How long a window manager gets to carry out a maximize request before
    // the window takes the screen's available area by itself: one that may
    // act on it, and one that says it does. The wait ends as the window
    // changes size, so a long one costs only where the window manager is
    // slow, as on a loaded machine; taking the area before it acts would
    // leave the window unmaximized, where the window manager places it.
    static constexpr int MaximizeWaitMs = 400;
    static constexpr int PromisedMaximizeWaitMs = 5000;

    explicit QtAnimationHost(HostWidgets widgets)
        : widgets_(widgets)
    {
    }

    void StopTimer() override;
    void StartTimer() override;
    void SetTimerInterval(int milliseconds) override;
    void Maximize() override;
    void ProcessPendingRepaints() override;
    int ClientWidth() override;
    int ClientHeight() override;
    int CloseButtonHeight() override;
    void SetCanvasLeft(int left) override;
    void SetCanvasTop(int top) override;
    void SetCanvasWidth(int width) override;
    void SetCanvasHeight(int height) override;
    int CanvasTop() override;
    int CanvasWidth() override;
    int CanvasHeight() override;
    bool NewCanvasImage(int width, int height) override;
    void ClearCanvasImage() override;
    bool PaintOffscreenFrame(const Frame& shapes, int width, int height) override;
    void CopyOffscreenToCanvas() override;
    void RequestCanvasRepaint() override;
    std::string StepText() override;
    std::optional<double> ParseNumber(const std::string& text) override;
    void ReportStepText(bool accepted) override;

    // Begins making, out of the user's way, the frame-sized memory a start
    // and its ticks need, for a canvas as large as the window's screen
    // leaves room for. Silent when it cannot: the start then makes its own,
    // and says so if it cannot either.
    void PrepareForStart();

private:
    void ReportNoMemoryForPicture();

    HostWidgets widgets_;
    FrameMemory frameMemory_;
    // Kept from tick to tick, so that a tick paints only what changed. Painted
    // only for a canvas image of another format, which is drawn from it.
    QImage offscreen_;
    HeldFrame offscreenHolds_;
    // The frame of the last tick, which the copy paints and the repaint then
    // shows.
    Frame frame_{};
    QSize frameSize_;
    // What the canvas shows on screen.
    HeldFrame shown_;
    PaintThreads paintThreads_;
    // The last Maximize found no room for the window's buffer at the
    // maximized size, and left the window as it was.
    bool windowBufferShort_ = false;
    // The note for the step text ParseNumber last refused, from that one
    // reading: ReportStepText follows it with no edit in between.
    std::string refusalNote_;
};

} // namespace Velmora
