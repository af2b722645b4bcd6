/*
 * A scripted AnimationHost for tests: each override appends a line naming the call and its
 * arguments to calls, then either stores the argument in a public field or returns a preset one.
 * Setters and getters share the same fields, so SetCanvasTop followed by CanvasTop reads back the
 * value just written. A test sets answers before running the cycle and reads the fields and the
 * call log afterwards. The two can-make flags decide whether image creation and off-screen
 * painting report success.
 */
#pragma once

#include "motion/animation.h"

#include <optional>
#include <string>
#include <vector>

namespace Velmora {

// An AnimationHost that records every call in order and answers from plain
// fields, so a test can script the window and check what the cycle did.
class RecordingHost : public AnimationHost {
public:
    // Scripted answers.
    int clientWidth = 1000;
    int clientHeight = 525;
    int closeButtonHeight = 24;
    std::string stepText = "0.01";
    // ParseNumber returns this whatever text it is given, so stepText and parsed must be set
    // together to script a consistent parse; std::nullopt scripts text that does not parse.
    std::optional<double> parsed = 0.01;
    bool canMakeCanvasImage = true;
    bool canMakeOffscreenImage = true;

    // What the cycle left behind.
    std::vector<std::string> calls;
    // Starts at the canvas geometry the form has before GO, 101,70 with size 100x50; the
    // CanvasTop, CanvasWidth and CanvasHeight getters read these back after the setters change
    // them.
    int canvasLeft = 101;
    int canvasTop = 70;
    int canvasWidth = 100;
    int canvasHeight = 50;
    int canvasImages = 0; // how many canvas images were made
    bool timerRunning = false;
    // Starts at 10 ms, the interval the form's timer has before any GO.
    int timerInterval = 10;
    // Holds the shapes of the most recent successful PaintOffscreenFrame; a failed paint leaves
    // the earlier frame here, and it stays empty until the first success.
    std::optional<Frame> lastPainted;

    void StopTimer() override
    {
        Record("StopTimer");
        timerRunning = false;
    }
    void StartTimer() override
    {
        Record("StartTimer");
        timerRunning = true;
    }
    void SetTimerInterval(int milliseconds) override
    {
        Record("SetTimerInterval " + std::to_string(milliseconds));
        timerInterval = milliseconds;
    }
    void Maximize() override { Record("Maximize"); }
    void ProcessPendingRepaints() override { Record("ProcessPendingRepaints"); }
    int ClientWidth() override
    {
        Record("ClientWidth");
        return clientWidth;
    }
    int ClientHeight() override
    {
        Record("ClientHeight");
        return clientHeight;
    }
    int CloseButtonHeight() override
    {
        Record("CloseButtonHeight");
        return closeButtonHeight;
    }
    void SetCanvasLeft(int left) override
    {
        Record("SetCanvasLeft " + std::to_string(left));
        canvasLeft = left;
    }
    void SetCanvasTop(int top) override
    {
        Record("SetCanvasTop " + std::to_string(top));
        canvasTop = top;
    }
    void SetCanvasWidth(int width) override
    {
        Record("SetCanvasWidth " + std::to_string(width));
        canvasWidth = width;
    }
    void SetCanvasHeight(int height) override
    {
        Record("SetCanvasHeight " + std::to_string(height));
        canvasHeight = height;
    }
    int CanvasTop() override
    {
        Record("CanvasTop");
        return canvasTop;
    }
    int CanvasWidth() override
    {
        Record("CanvasWidth");
        return canvasWidth;
    }
    int CanvasHeight() override
    {
        Record("CanvasHeight");
        return canvasHeight;
    }
    bool NewCanvasImage(int width, int height) override
    {
        Record("NewCanvasImage " + std::to_string(width) + "x" + std::to_string(height));
        // Only successful creations are counted, so canvasImages stays at zero while
        // canMakeCanvasImage is false, although each call is still logged.
        canvasImages += canMakeCanvasImage ? 1 : 0;
        return canMakeCanvasImage;
    }
    void ClearCanvasImage() override { Record("ClearCanvasImage"); }
    bool PaintOffscreenFrame(const Frame& shapes, int width, int height) override
    {
        Record("PaintOffscreenFrame " + std::to_string(width) + "x" + std::to_string(height));
        // Shapes are kept only when painting succeeds, matching the value returned below.
        if (canMakeOffscreenImage) {
            lastPainted = shapes;
        }
        return canMakeOffscreenImage;
    }
    void CopyOffscreenToCanvas() override { Record("CopyOffscreenToCanvas"); }
    void RequestCanvasRepaint() override { Record("RequestCanvasRepaint"); }
    std::string StepText() override
    {
        Record("StepText");
        return stepText;
    }
    std::optional<double> ParseNumber(const std::string& text) override
    {
        // The text is logged as given so a test can see what reached the parser, but the answer
        // ignores it.
        Record("ParseNumber " + text);
        return parsed;
    }
    // The verdict is logged as ok or bad, so the call log alone shows whether the step text was
    // accepted.
    void ReportStepText(bool accepted) override { Record(accepted ? "ReportStepText ok" : "ReportStepText bad"); }

private:
    // Takes the string by value and moves it into the log.
    void Record(std::string call) { calls.push_back(std::move(call)); }
};

} // namespace Velmora
