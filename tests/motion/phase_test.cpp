/*
 * Tests pin down AdvancePhase: it adds the step, and when the sum rises above 2.0 one full turn of
 * 2.0 comes off, at most once per tick; negative phases are never raised. Exact doubles are
 * compared, so the rounding remainder each wrap leaves is part of what is checked. So are NaN and
 * infinity passing through unchanged, and the point where a huge step stops changing the phase.
 */
#include "motion/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Velmora {
namespace {

// Applies AdvancePhase ticks times, starting from phase; zero or negative ticks return phase
// unchanged.
double AdvanceTimes(double phase, double step, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        phase = AdvancePhase(phase, step);
    }
    return phase;
}

TEST(AdvancePhase, WrapsOnlyAboveAFullTurn)
{
    const struct {
        double phase;
        double step;
        double expected;
    } cases[] = {
        { 0.0, 0.01, 0.01 },
        { 1.999, 0.001, 2.0 }, // exactly 2.0 is not above a full turn
        { 1.9999, 0.001, 0.0009000000000001229 },
        { 1.9900000000000015, 0.01, 1.3322676295501878e-15 },
        { 2.0, 2.5, 2.5 }, // only one full turn comes off per tick
        { -5.0, -0.5, -5.5 }, // never raised
        { 0.3, 0.0, 0.3 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdvancePhase(c.phase, c.step), c.expected) << c.phase << " + " << c.step;
    }
}

TEST(AdvancePhase, NonFiniteValuesPropagate)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(AdvancePhase(0.0, nan)));
    EXPECT_TRUE(std::isnan(AdvancePhase(nan, 0.01)));
    EXPECT_TRUE(std::isnan(AdvancePhase(inf, -inf)));
    EXPECT_EQ(AdvancePhase(0.0, inf), inf);
    EXPECT_EQ(AdvancePhase(inf, 0.01), inf);
    EXPECT_EQ(AdvancePhase(0.0, -inf), -inf);
    // A finite phase that overflows becomes infinite and stays there.
    EXPECT_EQ(AdvancePhase(std::numeric_limits<double>::max(), std::numeric_limits<double>::max()), inf);
}

TEST(AdvancePhase, SequencesFromPhaseZero)
{
    // With step 2.5 every sum is above 2.0 and loses one turn, so the phase climbs by 0.5 a tick:
    // 0 + 2.5 gives 0.5, then 0.5 + 2.5 = 3.0 gives 1.0, and so on up to 3.0.
    const struct {
        double step;
        std::vector<double> phases;
    } cases[] = {
        { 1.0, { 1.0, 2.0, 1.0, 2.0, 1.0 } },
        { 2.0, { 2.0, 2.0, 2.0 } },
        { 2.5, { 0.5, 1.0, 1.5, 2.0, 2.5, 3.0 } },
        { -0.25, { -0.25, -0.5, -0.75, -1.0, -1.25, -1.5, -1.75, -2.0, -2.25 } },
    };
    for (const auto& c : cases) {
        double phase = 0.0;
        for (std::size_t i = 0; i < c.phases.size(); ++i) {
            phase = AdvancePhase(phase, c.step);
            EXPECT_EQ(phase, c.phases[i]) << "step " << c.step << " tick " << i + 1;
        }
    }
}

TEST(AdvancePhase, DefaultStepTurnsEveryTwoHundredTicksWithAGrowingRemainder)
{
    constexpr double remainderPerTurn = 1.3322676295501878e-15;
    EXPECT_EQ(AdvanceTimes(0.0, 0.01, 199), 1.9900000000000015);

    double phase = 0.0;
    double previousRemainder = 0.0;
    int ticksSinceWrap = 0;
    int turns = 0;
    // Two million ticks at 200 ticks a turn give 10,000 wraps. Each wrap's remainder must exceed
    // the one before by exactly remainderPerTurn, so the drift grows in equal steps.
    for (int tick = 1; tick <= 2'000'000; ++tick) {
        const double next = AdvancePhase(phase, 0.01);
        ++ticksSinceWrap;
        // With a positive step the phase only drops at a wrap.
        if (next < phase) {
            ++turns;
            ASSERT_EQ(ticksSinceWrap, 200) << "turn " << turns;
            ASSERT_EQ(next - previousRemainder, remainderPerTurn) << "turn " << turns;
            previousRemainder = next;
            ticksSinceWrap = 0;
        }
        phase = next;
    }
    EXPECT_EQ(turns, 10'000);
}

TEST(AdvancePhase, SmallStepWrapsFirstAtTick2001)
{
    // After 2000 steps of 0.001, rounding leaves the phase just below 2.0. That is not above a
    // full turn, so the first wrap waits for tick 2001.
    const double after2000 = AdvanceTimes(0.0, 0.001, 2000);
    EXPECT_EQ(after2000, 1.9999999999998905);
    EXPECT_EQ(AdvancePhase(after2000, 0.001), 0.000999999999890644);
}

// A step's phase stops growing where the step is at most half the spacing of
// doubles around it: for the largest step from 2^53 times it on. The angles
// there are still finite, so every dot keeps its place on screen.
TEST(LargestStepSize, EveryPhaseARunReachesHasFiniteAngles)
{
    // Each start lies from stall up to twice it and takes the step's sign. Two advances come
    // first; a third must then leave the phase unchanged, and its magnitude must stay within 2 *
    // stall.
    const double stall = std::ldexp(LargestStepSize, 53);
    for (const double step : { LargestStepSize, -LargestStepSize, std::nextafter(LargestStepSize, 0.0) }) {
        for (const double start :
            { stall, std::nextafter(stall, 2.0 * stall), std::nextafter(2.0 * stall, 0.0), 2.0 * stall }) {
            double phase = std::copysign(start, step);
            phase = AdvanceTimes(phase, step, 2);
            EXPECT_EQ(AdvancePhase(phase, step), phase) << step << " from " << start;
            EXPECT_LE(std::fabs(phase), 2.0 * stall) << step << " from " << start;
            const Frame frame = ComposeFrame(1000, 500, phase);
            // Shapes before BackgroundShapes + DiscShapes do not depend on the phase, so only the
            // dots are checked against the coordinate a NaN angle would give.
            for (std::size_t dot = BackgroundShapes + DiscShapes; dot < frame.size(); ++dot) {
                EXPECT_NE(frame[dot].x, TruncateToInt(std::nan(""))) << step << " from " << start;
                EXPECT_NE(frame[dot].y, TruncateToInt(std::nan(""))) << step << " from " << start;
            }
        }
    }
}

} // namespace
} // namespace Velmora
