/*
 * Tests drive AnimationCycle through a RecordingHost, which logs each host call as a string and
 * lets a test set the client size, the step text and its parsed value, and whether canvas or
 * offscreen images can be made. Each test compares the exact call log as well as the cycle's
 * state, so a call in the wrong order fails as surely as a wrong number. The fixture gives every
 * test a fresh host and cycle.
 */
#include "motion/animation.h"

#include "tests/motion/recording_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using Calls = std::vector<std::string>;

// A start's calls up to and including the new canvas image, for a canvas
// of this size below a Close button 24 pixels high.
Calls StartUpToImage(int width, int height)
{
    // The size is written the way the host logs image sizes, for example 1000x500.
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The list fixes the order: the timer stops before anything is placed, and the height is set
    // only after CanvasTop is read back. It is the client height less the top the canvas took: by
    // default 525 - 25 = 500.
    return {
        "StopTimer",
        "Maximize",
        "ProcessPendingRepaints",
        "SetCanvasLeft 0",
        "CloseButtonHeight",
        "SetCanvasTop 25",
        "ClientWidth",
        "SetCanvasWidth " + std::to_string(width),
        "ClientHeight",
        "CanvasTop",
        "SetCanvasHeight " + std::to_string(height),
        "CanvasWidth",
        "CanvasHeight",
        "NewCanvasImage " + size,
    };
}

