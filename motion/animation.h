#pragma once

#include <optional>
#include <string>

#include "motion/frame.h"

namespace Velmora {

// The next phase: StepSize + StepPos, less one full turn (2.0) when the sum
// is strictly greater than 2.0. Exactly 2.0 stays 2.0, negative phases are
// never raised, NaN stays NaN and +infinity stays +infinity. The phase is
// only ever accumulated this way, never recomputed from a tick count.
double AdvancePhase(double StepPos, double StepSize);

// The largest step size, in magnitude, whose runs keep every dot on screen.
// A frame's angles are (phase + offset) x pi, with offsets below 2; past
// the double range the dots have no position. The phase, built by adding the
// step tick after tick, grows only while the step is more than half the
// spacing of doubles around it: beyond that each sum rounds back to the
// same phase (or, on a tie, one spacing on, once). For a step of at most
// 2^k the spacing is 2^(k+1) from 2^(k+53) on, so the phase never passes
// 2^(k+54). With steps up to 2^960 no phase passes 2^1014 and no angle
// 2^1017, far below the largest double (almost 2^1024). Larger steps let
// the dots vanish after a number of ticks that falls as the step grows:
// with 1e308 after the first tick.
inline constexpr double LargestStepSize = 0x1p960;

// What the animation cycle needs from the window and the drawing platform.
// The host owns every image, drawing surface and brush it creates and
// releases them itself; no operation throws.
class AnimationHost {
public:
    AnimationHost() = default;
    AnimationHost(const AnimationHost&) = delete;
    AnimationHost& operator=(const AnimationHost&) = delete;
    AnimationHost(AnimationHost&&) = delete;
    AnimationHost& operator=(AnimationHost&&) = delete;
    virtual ~AnimationHost() = default;

    // While stopped no tick is delivered; after a start the next tick comes
    // one interval later.
    virtual void StopTimer() = 0;
    virtual void StartTimer() = 0;
    virtual void SetTimerInterval(int milliseconds) = 0;

    // By the time the client size is next read, it is the maximized one.
    virtual void Maximize() = 0;
    // Paints the window's invalidated areas before returning.
    virtual void ProcessPendingRepaints() = 0;

    virtual int ClientWidth() = 0;
    virtual int ClientHeight() = 0;
    virtual int CloseButtonHeight() = 0;

    // Canvas bounds in client coordinates; the readers return the values in
    // force after placing.
    virtual void SetCanvasLeft(int left) = 0;
    virtual void SetCanvasTop(int top) = 0;
    virtual void SetCanvasWidth(int width) = 0;
    virtual void SetCanvasHeight(int height) = 0;
    virtual int CanvasTop() = 0;
    virtual int CanvasWidth() = 0;
    virtual int CanvasHeight() = 0;

    // Makes a new blank width x height image the canvas image, releasing the
    // previous one. Returns false, keeping the previous image, when no such
    // image can be made (a zero or negative size, or no memory).
    virtual bool NewCanvasImage(int width, int height) = 0;
    // Fills the whole canvas image with opaque white.
    virtual void ClearCanvasImage() = 0;

    // Creates a width x height off-screen image and paints the shapes onto
    // it in order, without anti-aliasing. Returns false when the image
    // cannot be made; nothing is painted then.
    virtual bool PaintOffscreenFrame(const Frame& shapes, int width, int height) = 0;
    // Copies the off-screen image pixel for pixel onto the canvas image at
    // (0, 0), then releases it.
    virtual void CopyOffscreenToCanvas() = 0;
    // The canvas shows its image's current pixels at its next repaint.
    virtual void RequestCanvasRepaint() = 0;

    virtual std::string StepText() = 0;
    // The number the text stands for in the user's conventions, or nothing
    // when it is not a number.
    virtual std::optional<double> ParseNumber(const std::string& text) = 0;
    // Tells the user, after every start, whether the step text was taken.
    virtual void ReportStepText(bool accepted) = 0;
};

// Canvas size captured at the last start, and the phase and its step in
// half-turns (2.0 is a full turn).
struct AnimationState {
    int pw = 0;
    int ph = 0;
    double StepSize = 0.0;
    double StepPos = 0.0;
};

// The animation cycle: a start places and clears the canvas and restarts the
// phase; each tick shows the frame for the current phase, then advances it;
// an edit of the step text stops the run.
class AnimationCycle {
public:
    static constexpr int IdleTimerInterval = 10;
    static constexpr int RunningTimerInterval = 1;

    explicit AnimationCycle(AnimationHost& host)
        : host_(host)
    {
    }

    void Start();
    void Tick();
    void StepTextChanged();

    [[nodiscard]] const AnimationState& State() const { return state_; }

private:
    AnimationHost& host_;
    AnimationState state_;
};

} // namespace Velmora
