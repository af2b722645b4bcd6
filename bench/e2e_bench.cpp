// The real program in a full-HD window on the current X display under
// openbox, seen from the X server: every frame it presents is read as it
// arrives (XDamage + XShm) and named exactly by the tick whose frame it shows.
// Reported: the share of presented frames exactly one tick after the one
// before, presented frames per second against the screen's refresh rate, the
// spread of the intervals between frames, and the program's CPU use, once on
// a quiet machine and once with one busy loop per core.

#include "tests/support/presented_frames.h"
#include "tests/support/process_status.h"
#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <list>
#include <vector>

namespace {

using Velmora::Testing::PresentedFrames;
using Velmora::Testing::ProgramSession;

constexpr double Step = 0.0002; // ten thousand ticks to a turn: every frame differs
constexpr int WatchMs = 10'000;

void Line(const char* name, const QString& value)
{
    std::cout << QString("%1 %2").arg(QString::fromLatin1(name), -30).arg(value).toStdString() << '\n';
}

// CPU time the process has used, user and system, in seconds.
double CpuSeconds(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1.0;
    }
    const QByteArray text = stat.readAll();
    // The fields after the command name, which ends with the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::lround(share * static_cast<double>(values.size() - 1)));
    return values[index];
}

// GO, then watch the canvas for WatchMs and report.
bool Measure(ProgramSession& program, const char* title)
{
    PresentedFrames frames(program.CanvasGeometry());
    if (!frames.IsValid()) {
        std::cerr << "the X server offers no XDamage or XShm\n";
        return false;
    }
    program.AppendToStep("0"); // stops the rings; the text still reads the same step
    QTest::qWait(300);
    frames.Begin();
    program.ClickGo();
    QTest::qWait(500); // past the start
    const qint64 pid = program.Process().processId();
    const double cpuBefore = CpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    const std::vector<Velmora::Testing::PresentedFrame> seen = frames.Watch(WatchMs, Step);
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = (CpuSeconds(pid) - cpuBefore) / seconds;
    const Velmora::Testing::FrameSteps steps = Velmora::Testing::Summarize(seen);
    const int presented = seen.empty() ? 0 : seen.back().presentations - seen.front().presentations + 1;
    const double refresh = QGuiApplication::primaryScreen()->refreshRate();
    QFile load("/proc/loadavg");
    const QString loadAverage
        = load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(' ', 0, 0) : QString("?");
    std::cout << "\n" << title << " (load average over the last minute " << loadAverage.toStdString() << ")\n";
    Line("presented frames",
        QString("%1 in %2 s, %3 read off the screen, %4 named exactly")
            .arg(presented)
            .arg(seconds, 0, 'f', 2)
            .arg(steps.read)
            .arg(steps.named));
    Line("one tick after the previous",
        QString("%1 of %2 consecutive pairs read (%3 %); %4 pairs not k ticks apart after k presentations")
            .arg(steps.oneTickApart)
            .arg(steps.adjacentPairs)
            .arg(steps.adjacentPairs > 0 ? 100.0 * steps.oneTickApart / steps.adjacentPairs : 0.0, 0, 'f', 2)
            .arg(steps.inconsistentPairs));
    Line("frames per second",
        QString("%1 against a refresh of %2 Hz")
            .arg(static_cast<double>(presented) / seconds, 0, 'f', 2)
            .arg(refresh, 0, 'f', 2));
    Line("interval between frames, ms",
        QString("min %1, median %2, 99th percentile %3, max %4")
            .arg(Percentile(steps.intervalsMs, 0.0), 0, 'f', 2)
            .arg(Percentile(steps.intervalsMs, 0.5), 0, 'f', 2)
            .arg(Percentile(steps.intervalsMs, 0.99), 0, 'f', 2)
            .arg(Percentile(steps.intervalsMs, 1.0), 0, 'f', 2));
    Line("program CPU", QString("%1 % of a core").arg(100.0 * cpu, 0, 'f', 1));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    Velmora::Testing::WindowManager windowManager;
    if (!windowManager.Start("openbox")) {
        std::cerr << "openbox did not start\n";
        return 1;
    }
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
    Line("canvas", QString("%1 x %2").arg(canvas.width()).arg(canvas.height()));

    bool ok = Measure(program, "the machine as it is");

    // One busy loop per core, as separate processes.
    std::list<QProcess> busy;
    for (int core = 0; core < QThread::idealThreadCount(); ++core) {
        busy.emplace_back().start("sh", { "-c", "while :; do :; done" });
    }
    ok = ok
        && Measure(
            program, QString("with one busy loop per core added (%1)").arg(busy.size()).toLocal8Bit().constData());
    for (QProcess& loop : busy) {
        loop.kill();
        loop.waitForFinished();
    }

    const qint64 pid = program.Process().processId();
    std::cout << "\n";
    Line("program peak RSS",
        QString("%1 MiB (resident at the end %2 MiB)")
            .arg(static_cast<double>(Velmora::Testing::StatusKiB(pid, "VmHWM")) / 1024.0, 0, 'f', 1)
            .arg(static_cast<double>(Velmora::Testing::StatusKiB(pid, "VmRSS")) / 1024.0, 0, 'f', 1));
    program.ClickClose();
    program.WaitForExit(5000);
    Line("program exit code", QString::number(program.Process().exitCode()));
    windowManager.Stop();
    return ok ? 0 : 1;
}
