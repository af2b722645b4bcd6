// Paints the frames of the shared hash table the way the Win32 shell does
// (an off-screen DIB painted by the pixel painter, then copied onto the
// canvas image by GDI) and prints each canvas image's hash, one line a case:
//   pw ph hash
// The Linux build runs this under Wine and compares with the table.

#include "motion/frame.h"
#include "tests/design/framehashes.h"
#include "window/win32/canvas.h"

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <span>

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
    return std::fflush(stdout) == 0 ? 0 : 1;
}
