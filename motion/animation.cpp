#include "motion/animation.h"

namespace Velmora {

double AdvancePhase(double StepPos, double StepSize)
{
    const double n = StepSize + StepPos;
    return n > 2.0 ? n - 2.0 : n;
}

void AnimationCycle::Start()
{
    host_.StopTimer();
    host_.Maximize();
    host_.ProcessPendingRepaints();

    // The client size is read once for the width and afresh for the height,
    // and the height follows the top as the canvas actually took it.
    host_.SetCanvasLeft(0);
    host_.SetCanvasTop(host_.CloseButtonHeight() + 1);
    host_.SetCanvasWidth(host_.ClientWidth());
    host_.SetCanvasHeight(host_.ClientHeight() - host_.CanvasTop());

    state_.pw = host_.CanvasWidth();
    state_.ph = host_.CanvasHeight();

    if (!host_.NewCanvasImage(state_.pw, state_.ph)) {
        return;
    }
    host_.ClearCanvasImage();

    const std::optional<double> step = host_.ParseNumber(host_.StepText());
    host_.ReportStepText(step.has_value());
    if (!step) {
        return;
    }
    state_.StepSize = *step;
    state_.StepPos = 0.0;

    host_.SetTimerInterval(RunningTimerInterval);
    host_.StartTimer();
}

void AnimationCycle::Tick()
{
    host_.StopTimer();
    if (!host_.PaintOffscreenFrame(ComposeFrame(state_.pw, state_.ph, state_.StepPos), state_.pw, state_.ph)) {
        return;
    }
    state_.StepPos = AdvancePhase(state_.StepPos, state_.StepSize);
    host_.CopyOffscreenToCanvas();
    host_.RequestCanvasRepaint();
    host_.StartTimer();
}

void AnimationCycle::StepTextChanged() { host_.StopTimer(); }

} // namespace Velmora