// Takes head by value and appends tail to that copy, so an expected log can be built from
// StartUpToImage plus what follows.
Calls Concat(Calls head, const Calls& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class AnimationCycleTest : public testing::Test {
protected:
    RecordingHost host;
    // cycle is declared after host, so host is already constructed when the cycle is built with
    // it.
    AnimationCycle cycle{ host };
};

TEST_F(AnimationCycleTest, StartPlacesAndClearsTheCanvasThenRunsAtOneMillisecond)
{
    cycle.Start();

    EXPECT_EQ(host.calls,
        Concat(StartUpToImage(1000, 500),
            { "ClearCanvasImage", "StepText", "ParseNumber 0.01", "ReportStepText ok", "SetTimerInterval 1",
                "StartTimer" }));
    EXPECT_EQ(cycle.State().pw, 1000);
    EXPECT_EQ(cycle.State().ph, 500);
    EXPECT_EQ(cycle.State().StepSize, 0.01);
    EXPECT_EQ(cycle.State().StepPos, 0.0);
    EXPECT_TRUE(host.timerRunning);
}

TEST_F(AnimationCycleTest, CanvasHeightFollowsTheTopTheCanvasActuallyTook)
{
    // A toolkit may adjust a placed bound; the height is what is left below
    // the top as read back.
    struct AdjustingHost final : RecordingHost {
        void SetCanvasTop(int top) override { RecordingHost::SetCanvasTop(top + 3); }
    } adjusting;
    AnimationCycle adjustingCycle{ adjusting };
    adjustingCycle.Start();
    // The top read back is 25 + 3 = 28, so the height is 525 - 28 = 497, not 500.
    EXPECT_EQ(adjustingCycle.State().ph, 525 - 28);
}

TEST_F(AnimationCycleTest, TickShowsTheCurrentPhaseThenAdvances)
{
    cycle.Start();
    host.calls.clear();

    cycle.Tick();

    // A tick paints the current phase before advancing, so the first tick shows phase 0.0 and
    // leaves StepPos at 0.01. The timer stays stopped while the frame is painted and copied, and
    // restarts last.
    EXPECT_EQ(host.calls,
        (Calls{ "StopTimer", "PaintOffscreenFrame 1000x500", "CopyOffscreenToCanvas", "RequestCanvasRepaint",
            "StartTimer" }));
    ASSERT_TRUE(host.lastPainted.has_value());
    EXPECT_EQ(*host.lastPainted, ComposeFrame(1000, 500, 0.0));
    EXPECT_EQ(cycle.State().StepPos, 0.01);
    EXPECT_TRUE(host.timerRunning);

    cycle.Tick();
    EXPECT_EQ(*host.lastPainted, ComposeFrame(1000, 500, 0.01));
    EXPECT_EQ(cycle.State().StepPos, 0.02);
}

TEST_F(AnimationCycleTest, TextEditStopsTheTimerAndNothingElse)
{
    cycle.Start();
    cycle.Tick();
    const AnimationState before = cycle.State();
    host.calls.clear();

    cycle.StepTextChanged();

    EXPECT_EQ(host.calls, (Calls{ "StopTimer" }));
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(cycle.State().StepSize, before.StepSize);
    EXPECT_EQ(cycle.State().StepPos, before.StepPos);
}

TEST_F(AnimationCycleTest, TextEditBeforeTheFirstStartOnlyStopsTheStoppedTimer)
{
    cycle.StepTextChanged();
    EXPECT_EQ(host.calls, (Calls{ "StopTimer" }));
    EXPECT_EQ(cycle.State().pw, 0);
    // No Start has run, so the canvas keeps the host's starting width and pw stays zero.
    EXPECT_EQ(host.canvasWidth, 100);
}

TEST_F(AnimationCycleTest, RestartCapturesTheNewSizeAndStartsFromPhaseZero)
{
    cycle.Start();
    for (int i = 0; i < 5; ++i) {
        cycle.Tick();
    }
    host.clientWidth = 1920;
    host.clientHeight = 1065;
    host.stepText = "0.5";
    host.parsed = 0.5;

    // The second start reads the new client size, and 1065 - 25 gives the height 1040. StepPos
    // restarts at zero, and the single tick then moves it by the new step of 0.5.
    cycle.Start();
    cycle.Tick();

    EXPECT_EQ(host.canvasImages, 2);
    EXPECT_EQ(*host.lastPainted, ComposeFrame(1920, 1040, 0.0));
    EXPECT_EQ(cycle.State().StepPos, 0.5);
}

TEST_F(AnimationCycleTest, TextThatIsNotANumberLeavesAWhiteCanvasAndTheOldStep)
{
    cycle.Start();
    cycle.Tick();
    cycle.Tick();
    host.calls.clear();
    host.stepText = "fast";
    host.parsed.reset();
    host.clientHeight = 725;

    // A step text that does not parse still places the canvas and clears the image. The timer
    // stays stopped, StepSize keeps its old 0.01, and StepPos stays where the two ticks left it;
    // 725 - 25 gives the height 700.
    cycle.Start();

    const Calls expected = Concat(
        StartUpToImage(1000, 700), { "ClearCanvasImage", "StepText", "ParseNumber fast", "ReportStepText bad" });
    EXPECT_EQ(host.calls, expected);
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(cycle.State().pw, 1000);
    EXPECT_EQ(cycle.State().ph, 700);
    EXPECT_EQ(cycle.State().StepSize, 0.01);
    EXPECT_EQ(cycle.State().StepPos, 0.02);

    // The next start with a number runs normally.
    host.stepText = "0.02";
    host.parsed = 0.02;
    cycle.Start();
    EXPECT_TRUE(host.timerRunning);
    EXPECT_EQ(host.calls.back(), "StartTimer");
    EXPECT_EQ(cycle.State().StepSize, 0.02);
    EXPECT_EQ(cycle.State().StepPos, 0.0);
}

TEST_F(AnimationCycleTest, CanvasImageThatCannotBeMadeEndsTheStartStopped)
{
    cycle.Start();
    host.calls.clear();
    host.canMakeCanvasImage = false;
    // The height becomes 25 - 25 = 0. The start ends right after NewCanvasImage fails, before
    // clearing the image or reading the step.
    host.clientHeight = host.closeButtonHeight + 1; // no room below the controls

    cycle.Start();

    EXPECT_EQ(host.calls, StartUpToImage(1000, 0));
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(cycle.State().pw, 1000);
    EXPECT_EQ(cycle.State().ph, 0);
    EXPECT_EQ(host.canvasImages, 1); // the previous image stays
}

TEST_F(AnimationCycleTest, OffscreenImageThatCannotBeMadeEndsTheTickStopped)
{
    cycle.Start();
    cycle.Tick();
    host.calls.clear();
    host.canMakeOffscreenImage = false;

    cycle.Tick();

    // Painting fails, so the tick ends there: no copy, no repaint, no restart and no advance.
    EXPECT_EQ(host.calls, (Calls{ "StopTimer", "PaintOffscreenFrame 1000x500" }));
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(cycle.State().StepPos, 0.01); // no frame shown, no advance
}

TEST_F(AnimationCycleTest, NanStepMakesEveryPhaseNan)
{
    host.parsed = std::numeric_limits<double>::quiet_NaN();
    cycle.Start();
    cycle.Tick();
    cycle.Tick();
    EXPECT_TRUE(std::isnan(cycle.State().StepPos));
    // The first tick paints phase 0 and advances to NaN; the second paints with a NaN phase. Its
    // background rectangle still matches, because it does not depend on the phase.
    EXPECT_EQ((*host.lastPainted)[0], ComposeFrame(1000, 500, 0.0)[0]);
}

} // namespace
} // namespace Velmora
