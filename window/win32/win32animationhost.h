#pragma once

#include "motion/animation.h"

#include <windows.h>

#include <string>

namespace Velmora {

class Canvas;
class FrameClock;
class StepNote;

// The window's parts that the animation cycle works on.
struct HostControls {
    HWND form;
    HWND buttonClose;
    HWND textBox1;
    Canvas& pictureBox1;
    StepNote& labelNote;
    FrameClock& timer1;
};

// The animation cycle's host operations on Win32 and GDI.
class Win32AnimationHost final : public AnimationHost {
public:
    explicit Win32AnimationHost(const HostControls& controls)
        : controls_(controls)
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

private:
    void ReportNoMemoryForPicture();
    [[nodiscard]] RECT CanvasBounds() const;
    void PlaceCanvas(const RECT& bounds) const;

    HostControls controls_;
    // The note for the step text ParseNumber last refused, from that one
    // reading: ReportStepText follows it with no edit in between.
    std::string refusalNote_;
};

} // namespace Velmora
