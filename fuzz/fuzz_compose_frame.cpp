// Any canvas size and any phase bit pattern: the frame is defined, ordered and
// stays within the canvas horizontally.

#include "fuzz/input.h"
#include "fuzz/require.h"
#include "motion/frame.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using Velmora::Fuzzing::Require;

// Fuzzes ComposeFrame with any canvas size and phase bit pattern. A second call must give an equal
// frame. The frame must begin with a white rectangle covering the canvas, followed by circles:
// blue at indexes 1 and 2, orange after. On a canvas at least one pixel wide, every shape must lie
// horizontally inside it. Shapes from index 3 may carry INT_MIN coordinates instead, and a
// non-finite phase must give them to all of them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Velmora::Fuzzing::Input input(data, size);
    const auto pw = input.Read<std::int32_t>();
    const auto ph = input.Read<std::int32_t>();
    const auto phase = input.Read<double>();

    const Velmora::Frame frame = Velmora::ComposeFrame(pw, ph, phase);
    Require(frame == Velmora::ComposeFrame(pw, ph, phase));
    Require(frame[0] == (Velmora::FrameShape{ Velmora::ShapeKind::Rectangle, Velmora::Colour::White, 0, 0, pw, ph }));
    for (std::size_t i = 1; i < frame.size(); ++i) {
        Require(frame[i].kind == Velmora::ShapeKind::Ellipse);
        Require(frame[i].colour == (i < 3 ? Velmora::Colour::Blue : Velmora::Colour::Orange));
        Require(frame[i].width == frame[i].height);
    }
    if (pw >= 1) {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            const Velmora::FrameShape& s = frame[i];
            if (i >= 3 && s.x == INT_MIN) {
                continue; // an angle that is not finite
            }
            Require(s.x >= 0);
            // The right edge is summed in 64 bits so that x plus width near INT_MAX cannot
            // overflow int. For example, x = 2000000000 and width = 2000000000 give 4000000000,
            // which exceeds any pw.
            Require(static_cast<std::int64_t>(s.x) + s.width <= pw);
        }
    }
    if (!std::isfinite(phase)) {
        for (std::size_t i = 3; i < frame.size(); ++i) {
            Require(frame[i].x == INT_MIN && frame[i].y == INT_MIN);
        }
    }
    return 0;
}
