// The native counterpart of the web page's tick, for the web benchmark:
//   web_native_tick WIDTH HEIGHT
// composes a frame, paints it with the shared painter into one buffer and
// copies that into a second (the canvas image), 300 times at the default
// step, and prints the median time of one such tick in milliseconds.

#include "motion/animation.h"
#include "motion/frame.h"
#include "window/design/pixelpainter.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <span>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    if (args.size() != 3) {
        std::cerr << "usage: web_native_tick WIDTH HEIGHT\n";
        return 2;
    }
    const int width = std::stoi(args[1]);
    const int height = std::stoi(args[2]);
    if (width <= 0 || height <= 0) {
        return 2;
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> offscreen(pixels);
    std::vector<std::uint32_t> canvas(pixels);
    std::vector<double> milliseconds;
    double phase = 0.0;
    for (int tick = 0; tick < 300; ++tick) {
        const auto start = std::chrono::steady_clock::now();
        Velmora::PaintShapes(Velmora::ComposeFrame(width, height, phase), { offscreen.data(), width, height, width },
            Velmora::RgbaBytesColours());
        phase = Velmora::AdvancePhase(phase, 0.01);
        std::memcpy(canvas.data(), offscreen.data(), pixels * sizeof(std::uint32_t));
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(milliseconds.begin(), milliseconds.begin() + 150, milliseconds.end());
    std::cout << std::fixed << std::setprecision(3) << milliseconds[150] << '\n';
    return canvas[pixels / 2] == 0 ? 1 : 0;
}
