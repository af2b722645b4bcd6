// The real program in a full-HD window on the current X display under
// openbox, seen from the X server: every frame it presents is read as it
// arrives (XDamage + XShm) and named exactly by the tick whose frame it shows,
// and the server's refresh clock is recorded beside it (Present NotifyMSC).
// Reported per run: the share of refreshes that showed exactly one new frame,
// none, or two or more; the program's own count of missed refreshes (from the
// server's reports) against the refreshes seen without a new frame; the
// share of presented frames exactly one tick after the one before, frames per
// second, the spread of the intervals between frames, and the program's CPU
// use. The runs go once on the machine as it is and once with one busy loop
// per core. Arguments: the number of runs of each kind (10), the seconds
// each run watches (10), and "quiet" to leave out the runs under load.
//
// The program run is velmora_counting: the shipped program that also prints
// its display counts when the rings stop.

#include "tests/support/presented_frames.h"
#include "tests/support/process_status.h"
#include "tests/support/program_session.h"
#include "tests/support/refresh_clock.h"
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
#include <optional>
#include <vector>

namespace {

using Velmora::Testing::PresentedFrames;
using Velmora::Testing::ProgramSession;

constexpr double Step = 0.0002; // ten thousand ticks to a turn: every frame differs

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

struct RunFigures {
    double oneShare = 0.0;
    bool countsAgree = false;
};

// GO, then watch the canvas for `watchMs` and report one line.
std::optional<RunFigures> Measure(ProgramSession& program, int run, int watchMs)
{
    PresentedFrames frames(program.CanvasGeometry());
    Velmora::Testing::RefreshClock clock;
    if (!frames.IsValid() || !clock.IsValid()) {
        std::cerr << "the X server offers no XDamage, XShm or Present\n";
        return std::nullopt;
    }
    program.AppendToStep("0"); // stops the rings; the text still reads the same step
    QTest::qWait(400);
    static_cast<void>(program.ReadOutput());
    clock.Start();
    frames.Begin();
    program.ClickGo();
    QTest::qWait(500); // past the start
    const qint64 pid = program.Process().processId();
    const double cpuBefore = CpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    const std::vector<Velmora::Testing::PresentedFrame> seen = frames.Watch(watchMs, Step);
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = (CpuSeconds(pid) - cpuBefore) / seconds;
    program.AppendToStep("0");
    static_cast<void>(frames.Watch(300, Step)); // the frames until the rings stopped
    const std::vector<Velmora::Testing::Refresh> refreshes = clock.Stop();

    // From the first tick's frame: the start's white canvas comes first.
    std::vector<std::uint32_t> tickTimes = frames.PresentationTimesMs();
    if (!tickTimes.empty()) {
        tickTimes.erase(tickTimes.begin());
    }
    const Velmora::Testing::RefreshTally tally = Velmora::Testing::TallyRefreshes(refreshes, tickTimes);
    QString output;
    QElapsedTimer waited;
    waited.start();
    std::optional<Velmora::Testing::ReportedCounts> counts;
    while (!counts && waited.elapsed() < 3000) {
        QTest::qWait(50);
        output += program.ReadOutput();
        counts = Velmora::Testing::LastReportedCounts(output);
    }
    const Velmora::Testing::FrameSteps steps = Velmora::Testing::Summarize(seen);
    const int seenMissed = tally.none - tally.several;
    const long long programMissed = counts ? counts->missed : -1; // counted from GO, each GO a new canvas image
    std::cout << QString("run %1: %2 refreshes: one new frame %3 %, none %4 %, two or more %5 % | program missed %6, "
                         "seen %7 | one tick apart %8 % of %9 pairs | %10 frames/s | interval median %11, p99 %12, "
                         "max %13 ms | CPU %14 % of a core | refresh reports late %15 ms, frames %16 ms from "
                         "their refresh (medians)")
                     .arg(run)
                     .arg(tally.refreshes)
                     .arg(tally.Share(tally.one), 0, 'f', 2)
                     .arg(tally.Share(tally.none), 0, 'f', 2)
                     .arg(tally.Share(tally.several), 0, 'f', 2)
                     .arg(programMissed)
                     .arg(seenMissed)
                     .arg(steps.adjacentPairs > 0 ? 100.0 * steps.oneTickApart / steps.adjacentPairs : 0.0, 0, 'f', 2)
                     .arg(steps.adjacentPairs)
                     .arg(seen.empty() ? 0.0 : (seen.back().presentations - seen.front().presentations + 1) / seconds,
                         0, 'f', 2)
                     .arg(Percentile(steps.intervalsMs, 0.5), 0, 'f', 1)
                     .arg(Percentile(steps.intervalsMs, 0.99), 0, 'f', 1)
                     .arg(Percentile(steps.intervalsMs, 1.0), 0, 'f', 1)
                     .arg(100.0 * cpu, 0, 'f', 1)
                     .arg(tally.reportLateUs / 1000.0, 0, 'f', 2)
                     .arg(tally.frameOffsetUs / 1000.0, 0, 'f', 2)
                     .toStdString()
              << std::endl;
    return RunFigures{ tally.Share(tally.one), programMissed == seenMissed };
}

QString LoadAverage()
{
    QFile load("/proc/loadavg");
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(' ', 0, 2) : QString("?");
}

// `runs` runs, then the worst and the median share of refreshes with one new
// frame, and in how many runs the program's count agreed with what was seen.
bool MeasureRuns(ProgramSession& program, const QString& title, int runs, int watchMs)
{
    std::cout << "\n" << title.toStdString() << " (load average " << LoadAverage().toStdString() << ")\n";
    std::vector<double> shares;
    int agreeing = 0;
    for (int run = 1; run <= runs; ++run) {
        const std::optional<RunFigures> figures = Measure(program, run, watchMs);
        if (!figures) {
            return false;
        }
        shares.push_back(figures->oneShare);
        agreeing += figures->countsAgree ? 1 : 0;
    }
    Line("refreshes with one new frame",
        QString("worst run %1 %, median %2 %")
            .arg(Percentile(shares, 0.0), 0, 'f', 2)
            .arg(Percentile(shares, 0.5), 0, 'f', 2));
    Line("program's missed count",
        QString("equal to the refreshes seen without a new frame in %1 of %2 runs").arg(agreeing).arg(runs));
    std::cout << "load average at the end " << LoadAverage().toStdString() << "\n";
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
    ProgramSession program(QStringLiteral(VELMORA_COUNTING_BINARY));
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

    const QStringList arguments = QCoreApplication::arguments();
    const int runs = std::max(1, arguments.value(1, "10").toInt());
    const int watchMs = std::max(1, arguments.value(2, "10").toInt()) * 1000;
    bool ok = MeasureRuns(program, "the machine as it is", runs, watchMs);
    const bool loaded = arguments.value(3) != "quiet";

    // One busy loop per core, as separate processes.
    std::list<QProcess> busy;
    for (int core = 0; loaded && core < QThread::idealThreadCount(); ++core) {
        busy.emplace_back().start("sh", { "-c", "while :; do :; done" });
    }
    ok = ok
        && (!loaded
            || MeasureRuns(program, QString("with one busy loop per core added (%1)").arg(busy.size()), runs, watchMs));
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
