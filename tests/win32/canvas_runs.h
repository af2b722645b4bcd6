#pragma once

#include <cstddef>
#include <string>

namespace Velmora::Testing {

// Runs of ticks on one Win32 canvas, as the animation cycle makes them: GO
// (a new image, cleared white) at `width` x `height`, then `ticks` ticks
// from phase 0 at `step`; at tick `restartAt` (if any) a second GO, of
// `restartWidth` x `restartHeight`, starts again from phase 0. After every
// tick the canvas image must hold that tick's frame painted whole.
struct CanvasRun {
    int width = 0;
    int height = 0;
    double step = 0.0;
    int ticks = 0;
    int restartAt = -1;
    int restartWidth = 0;
    int restartHeight = 0;
};

inline constexpr CanvasRun CanvasRuns[] = {
    // Dots that jump far, overlap their old places or other dots' old places.
    { 640, 360, 0.37, 200 },
    { 640, 360, -0.9, 200 },
    { 1920, 1033, 0.37, 60 },
    // Dots crossing the top and bottom edges, discs beyond them.
    { 1000, 100, 0.37, 100 },
    { 1000, 101, -0.9, 100 },
    // Sixteen dots that take each other's places; a step of a pixel or less.
    { 1000, 501, 0.125, 60 },
    { 97, 61, 0.01, 100 },
    { 320, 200, 1e-9, 50 },
    // Nothing moves.
    { 320, 200, 0.0, 20 },
    // Dots of one pixel, of none, a canvas of one pixel.
    { 24, 30, -0.9, 50 },
    { 23, 30, 0.37, 20 },
    { 1, 1, 0.37, 20 },
    // A second GO of the same size: the white canvas is painted whole again.
    { 640, 360, 0.37, 120, 60, 640, 360 },
    // A second GO of another size: a new off-screen image as well.
    { 640, 360, -0.9, 120, 60, 500, 301 },
    { 500, 301, 0.37, 120, 60, 640, 360 },
};

// The line the canvas program prints for run `index` when every tick's
// canvas image was the tick's whole frame.
inline std::string CanvasRunPassed(std::size_t index) { return "run " + std::to_string(index) + " ok"; }

} // namespace Velmora::Testing
