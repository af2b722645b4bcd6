#include "tests/win32/frame_listing.h"

#include "motion/animation.h"
#include "motion/frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace Velmora::Testing {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// A double by its bits: formatting would hide a difference in the last bit.
// (Copied rather than bit_cast: the web build's C++ library lacks it.)
std::string Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::ostringstream text;
    text << std::hex << std::setw(16) << std::setfill('0') << bits;
    return text.str();
}

void WriteFrame(std::ostream& out, const std::string& name, int pw, int ph, double phase)
{
    out << name << ' ' << pw << 'x' << ph << " phase " << Bits(phase) << ':';
    for (const FrameShape& s : ComposeFrame(pw, ph, phase)) {
        out << ' ' << static_cast<int>(s.kind) << static_cast<int>(s.colour) << ',' << s.x << ',' << s.y << ','
            << s.width << ',' << s.height;
    }
    out << '\n';
}

// Single frames: the sizes and phases where truncation, the odd height, tiny
// canvases and non-finite angles decide a coordinate.
struct FrameCase {
    const char* name;
    int pw;
    int ph;
    double phase;
};

constexpr FrameCase FrameCases[] = {
    { "square-on", 1000, 500, 0.0 },
    { "quarter-turn", 1000, 500, 0.5 },
    { "odd-height", 1000, 501, 0.0 },
    { "sine-of-pi", 1920, 1000, 0.0 },
    { "short-canvas", 1000, 100, 0.5 },
    { "one-pixel-dots", 24, 24, 0.0 },
    { "zero-sized-dots", 23, 10, 0.0 },
    { "zero-sized-discs", 3, 3, 0.25 },
    { "single-pixel", 1, 1, 0.0 },
    { "largest-int", std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0.3 },
    { "full-turn", 1920, 1033, 2.0 },
    { "negative-phase", 1920, 1033, -123.456 },
    { "overflowing-angle", 1920, 1033, 1e308 },
    { "nan", 1920, 1033, NaN },
    { "plus-infinity", 1920, 1033, Infinity },
    { "minus-infinity", 1920, 1033, -Infinity },
};

// Runs of ticks from phase 0: each tick's phase and the frame it shows.
struct RunCase {
    const char* name;
    double step;
    int ticks;
};

constexpr RunCase RunCases[] = {
    { "default-step", 0.01, 400 }, // the 200th tick wraps to 1.3322676295501878e-15
    { "thousandths", 0.001, 2001 }, // the first wrap comes at the 2001st tick
    { "half-turns", 1.0, 4 },
    { "full-turns", 2.0, 3 },
    { "above-a-turn", 2.5, 5 },
    { "clockwise", -0.01, 300 },
    { "still", 0.0, 2 },
    { "nan-step", NaN, 2 },
    { "sixteenth", 0.125, 20 },
    { "uneven", 0.0123, 1000 },
    { "tiny", 1e-9, 50 },
};

// The canvases the runs are drawn on: common maximized windows, a 4K one,
// an odd height and a small one.
struct Canvas {
    int pw;
    int ph;
};

constexpr Canvas RunCanvases[] = {
    { 1920, 1033 },
    { 1366, 705 },
    { 3840, 2097 },
    { 1000, 501 },
    { 640, 400 },
};

// Single phase advances around the wrap.
struct AdvanceCase {
    const char* name;
    double phase;
    double step;
};

constexpr AdvanceCase AdvanceCases[] = {
    { "no-wrap-at-two", 1.999, 0.001 },
    { "wrap-just-past-two", 1.9999, 0.001 },
    { "infinity-stays", Infinity, 0.01 },
    { "negative-not-raised", -5.0, 0.01 },
};

} // namespace

void WriteFrameListing(std::ostream& out)
{
    for (const FrameCase& c : FrameCases) {
        WriteFrame(out, c.name, c.pw, c.ph, c.phase);
    }
    for (const AdvanceCase& c : AdvanceCases) {
        out << c.name << ' ' << Bits(AdvancePhase(c.phase, c.step)) << '\n';
    }
    for (const RunCase& run : RunCases) {
        double phase = 0.0;
        for (int tick = 0; tick < run.ticks; ++tick) {
            for (const Canvas& canvas : RunCanvases) {
                WriteFrame(out, std::string(run.name) + " tick " + std::to_string(tick), canvas.pw, canvas.ph, phase);
            }
            phase = AdvancePhase(phase, run.step);
        }
    }

    // Two million ticks at the default step: the length of every turn and
    // where the last one leaves the phase.
    double phase = 0.0;
    int shortestTurn = std::numeric_limits<int>::max();
    int longestTurn = 0;
    int sinceWrap = 0;
    int turns = 0;
    for (int tick = 0; tick < 2'000'000; ++tick) {
        const double next = AdvancePhase(phase, 0.01);
        ++sinceWrap;
        if (next < phase) {
            shortestTurn = std::min(shortestTurn, sinceWrap);
            longestTurn = std::max(longestTurn, sinceWrap);
            sinceWrap = 0;
            ++turns;
        }
        phase = next;
    }
    out << "two-million-ticks turns " << turns << " of " << shortestTurn << " to " << longestTurn << " ticks, phase "
        << Bits(phase) << '\n';
}

} // namespace Velmora::Testing
