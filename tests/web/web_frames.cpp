// The frames the web page must show, painted by the shared painter in the
// canvas's byte order (RGBA):
//   web_frames WIDTH HEIGHT STEP TICKS [last]
// prints, for each of the first TICKS ticks from phase 0, a hash of its
// pixels' bytes (32-bit FNV-1a, as the page test computes it), one per line;
// with `last`, only the last tick's, which on a large canvas saves hashing
// every frame before it.

#include "motion/animation.h"
#include "motion/frame.h"
#include "window/design/pixelpainter.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace {

std::uint32_t Fnv1a(const std::vector<std::uint32_t>& pixels)
{
    std::uint32_t hash = 2166136261U;
    for (const std::uint32_t pixel : pixels) {
        std::array<std::uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &pixel, bytes.size());
        for (const std::uint8_t byte : bytes) {
            hash = (hash ^ byte) * 16777619U;
        }
    }
    return hash;
}

} // namespace

int main(int argc, char** argv)
{
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    const bool lastOnly = args.size() == 6 && std::string(args[5]) == "last";
    if (args.size() != 5 && !lastOnly) {
        std::cerr << "usage: web_frames WIDTH HEIGHT STEP TICKS [last]\n";
        return 2;
    }
    // Invalid numbers throw, and end the program with a message.
    const int width = std::stoi(args[1]);
    const int height = std::stoi(args[2]);
    const double step = std::stod(args[3]);
    const int ticks = std::stoi(args[4]);
    if (width <= 0 || height <= 0 || ticks < 0) {
        std::cerr << "web_frames: the size must be positive\n";
        return 2;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    double phase = 0.0;
    for (int tick = 0; tick < ticks; ++tick) {
        const Velmora::Frame frame = Velmora::ComposeFrame(width, height, phase);
        if (!lastOnly || tick == ticks - 1) {
            Velmora::PaintShapes(frame, { pixels.data(), width, height, width }, Velmora::RgbaBytesColours());
            std::cout << std::hex << std::setw(8) << std::setfill('0') << Fnv1a(pixels) << '\n';
        }
        phase = Velmora::AdvancePhase(phase, step);
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
