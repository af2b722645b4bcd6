// The real program maximized on the current X display under openbox (make
// bench runs it on screens of 1920 x 1080, 3840 x 2160 and 7680 x 4320),
// seen from the X server: every frame it presents is read as it arrives
// (XDamage's rectangles, XShm into a mirror of the canvas: where the next
// ticks move, and a band of the rest that passes over the canvas in 64
// frames) and named exactly by the tick whose frame it shows, and the
// server's refresh clock is recorded beside it (Present NotifyMSC).
// Reported per run: the share of refreshes that showed exactly one new frame,
// none, or two or more; the program's own count of missed refreshes (from the
// server's reports) against the refreshes seen without a new frame; the
// share of presented frames exactly one tick after the one before, frames per
// second, the spread of the intervals between frames, the frames read that
// showed no exact frame, and the processor time of the program and of the X
// server (found by its display number among the processes). Reading costs
// the server a copy of what was drawn, so frames per second and processor
// time are also measured for half as long before the reading starts. The runs go once on the machine as it is and once with one busy loop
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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QThread>


#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <list>
#include <optional>
#include <vector>

namespace {

using Velmora::Testing::PresentedFrames;
using Velmora::Testing::ProgramSession;

// The step a user starts with: 200 ticks to a turn, every frame differs from
// the one before, and the dots move as far as they do for a user.
constexpr double Step = 0.01;

// The looks it takes the reader's band to pass over the whole canvas: about
// a second of frames.
constexpr int BandsPerTurn = 64;

void Line(const char* name, const QString& value)
{
    std::cout << QString("%1 %2").arg(QString::fromLatin1(name), -30).arg(value).toStdString() << '\n';
}

// Processor time the process has used, in seconds.
double CpuSeconds(qint64 pid)
{
    return pid > 0 ? static_cast<double>(Velmora::Testing::ProcessorTimeNs(pid)) / 1e9 : 0.0;
}

// The X server of the display this runs on: the process whose arguments
// name the display's number (an Xvfb or Xorg started by hand or by
// xvfb-run). 0 when there is none to be seen.
qint64 XServerPid()
{
    const QString display = qEnvironmentVariable("DISPLAY").section('.', 0, 0);
    if (!display.startsWith(':')) {
        return 0;
    }
    const QStringList servers{ "Xvfb", "Xorg", "X" };
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile commandLine(QString("/proc/%1/cmdline").arg(entry));
        if (!number || !commandLine.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        if (servers.contains(QString::fromLocal8Bit(arguments.value(0)).section('/', -1))
            && arguments.contains(display.toLocal8Bit())) {
            return pid;
        }
    }
    return 0;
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
    double framesPerSecond = 0.0;
    double cpu = 0.0; // shares of a core
    double serverCpu = 0.0;
    int read = 0;
    int named = 0;
    double unreadFramesPerSecond = 0.0;
    double unreadCpu = 0.0;
    double unreadServerCpu = 0.0;
};

// What one run saw of a window's frames, from the X server.
struct Watched {
    std::vector<Velmora::Testing::PresentedFrame> seen;
    std::vector<std::uint32_t> tickTimes; // when the server drew each frame, from the first tick's on
    std::vector<Velmora::Testing::Refresh> refreshes;
    double seconds = 0.0;
    double cpu = 0.0; // share of a core
    double serverCpu = 0.0; // the X server's, share of a core
    double readerCpu = 0.0; // this bench's, reading and naming the frames
    // The same before the frames are read, with the server doing no work for
    // the reader.
    double unreadFramesPerSecond = 0.0;
    double unreadCpu = 0.0;
    double unreadServerCpu = 0.0;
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
    const double framesPerSecond
        = seen.empty() ? 0.0 : (seen.back().presentations - seen.front().presentations + 1) / watched.seconds;
    std::cout << QString("%1 run %2: %3 refreshes: one new frame %4 %, none %5 %, two or more %6 % | own count missed "
                         "%7, seen %8 | one tick apart %9 % of %10 pairs | %11 frames/s | interval median %12, p99 %13, "
                         "max %14 ms | CPU %15 % of a core, X server %18 %, reader %21 % | exact %19 of %20 read | refresh reports "
                         "late %16 ms, frames %17 ms from their refresh (medians) | unread: %22 frames/s, CPU %23 %, X "
                         "server %24 %")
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
                     .arg(framesPerSecond, 0, 'f', 2)
                     .arg(Percentile(steps.intervalsMs, 0.5), 0, 'f', 1)
                     .arg(Percentile(steps.intervalsMs, 0.99), 0, 'f', 1)
                     .arg(Percentile(steps.intervalsMs, 1.0), 0, 'f', 1)
                     .arg(100.0 * watched.cpu, 0, 'f', 1)
                     .arg(tally.reportLateUs / 1000.0, 0, 'f', 2)
                     .arg(tally.frameOffsetUs / 1000.0, 0, 'f', 2)
                     .arg(100.0 * watched.serverCpu, 0, 'f', 1)
                     .arg(steps.named)
                     .arg(steps.read)
                     .arg(100.0 * watched.readerCpu, 0, 'f', 1)
                     .arg(watched.unreadFramesPerSecond, 0, 'f', 2)
                     .arg(100.0 * watched.unreadCpu, 0, 'f', 1)
                     .arg(100.0 * watched.unreadServerCpu, 0, 'f', 1)
                     .toStdString()
              << std::endl;
    return RunFigures{ tally.Share(tally.one), clientMissed == seenMissed, framesPerSecond, watched.cpu,
        watched.serverCpu, steps.read, steps.named, watched.unreadFramesPerSecond, watched.unreadCpu,
        watched.unreadServerCpu };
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
    // Reading all of what the server reports drawn (one box around both
    // rings for the program) would cost the server a copy of half the canvas
    // a frame; where the ticks move and a band of the rest are read instead.
    frames.ReadWhereTicksMove((area.height() + BandsPerTurn - 1) / BandsPerTurn);
    clock.Start();
    frames.Begin();
    start();
    QTest::qWait(500); // past the start
    Watched watched;
    const qint64 pid = client.processId();
    static const qint64 server = XServerPid();
    {
        const double cpuBefore = CpuSeconds(pid);
        const double serverBefore = CpuSeconds(server);
        QElapsedTimer wall;
        wall.start();
        const int presented = frames.Count(watchMs / 2);
        const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        watched.unreadFramesPerSecond = presented / seconds;
        watched.unreadCpu = (CpuSeconds(pid) - cpuBefore) / seconds;
        watched.unreadServerCpu = (CpuSeconds(server) - serverBefore) / seconds;
    }
    const double cpuBefore = CpuSeconds(pid);
    const double serverBefore = CpuSeconds(server);
    const double readerBefore = CpuSeconds(QCoreApplication::applicationPid());
    QElapsedTimer wall;
    wall.start();
    // The next presentation's tick: every presentation after the leading
    // ones is a tick's. Frames 100 ticks apart look alike at this step but
    // for a rounding here and there, so the search starts there.
    const auto presented = static_cast<int>(std::ssize(frames.PresentationTimesMs()) - leading);
    watched.seen = frames.Watch(watchMs, Step, presented);
    watched.seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    watched.cpu = (CpuSeconds(pid) - cpuBefore) / watched.seconds;
    watched.serverCpu = (CpuSeconds(server) - serverBefore) / watched.seconds;
    watched.readerCpu = (CpuSeconds(QCoreApplication::applicationPid()) - readerBefore) / watched.seconds;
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
    std::array<std::vector<double>, 2> bothCpu;
    std::array<std::vector<double>, 2> bothPerFrame; // ms of processor time a frame
    std::array<std::vector<double>, 2> unreadBoth;
    std::size_t side = 0;
    for (const auto& [who, figures] : { std::pair("program", programRuns), std::pair("bare client", bareRuns) }) {
        std::vector<double> shares;
        std::vector<double> rates;
        std::vector<double> cpu;
        std::vector<double> serverCpu;
        std::vector<double> unreadRates;
        std::vector<double> unreadCpu;
        std::vector<double> unreadServerCpu;
        int agreeing = 0;
        int read = 0;
        int named = 0;
        for (const RunFigures& run : figures) {
            shares.push_back(run.oneShare);
            agreeing += run.countsAgree ? 1 : 0;
            rates.push_back(run.framesPerSecond);
            cpu.push_back(100.0 * run.cpu);
            serverCpu.push_back(100.0 * run.serverCpu);
            bothCpu.at(side).push_back(100.0 * (run.cpu + run.serverCpu));
            bothPerFrame.at(side).push_back(
                run.framesPerSecond > 0.0 ? 1000.0 * (run.cpu + run.serverCpu) / run.framesPerSecond : 0.0);
            read += run.read;
            named += run.named;
            unreadRates.push_back(run.unreadFramesPerSecond);
            unreadCpu.push_back(100.0 * run.unreadCpu);
            unreadServerCpu.push_back(100.0 * run.unreadServerCpu);
            unreadBoth.at(side).push_back(100.0 * (run.unreadCpu + run.unreadServerCpu));
        }
        const auto spread = [](const std::vector<double>& values, int decimals) {
            return QString("median %1 (%2-%3)")
                .arg(Percentile(values, 0.5), 0, 'f', decimals)
                .arg(Percentile(values, 0.0), 0, 'f', decimals)
                .arg(Percentile(values, 1.0), 0, 'f', decimals);
        };
        Line(QString("%1: frames per second").arg(who).toUtf8().constData(), spread(rates, 1));
        Line(QString("%1: CPU, % of a core").arg(who).toUtf8().constData(),
            QString("own %1, X server %2, both %3")
                .arg(spread(cpu, 1), spread(serverCpu, 1), spread(bothCpu.at(side), 1)));
        Line(QString("%1: unread, frames/s").arg(who).toUtf8().constData(), spread(unreadRates, 1));
        Line(QString("%1: unread, CPU %").arg(who).toUtf8().constData(),
            QString("own %1, X server %2, both %3")
                .arg(spread(unreadCpu, 1), spread(unreadServerCpu, 1), spread(unreadBoth.at(side), 1)));
        Line(QString("%1: CPU ms a frame").arg(who).toUtf8().constData(),
            QString("own and X server %1").arg(spread(bothPerFrame.at(side), 2)));
        Line(QString("%1: frames read exact").arg(who).toUtf8().constData(),
            QString("%1 of %2%3").arg(named).arg(read).arg(named == read ? " (every one)" : ""));
        ++side;
        Line(QString("%1: refreshes with one new frame").arg(who).toUtf8().constData(),
            QString("worst run %1 %, median %2 %")
                .arg(Percentile(shares, 0.0), 0, 'f', 2)
                .arg(Percentile(shares, 0.5), 0, 'f', 2));
        Line(QString("%1: own missed count").arg(who).toUtf8().constData(),
            QString("equal to the refreshes seen without a new frame in %1 of %2 runs").arg(agreeing).arg(runs));
    }
    Line("program + server / bare + server",
        QString("%1, a frame %2 (medians)")
            .arg(Percentile(bothCpu[0], 0.5) / Percentile(bothCpu[1], 0.5), 0, 'f', 2)
            .arg(Percentile(bothPerFrame[0], 0.5) / Percentile(bothPerFrame[1], 0.5), 0, 'f', 2));
    Line("the same, unread", QString("%1 (medians)").arg(Percentile(unreadBoth[0], 0.5) / Percentile(unreadBoth[1], 0.5), 0, 'f', 2));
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
    const QSize screen = QGuiApplication::primaryScreen()->size();
    Line("screen", QString("%1 x %2, X server pid %3").arg(screen.width()).arg(screen.height()).arg(XServerPid()));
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
