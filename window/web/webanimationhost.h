#pragma once

#include "motion/animation.h"
#include "motion/frame.h"
#include "window/design/pixelregion.h"
#include "window/design/steptext.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace Velmora {

class StepNote;

// The page's side of the animation cycle: the canvas in device pixels, the
// browser's frames as the timer, and one buffer in this module's memory
// that each tick brings up to date and copies onto the canvas, both only
// where the frame differs from what they hold.
class WebAnimationHost final : public AnimationHost {
public:
    // `note` tells why a step text is not taken, or that the picture cannot
    // be made.
    explicit WebAnimationHost(StepNote& note);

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

    // Stops for good and gives back the canvas image and the frame buffer.
    void Release();

private:
    void PlaceCanvas() const;
    // Says where the step note stands that the picture cannot be made, and
    // why.
    void ReportPictureNotMade(std::string_view why);
    // Room for `pixels` in the packed blocks, where they are few enough.
    bool HavePackedRoom(long long pixels);
    // The browser language's separators, asked for once, when first needed.
    const NumberConventions& User();

    std::optional<NumberConventions> user_;
    StepNote& note_;
    int canvasLeft_ = 0;
    int canvasTop_ = 0;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    // The off-screen image: kept across ticks, so that a tick neither
    // allocates nor makes the module's memory grow. Allocated with malloc,
    // which says when the memory cannot grow instead of ending the module.
    std::unique_ptr<std::uint32_t, decltype(&std::free)> offscreen_{ nullptr, &std::free };
    std::uint64_t offscreenPixels_ = 0;
    int offscreenWidth_ = 0;
    int offscreenHeight_ = 0;
    // The frame the off-screen image holds, and the one the canvas holds,
    // which is the one on the screen: the browser shows the canvas's pixels
    // as they stand at the end of the frame's callback.
    HeldFrame offscreenHeld_;
    HeldFrame canvasHeld_;
    // The frame of the tick, painted onto the canvas where it changed.
    Frame painted_{};
    // A tick's changed rectangles, each painted into a block of its own and
    // put from there: painting a few thousand short rows scattered over a
    // frame-sized image waits on memory for much of its time, where these
    // blocks lie together. Kept across ticks, grown to the largest region
    // put this way, at most a quarter of the frame; a larger region goes
    // through the off-screen image.
    std::unique_ptr<std::uint32_t, decltype(&std::free)> packed_{ nullptr, &std::free };
    std::size_t packedPixels_ = 0;
    // The note for the step text ParseNumber last refused, from that one
    // reading: ReportStepText follows it with no edit in between.
    std::string refusalNote_;
};

} // namespace Velmora
