// The Win32 shell's canvas images hold the same pixels as every other
// shell's: for each frame of the shared hash table
//   wine_canvas_frames_test LOADER CANVAS_FRAMES_EXE
// runs the Windows build's canvas under Wine and compares the hash of its
// canvas image with the table's. Exits 77 (skipped) when the machine cannot
// run the loader at all.

#include "tests/design/framehashes.h"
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
            for (const auto& c : Velmora::Testing::FrameHashes) {
                std::ostringstream expected;
                expected << c.pw << ' ' << c.ph << ' ' << std::hex << std::setw(16) << std::setfill('0') << c.hash;
                const std::string actual = line < lines.size() ? lines[line] : "(nothing)";
                ++line;
                if (actual != expected.str()) {
                    std::cout << "FAILED  " << c.pw << " x " << c.ph << " at " << c.phase << ": Windows " << actual
                              << ", expected " << expected.str() << '\n';
                    ++failed;
                }
            }
            if (failed != 0) {
                return 1;
            }
            std::cout << "ok      " << std::size(Velmora::Testing::FrameHashes)
                      << " canvas images equal the shared hashes\n";
            return 0;
        });
}
