// Paints the frames of the shared hash table the way the Win32 shell does
// (an off-screen DIB painted by the pixel painter, then copied onto the
// canvas image by GDI) and prints each canvas image's hash, one line a case:
//   pw ph hash
// Then ticks the runs of canvas_runs.h on one canvas each, as the animation
// cycle does, and prints for each whether every tick left the canvas image
// holding the tick's frame painted whole:
//   run INDEX ok | run INDEX tick TICK: N pixels differ
// The Linux build runs this under Wine and judges both.

#include "motion/animation.h"
#include "motion/frame.h"
#include "tests/design/framehashes.h"
#include "tests/win32/canvas_runs.h"
#include "window/design/pixelpainter.h"
#include "window/win32/canvas.h"

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <span>
#include <vector>

namespace {

// The pixels of the canvas image that differ from the frame painted whole.
std::size_t DifferingPixels(const Velmora::Canvas& canvas, const Velmora::Frame& frame)
{
    const Velmora::Dib& image = *canvas.Image();
    const int width = image.Width();
    const int height = image.Height();
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Velmora::PaintShapes(frame, { whole.data(), width, height, width }, Velmora::XrgbColours());
    GdiFlush(); // the copy is done before the pixels are read
    const std::span<const std::uint32_t> pixels(image.Pixels(), whole.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        differing += pixels[i] != whole[i] ? 1U : 0U;
    }
    return differing;
}

// Every tick of the run; false, saying which tick, at the first that differs.
bool TickRun(std::size_t index, const Velmora::Testing::CanvasRun& run)
{
    Velmora::Canvas canvas;
    int width = run.width;
    int height = run.height;
    double phase = 0.0;
    const auto go = [&] {
        phase = 0.0;
        if (!canvas.NewImage(width, height)) {
            return false;
        }
        canvas.ClearImage();
        return true;
    };
    if (!go()) {
        std::printf("run %llu no image\n", static_cast<unsigned long long>(index));
        return false;
    }
    for (int tick = 0; tick < run.ticks; ++tick) {
        if (tick == run.restartAt) {
            width = run.restartWidth;
            height = run.restartHeight;
            if (!go()) {
                std::printf("run %llu no image at tick %d\n", static_cast<unsigned long long>(index), tick);
                return false;
            }
        }
        const Velmora::Frame frame = Velmora::ComposeFrame(width, height, phase);
        if (!canvas.PaintOffscreen(frame, width, height)) {
            std::printf("run %llu no off-screen image at tick %d\n", static_cast<unsigned long long>(index), tick);
            return false;
        }
        phase = Velmora::AdvancePhase(phase, run.step);
        canvas.CopyOffscreenToImage();
        canvas.RequestRepaint();
        if (const std::size_t differing = DifferingPixels(canvas, frame); differing != 0) {
            std::printf("run %llu tick %d: %llu pixels differ\n", static_cast<unsigned long long>(index), tick,
                static_cast<unsigned long long>(differing));
            return false;
        }
    }
    std::printf("%s\n", Velmora::Testing::CanvasRunPassed(index).c_str());
    return true;
}

} // namespace

int main()
{
    for (const auto& c : Velmora::Testing::FrameHashes) {
        Velmora::Canvas canvas;
        if (!canvas.NewImage(c.pw, c.ph)
            || !canvas.PaintOffscreen(Velmora::ComposeFrame(c.pw, c.ph, c.phase), c.pw, c.ph)) {
            std::printf("%d %d no image\n", c.pw, c.ph);
            continue;
        }
        canvas.CopyOffscreenToImage();
        GdiFlush(); // the copy is done before the pixels are read
        const Velmora::Dib& image = *canvas.Image();
        const std::span<const std::uint32_t> pixels(
            image.Pixels(), static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()));
        std::printf("%d %d %016" PRIx64 "\n", c.pw, c.ph, Velmora::Testing::FrameHash(pixels));
    }
    std::size_t index = 0;
    for (const auto& run : Velmora::Testing::CanvasRuns) {
        TickRun(index++, run);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
