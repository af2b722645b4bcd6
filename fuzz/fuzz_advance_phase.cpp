// Sequences of phase advances: a phase that starts within one turn and moves
// by a step of at most one turn never leaves it; NaN comes only from NaN.

#include "fuzz/input.h"
#include "fuzz/require.h"
#include "motion/animation.h"

#include <cmath>
#include <cstdint>

using Velmora::Fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Velmora::Fuzzing::Input input(data, size);
    if (input.Size() < 2 * sizeof(double)) {
        return 0;
    }
    auto phase = input.Read<double>();

    while (input.Size() >= sizeof(double)) {
        const auto step = input.Read<double>();

        const bool inTurn = phase >= 0.0 && phase <= 2.0;
        const double sum = step + phase;
        const double next = Velmora::AdvancePhase(phase, step);
        Require(std::isnan(next) == std::isnan(sum));
        if (inTurn && step >= 0.0 && step <= 2.0) {
            Require(next >= 0.0 && next <= 2.0);
        }
        if (!std::isnan(sum)) {
            Require(next <= sum); // only ever lowered, by at most one turn
            Require(next >= sum - 2.0);
        }
        phase = next;
    }
    return 0;
}
