// The core's frames in a Windows build equal the Linux build's:
//   wine_core_frames_test LOADER CORE_FRAMES_EXE
// runs the Windows build's frame listing under Wine and compares it line by
// line with the listing this build computes. Exits 77 (skipped) when the
// machine cannot run the loader at all.

#include "tests/win32/frame_listing.h"
#include "tests/win32/wine.h"

#include <QCoreApplication>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::cerr << "usage: wine_core_frames_test LOADER CORE_FRAMES_EXE\n";
        return 2;
    }
    if (const auto reason = Velmora::Testing::LoaderCannotRunHere(args[1])) {
        std::cout << "SKIPPED: " << reason->toStdString() << '\n';
        return 77;
    }

    const Velmora::Testing::WineRun windows = Velmora::Testing::RunUnderWine(args[1], args[2]);
    if (!windows.completed) {
        std::cout << "FAILED  the Windows build's listing did not complete: " << windows.failure << '\n';
        return 1;
    }
    const std::string& listed = windows.output;

    std::ostringstream here;
    Velmora::Testing::WriteFrameListing(here);
    const std::vector<std::string> expected = Velmora::Testing::OutputLines(here.str());
    const std::vector<std::string> actual = Velmora::Testing::OutputLines(listed);

    // Every differing line is named: a few are enough to see the pattern,
    // the count tells how far it goes.
    std::size_t differing = 0;
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (expected[i] != actual[i]) {
            if (++differing <= 10) {
                std::cout << "FAILED  line " << i + 1 << "\n  here:    " << expected[i] << "\n  Windows: " << actual[i]
                          << '\n';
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
}
