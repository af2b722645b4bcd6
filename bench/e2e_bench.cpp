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
// its display counts when the rings stop. After each run of the program the
// bare client (bare_presenter), which ticks and presents the same frames
// with no toolkit, runs in the same place for as long and is watched the
// same way: what the server and the machine allow any such client.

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

// What one run saw of a window's frames, from the X server.
struct Watched {
    std::vector<Velmora::Testing::PresentedFrame> seen;
    std::vector<std::uint32_t> tickTimes; // when the server drew each frame, from the first tick's on
    std::vector<Velmora::Testing::Refresh> refreshes;
    double seconds = 0.0;
    double cpu = 0.0; // share of a core
};

// Reports one run in one line, with the client's own count of missed
// refreshes from `output`.
RunFigures Report(const QString& who, int run, const Watched& watched, const QString& output)
{
    const Velmora::Testing::RefreshTally tally = Velmora::Testing::TallyRefreshes(watched.refreshes, watched.tickTimes);
    const std::optional<Velmora::Testing::ReportedCounts> counts = Velmora::Testing::LastReportedCounts(output);
    const Velmora::Testing::FrameSteps steps = Velmora::Testing::Summarize(watched.seen);
    const int seenMissed = tally.none - tally.several;
    const long long clientMissed = counts ? counts->missed : -1;
    const auto& seen = watched.seen;
    std::cout << QString("%1 run %2: %3 refreshes: one new frame %4 %, none %5 %, two or more %6 % | own count missed "
                         "%7, seen %8 | one tick apart %9 % of %10 pairs | %11 frames/s | interval median %12, p99 %13, "
                         "max %14 ms | CPU %15 % of a core | refresh reports late %16 ms, frames %17 ms from "
                         "their refresh (medians)")
                     .arg(who)
                     .arg(run)
                     .arg(tally.refreshes)
                     .arg(tally.Share(tally.one), 0, 'f', 2)
                     .arg(tally.Share(tally.none), 0, 'f', 2)
                     .arg(tally.Share(tally.several), 0, 'f', 2)
                     .arg(clientMissed)
                     .arg(seenMissed)
                     .arg(steps.adjacentPairs > 0 ? 100.0 * steps.oneTickApart / steps.adjacentPairs : 0.0, 0, 'f', 2)
                     .arg(steps.adjacentPairs)
                     .arg(seen.empty() ? 0.0
                                       : (seen.back().presentations - seen.front().presentations + 1) / watched.seconds,
                         0, 'f', 2)
                     .arg(Percentile(steps.intervalsMs, 0.5), 0, 'f', 1)
                     .arg(Percentile(steps.intervalsMs, 0.99), 0, 'f', 1)
                     .arg(Percentile(steps.intervalsMs, 1.0), 0, 'f', 1)
                     .arg(100.0 * watched.cpu, 0, 'f', 1)
                     .arg(tally.reportLateUs / 1000.0, 0, 'f', 2)
                     .arg(tally.frameOffsetUs / 1000.0, 0, 'f', 2)
                     .toStdString()
              << std::endl;
    return RunFigures{ tally.Share(tally.one), clientMissed == seenMissed };
}

// Watches `area` for `watchMs` from half a second after `start`, then for
// `stopMs` more after `stop`: the frames and the refreshes of the run. The
// client's first `leading` presentations come before its first tick's.
template <typename Start, typename Stop>
std::optional<Watched> Watch(
    QRect area, const QProcess& client, int watchMs, int stopMs, std::ptrdiff_t leading, Start start, Stop stop)
{
    PresentedFrames frames(area);
    Velmora::Testing::RefreshClock clock;
    if (!frames.IsValid() || !clock.IsValid()) {
        std::cerr << "the X server offers no XDamage, XShm or Present\n";
        return std::nullopt;
    }
    clock.Start();
    frames.Begin();
    start();
    QTest::qWait(500); // past the start
    Watched watched;
    const qint64 pid = client.processId();
    const double cpuBefore = CpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    watched.seen = frames.Watch(watchMs, Step);
    watched.seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    watched.cpu = (CpuSeconds(pid) - cpuBefore) / watched.seconds;
    stop();
    static_cast<void>(frames.Watch(stopMs, Step)); // the frames until the client stopped
    watched.refreshes = clock.Stop();
    const std::vector<std::uint32_t>& drawn = frames.PresentationTimesMs();
    watched.tickTimes.assign(drawn.begin() + std::min(leading, std::ssize(drawn)), drawn.end());
    return watched;
}

