// Ticks per second of the real program in a full-HD window on the current X
// display, against the limit this design allows: 1000 / (1 + t) ticks per
// second, where t is the time in milliseconds to fill one canvas-sized buffer
// and copy it once, measured here in the same run.
//
// The tick count is read off the screen: at a step of 0.0002 every tick
// shows a different frame, and the frame on the canvas names its tick.

#include "tests/support/program_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

namespace {

using Velmora::Testing::ProgramSession;

constexpr double Step = 0.0002;

// Median time, in milliseconds, to fill a buffer of this many pixels and
// copy it once.
double FloorMilliseconds(std::size_t pixels)
{
    std::vector<std::uint32_t> source(pixels);
    std::vector<std::uint32_t> target(pixels);
    std::vector<double> runs;
    for (int i = 0; i < 301; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memset(source.data(), 0xFF, pixels * sizeof(std::uint32_t));
        std::memcpy(target.data(), source.data(), pixels * sizeof(std::uint32_t));
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Keep the copy from being optimised away.
    volatile std::uint32_t sink = target[pixels / 2];
    static_cast<void>(sink);
    std::nth_element(runs.begin(), runs.begin() + 150, runs.end());
    return runs[150];
}

// The tick whose frame the canvas shows. Both dots of the left ring lie on
// one line through the disc's centre; averaging the doubled angle of every
// orange pixel in the left half gives that line's angle, which is the phase
// while it stays below one half-turn. The estimate is then made exact.
std::optional<int> ShownTick(const QImage& canvas)
{
    const double centreX = canvas.width() * 0.25;
    const double centreY = canvas.height() * 0.5;
    double sumCos = 0.0;
    double sumSin = 0.0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width() / 2; ++x) {
            if ((canvas.pixel(x, y) & 0xFFFFFFu) == 0xFFA500u) {
                const double angle = std::atan2(centreY - y, x - centreX);
                sumCos += std::cos(2.0 * angle);
                sumSin += std::sin(2.0 * angle);
            }
        }
    }
    double phase = std::atan2(sumSin, sumCos) / 2.0 / M_PI;
    if (phase < 0.0) {
        phase += 1.0;
    }
    const int estimate = static_cast<int>(std::lround(phase / Step));
    return Velmora::Testing::FrameTick(canvas, Step, estimate - 100, estimate + 100);
}

long ProcessStatusKiB(qint64 pid, const char* field)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<int>(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

struct Run {
    double seconds;
    int ticks;
};

// GO, let the rings turn for about `milliseconds`, then stop them and read
// how many ticks they made. The time runs from GO's click to the stop.
std::optional<Run> TimedRun(ProgramSession& program, int milliseconds)
{
    QElapsedTimer clock;
    program.ClickGo();
    clock.start();
    QTest::qWait(milliseconds);
    program.AppendToStep("0");
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    QTest::qWait(200); // the last frame reaches the screen
    const std::optional<int> tick = ShownTick(program.CaptureCanvas());
    if (!tick) {
        return std::nullopt;
    }
    return Run{ seconds, *tick + 1 };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    ProgramSession program(QStringLiteral(VELMORA_BINARY));
    if (!program.Start()) {
        std::cerr << "the program's window did not appear\n";
        return 1;
    }
    program.TypeStep(QString::number(Step));
    // The first GO maximizes the window; the measured runs start maximized.
    program.ClickGo();
    QTest::qWait(500);

    const QRect canvas = program.CanvasGeometry();
    const double t
        = FloorMilliseconds(static_cast<std::size_t>(canvas.width()) * static_cast<std::size_t>(canvas.height()));
    const double limit = 1000.0 / (1.0 + t);

    const std::optional<Run> shortRun = TimedRun(program, 1000);
    const std::optional<Run> longRun = TimedRun(program, 4000);
    if (!shortRun || !longRun) {
        std::cerr << "the canvas did not show an exact frame\n";
        return 1;
    }
    // The difference of two runs cancels what both spend outside ticking.
    const double ticksPerSecond = (longRun->ticks - shortRun->ticks) / (longRun->seconds - shortRun->seconds);

    const qint64 pid = program.Process().processId();
    const long peakKiB = ProcessStatusKiB(pid, "VmHWM:");
    const long residentKiB = ProcessStatusKiB(pid, "VmRSS:");
    program.ClickClose();
    program.WaitForExit(5000);

    const auto line = [](const char* name, const QString& value) {
        std::cout << QString("%1 %2").arg(QString::fromLatin1(name), -22).arg(value).toStdString() << '\n';
    };
    line("canvas", QString("%1 x %2").arg(canvas.width()).arg(canvas.height()));
    line("fill + copy, t", QString("%1 ms").arg(t, 0, 'f', 3));
    line("limit 1000/(1+t)", QString("%1 ticks/s").arg(limit, 0, 'f', 0));
    line("runs",
        QString("%1 ticks in %2 s, %3 ticks in %4 s")
            .arg(shortRun->ticks)
            .arg(shortRun->seconds, 0, 'f', 3)
            .arg(longRun->ticks)
            .arg(longRun->seconds, 0, 'f', 3));
    line("end to end", QString("%1 ticks/s").arg(ticksPerSecond, 0, 'f', 0));
    line("end to end / limit", QString("%1 %").arg(100.0 * ticksPerSecond / limit, 0, 'f', 1));
    line("program peak RSS",
        QString("%1 MiB (resident at the end %2 MiB)")
            .arg(static_cast<double>(peakKiB) / 1024.0, 0, 'f', 1)
            .arg(static_cast<double>(residentKiB) / 1024.0, 0, 'f', 1));
    line("program exit code", QString::number(program.Process().exitCode()));
    return 0;
}
