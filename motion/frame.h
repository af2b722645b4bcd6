#pragma once

#include <array>
#include <cstddef>

namespace Velmora {

enum class ShapeKind { Rectangle, Ellipse };

// Opaque colours: White #FFFFFF, Blue #0000FF, Orange #FFA500.
enum class Colour { White, Blue, Orange };

// One filled shape of a frame. An ellipse is the one inscribed in the
// rectangle (x, y, width, height). Coordinates are canvas pixels with the
// origin at the top-left corner and y growing downwards; they may be
// negative, and sizes may be zero.
struct FrameShape {
    ShapeKind kind;
    Colour colour;
    int x;
    int y;
    int width;
    int height;

    friend bool operator==(const FrameShape&, const FrameShape&) = default;
};

// Background, left disc, right disc, 2 left-ring dots, 16 right-ring dots.
inline constexpr std::size_t BackgroundShapes = 1;
inline constexpr std::size_t DiscShapes = 2;
inline constexpr std::size_t LeftRingDots = 2;
inline constexpr std::size_t RightRingDots = 16;
inline constexpr std::size_t FrameShapeCount = BackgroundShapes + DiscShapes + LeftRingDots + RightRingDots;

// Painting order: later shapes cover earlier ones.
using Frame = std::array<FrameShape, FrameShapeCount>;

// Truncates toward zero into an int. A value that is NaN or outside the int
// range has no C++ result; it yields INT_MIN here, as x86's truncating
// conversion does, which puts such a shape far off the canvas.
int TruncateToInt(double value);

// The frame for a canvas of pw x ph pixels at phase StepPos (in half-turns:
// 1.0 is 180 degrees). Pure, allocation-free and defined for every int size
// and every double phase; a non-finite angle yields INT_MIN coordinates.
Frame ComposeFrame(int pw, int ph, double StepPos);

} // namespace Velmora