// GO, then watch the canvas for `watchMs` and report one line.
std::optional<RunFigures> Measure(ProgramSession& program, int run, int watchMs)
{
    program.AppendToStep("0"); // stops the rings; the text still reads the same step
    QTest::qWait(400);
    static_cast<void>(program.ReadOutput());
    // The start's white canvas comes before the first tick's frame.
    const std::optional<Watched> watched = Watch(
        program.CanvasGeometry(), program.Process(), watchMs, 300, 1, [&] { program.ClickGo(); },
        [&] { program.AppendToStep("0"); });
    if (!watched) {
        return std::nullopt;
    }
    QString output;
    QElapsedTimer waited;
    waited.start();
    while (!Velmora::Testing::LastReportedCounts(output) && waited.elapsed() < 3000) {
        QTest::qWait(50);
        output += program.ReadOutput();
    }
    return Report("program", run, *watched, output);
}

// The bare client (bare_presenter) in the same place as the program's
// canvas, for as long, watched the same way.
std::optional<RunFigures> MeasureBare(QRect canvas, int run, int watchMs)
{
    QProcess bare;
    const int seconds = (watchMs / 1000) + 10; // it stops when its input ends, well before
    // Its two blank frames come before the first tick's.
    const std::optional<Watched> watched = Watch(
        canvas, bare, watchMs, 300, 2,
        [&] {
            bare.start(QStringLiteral(VELMORA_BARE_PRESENTER_BINARY),
                { QString::number(seconds), QString::number(canvas.x()), QString::number(canvas.y()),
                    QString::number(canvas.width()), QString::number(canvas.height()) });
        },
        [&] { bare.closeWriteChannel(); });
    bare.waitForFinished(5000);
    if (!watched) {
        return std::nullopt;
    }
    return Report("bare client", run, *watched, QString::fromLocal8Bit(bare.readAllStandardOutput()));
}

QString LoadAverage()
{
    QFile load("/proc/loadavg");
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(' ', 0, 2) : QString("?");
}

// `runs` runs of the program, each followed by one of the bare client in
// the same place, then for each the worst and the median share of
// refreshes with one new frame, and in how many runs its own count of
// missed refreshes agreed with what was seen.
bool MeasureRuns(ProgramSession& program, const QString& title, int runs, int watchMs)
{
    std::cout << "\n" << title.toStdString() << " (load average " << LoadAverage().toStdString() << ")\n";
    std::vector<RunFigures> programRuns;
    std::vector<RunFigures> bareRuns;
    for (int run = 1; run <= runs; ++run) {
        const std::optional<RunFigures> figures = Measure(program, run, watchMs);
        const std::optional<RunFigures> bare
            = figures ? MeasureBare(program.CanvasGeometry(), run, watchMs) : std::nullopt;
        if (!figures || !bare) {
            return false;
        }
        programRuns.push_back(*figures);
        bareRuns.push_back(*bare);
    }
    for (const auto& [who, figures] : { std::pair("program", programRuns), std::pair("bare client", bareRuns) }) {
        std::vector<double> shares;
        int agreeing = 0;
        for (const RunFigures& run : figures) {
            shares.push_back(run.oneShare);
            agreeing += run.countsAgree ? 1 : 0;
        }
        Line(QString("%1: refreshes with one new frame").arg(who).toUtf8().constData(),
            QString("worst run %1 %, median %2 %")
                .arg(Percentile(shares, 0.0), 0, 'f', 2)
                .arg(Percentile(shares, 0.5), 0, 'f', 2));
        Line(QString("%1: own missed count").arg(who).toUtf8().constData(),
            QString("equal to the refreshes seen without a new frame in %1 of %2 runs").arg(agreeing).arg(runs));
    }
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
