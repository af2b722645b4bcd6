#include "motion/frame.h"

#include <climits>
#include <cmath>

namespace Velmora {

// Every coordinate must come out bit-for-bit the same on every build, so the
// build compiles this target with floating-point contraction off: a fused
// multiply-add would round differently and move a dot by a pixel.

namespace {

constexpr double Pi = 3.141592653589793;

// A ring of dots: their centres lie on a circle of orbitRadius around
// (centreX, centreY).
struct Ring {
    double centreX;
    double centreY;
    double orbitRadius;
    double dotRadius;
    int dotSize;
};

// The sum of the phase and the dot's offset is formed first, then
// multiplied by pi.
FrameShape RingDot(const Ring& ring, double StepPos, double offset)
{
    const double theta = (StepPos + offset) * Pi;
    const double cx = std::cos(theta) * ring.orbitRadius + ring.centreX;
    const double cy = ring.centreY - std::sin(theta) * ring.orbitRadius;
    return { ShapeKind::Ellipse, Colour::Orange, TruncateToInt(cx - ring.dotRadius), TruncateToInt(cy - ring.dotRadius),
        ring.dotSize, ring.dotSize };
}

} // namespace

int TruncateToInt(double value)
{
    // The open bounds are exact doubles: everything strictly between them
    // truncates into the int range. NaN fails both comparisons.
    constexpr double Below = -2147483649.0;
    constexpr double Above = 2147483648.0;
    if (value > Below && value < Above) {
        return static_cast<int>(value);
    }
    return INT_MIN;
}

Frame ComposeFrame(int pw, int ph, double StepPos)
{
    const auto w = static_cast<double>(pw);
    const double leftCentreX = w * 0.25;
    const double rightCentreX = w * 0.75;
    const double discRadius = w * 0.125;
    const double dotRadius = w / 48.0;
    const int discSize = TruncateToInt(discRadius * 2.0);
    const double orbitRadius = dotRadius * 1.1 + discRadius;
    const int dotSize = TruncateToInt(dotRadius * 2.0);
    const double centreY = static_cast<double>(ph) * 0.5;

    // The discs sit on the integer half of the height, the dots on the exact
    // half: for an odd height the two differ by half a pixel.
    const int discTop = TruncateToInt(static_cast<double>(ph / 2) - discRadius); // NOLINT(bugprone-integer-division)

    Frame frame{};
    std::size_t next = 0;
    frame[next++] = { ShapeKind::Rectangle, Colour::White, 0, 0, pw, ph };
    frame[next++]
        = { ShapeKind::Ellipse, Colour::Blue, TruncateToInt(leftCentreX - discRadius), discTop, discSize, discSize };
    frame[next++]
        = { ShapeKind::Ellipse, Colour::Blue, TruncateToInt(rightCentreX - discRadius), discTop, discSize, discSize };
    const Ring leftRing{ leftCentreX, centreY, orbitRadius, dotRadius, dotSize };
    for (std::size_t k = 0; k < LeftRingDots; ++k) {
        frame[next++] = RingDot(leftRing, StepPos, static_cast<double>(k));
    }
    const Ring rightRing{ rightCentreX, centreY, orbitRadius, dotRadius, dotSize };
    for (std::size_t j = 0; j < RightRingDots; ++j) {
        frame[next++] = RingDot(rightRing, StepPos, static_cast<double>(j) * 0.125);
    }
    return frame;
}

} // namespace Velmora
