// The Win32 shell's canvas images hold the same pixels as every other
// shell's: for each frame of the shared hash table
//   wine_canvas_frames_test LOADER CANVAS_FRAMES_EXE
// runs the Windows build's canvas under Wine and compares the hash of its
// canvas image with the table's. Then, for each run of ticks in
// canvas_runs.h, the canvas image after every tick must have been the tick's
// frame painted whole, though each tick paints and copies only what changed.
// Exits 77 (skipped) when the machine cannot run the loader at all.

#include "tests/design/framehashes.h"
#include "tests/win32/canvas_runs.h"
#include "tests/win32/wine.h"

#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return Velmora::Testing::JudgeWindowsOutput(argc, argv, "the Windows canvas did not paint every frame",
        [](const std::vector<std::string>& lines) {
            int failed = 0;
            std::size_t line = 0;
            const auto next = [&] { return line < lines.size() ? lines[line++] : std::string("(nothing)"); };
            for (const auto& c : Velmora::Testing::FrameHashes) {
                std::ostringstream expected;
                expected << c.pw << ' ' << c.ph << ' ' << std::hex << std::setw(16) << std::setfill('0') << c.hash;
                const std::string actual = next();
                if (actual != expected.str()) {
                    std::cout << "FAILED  " << c.pw << " x " << c.ph << " at " << c.phase << ": Windows " << actual
                              << ", expected " << expected.str() << '\n';
                    ++failed;
                }
            }
            for (std::size_t run = 0; run < std::size(Velmora::Testing::CanvasRuns); ++run) {
                const auto& r = Velmora::Testing::CanvasRuns[run];
                const std::string actual = next();
                if (actual != Velmora::Testing::CanvasRunPassed(run)) {
                    std::cout << "FAILED  " << r.width << " x " << r.height << " at step " << r.step << ": "
                              << actual << '\n';
                    ++failed;
                }
            }
            if (failed != 0) {
                return 1;
            }
            std::cout << "ok      " << std::size(Velmora::Testing::FrameHashes)
                      << " canvas images equal the shared hashes; every tick of "
                      << std::size(Velmora::Testing::CanvasRuns) << " runs leaves its whole frame\n";
            return 0;
        });
}
