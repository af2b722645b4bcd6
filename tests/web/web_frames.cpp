// The frames the web page must show, painted by the shared painter in the
// canvas's byte order (RGBA):
//   web_frames WIDTH HEIGHT STEP TICKS
// prints, for each of the first TICKS ticks from phase 0, a hash of its
// pixels' bytes (32-bit FNV-1a, as the page test computes it), one per line.

#include "motion/animation.h"
#include "motion/frame.h"
#include "window/design/pixelpainter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::uint32_t Fnv1a(const std::vector<std::uint32_t>& pixels)
{
    std::uint32_t hash = 2166136261U;
    for (const std::uint32_t pixel : pixels) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &pixel, sizeof bytes);
        for (const std::uint8_t byte : bytes) {
            hash = (hash ^ byte) * 16777619U;
        }
    }
    return hash;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: web_frames WIDTH HEIGHT STEP TICKS\n", stderr);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const double step = std::strtod(argv[3], nullptr);
    const int ticks = std::atoi(argv[4]);
    if (width <= 0 || height <= 0 || ticks < 0) {
        std::fputs("web_frames: the size must be positive\n", stderr);
        return 2;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    double phase = 0.0;
    for (int tick = 0; tick < ticks; ++tick) {
        const Velmora::Frame frame = Velmora::ComposeFrame(width, height, phase);
        Velmora::PaintShapes(frame, { pixels.data(), width, height, width }, Velmora::RgbaBytesColours());
        std::printf("%08x\n", static_cast<unsigned>(Fnv1a(pixels)));
        phase = Velmora::AdvancePhase(phase, step);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
