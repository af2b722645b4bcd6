// The Win32 shell's canvas images hold the same pixels as every other
// shell's: for each frame of the shared hash table
//   wine_canvas_frames_test LOADER CANVAS_FRAMES_EXE
// runs the Windows build's canvas under Wine and compares the hash of its
// canvas image with the table's. Exits 77 (skipped) when the machine cannot
// run the loader at all.

#include "tests/design/framehashes.h"
#include "tests/win32/wine.h"

#include <QCoreApplication>

#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::cerr << "usage: wine_canvas_frames_test LOADER CANVAS_FRAMES_EXE\n";
        return 2;
    }
    if (const auto reason = Velmora::Testing::LoaderCannotRunHere(args[1])) {
        std::cout << "SKIPPED: " << reason->toStdString() << '\n';
        return 77;
    }

    const Velmora::Testing::WineRun windows = Velmora::Testing::RunUnderWine(args[1], args[2]);
    if (!windows.completed) {
        std::cout << "FAILED  the Windows canvas did not paint every frame: " << windows.failure << '\n';
        return 1;
    }
    const std::vector<std::string> lines = Velmora::Testing::OutputLines(windows.output);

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
    std::cout << "ok      " << std::size(Velmora::Testing::FrameHashes) << " canvas images equal the shared hashes\n";
    return 0;
}
