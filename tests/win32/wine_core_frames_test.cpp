// The core's frames in a Windows build equal the Linux build's:
//   wine_core_frames_test LOADER CORE_FRAMES_EXE
// runs the Windows build's frame listing under Wine and compares it line by
// line with the listing this build computes. Exits 77 (skipped) when the
// machine cannot run the loader at all.

#include "tests/win32/frame_listing.h"
#include "tests/win32/wine.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return Velmora::Testing::JudgeWindowsOutput(argc, argv, "the Windows build's listing did not complete",
        [](const std::vector<std::string>& actual) {
            std::ostringstream here;
            Velmora::Testing::WriteFrameListing(here);
            const std::vector<std::string> expected = Velmora::Testing::OutputLines(here.str());

            // Every differing line is named: a few are enough to see the
            // pattern, the count tells how far it goes.
            std::size_t differing = 0;
            const std::size_t common = std::min(expected.size(), actual.size());
            for (std::size_t i = 0; i < common; ++i) {
                if (expected[i] != actual[i]) {
                    if (++differing <= 10) {
                        std::cout << "FAILED  line " << i + 1 << "\n  here:    " << expected[i]
                                  << "\n  Windows: " << actual[i] << '\n';
                    }
                }
            }
            if (expected.size() != actual.size()) {
                std::cout << "FAILED  " << expected.size() << " lines here, " << actual.size() << " from Windows\n";
                return 1;
            }
            if (differing != 0) {
                std::cout << "FAILED  " << differing << " of " << expected.size() << " lines differ\n";
                return 1;
            }
            std::cout << "ok      " << expected.size() << " lines, every frame and phase equal\n";
            return 0;
        });
}
