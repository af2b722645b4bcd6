// The Windows program under Wine on the current X display under openbox,
// seen from outside, against another build of it in alternating runs:
//   wine_bench LOADER PROGRAM [OTHER_PROGRAM] [RUNS] [SECONDS]
// (3 runs of 10 s unless told). Each run starts the program afresh, presses
// GO at a step of 0.003 (no two of a run's first 667 frames alike) and after
// a second watches its canvas for SECONDS: the drawings the X server reports
// there (XDamage, each of Wine's copies of the window onto the server is
// one: the frames shown), the tick whose frame the canvas shows at the start
// and at the end, named exactly (a frame that is no tick's is reported and
// saved, and its run's ticks a second given as -1), and the processor time
// of the program, of the Wine server and of the X server (the pid
// VELMORA_X_SERVER_PID gives, if any). Per run one line, then each build's
// medians.

#include "motion/animation.h"
#include "motion/frame.h"
#include "tests/support/process_status.h"
#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"
#include "tests/win32/win32_canvas.h"
#include "window/qt/framepainter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

namespace {

using Velmora::Testing::ProgramSession;
using Velmora::Testing::RunTool;

constexpr double Step = 0.003;

// Counts the drawing operations the X server reports in an area of the
// screen, on a connection of its own.
class DrawingCounter {
public:
    explicit DrawingCounter(QRect area)
        : area_(area)
        , display_(XOpenDisplay(nullptr))
    {
        int error = 0;
        if (display_ != nullptr && XDamageQueryExtension(display_, &damageEvent_, &error) != False) {
            damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportRawRectangles);
            XSync(display_, False);
        }
    }
    DrawingCounter(const DrawingCounter&) = delete;
    DrawingCounter& operator=(const DrawingCounter&) = delete;
    DrawingCounter(DrawingCounter&&) = delete;
    DrawingCounter& operator=(DrawingCounter&&) = delete;
    ~DrawingCounter()
    {
        if (damage_ != 0) {
            XDamageDestroy(display_, damage_);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    [[nodiscard]] bool IsValid() const { return damage_ != 0; }

    // The operations reported since the last call.
    int Take()
    {
        XSync(display_, False);
        int count = 0;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != damageEvent_ + XDamageNotify) {
                continue;
            }
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): Xlib's way to read an extension's event
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const QRect drawn(notify.area.x, notify.area.y, notify.area.width, notify.area.height);
            count += notify.more == False && drawn.intersects(area_) ? 1 : 0;
        }
        return count;
    }

private:
    QRect area_;
    Display* display_;
    int damageEvent_ = 0;
    Damage damage_ = 0;
};

// The tick, among `candidates` in that order, whose frame the image shows.
std::optional<int> NameTick(const QImage& shown, const std::vector<int>& candidates)
{
    const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
    QImage expected(screen.size(), QImage::Format_RGB32);
    std::vector<double> phases{ 0.0 };
    for (const int tick : candidates) {
        if (tick < 0) {
            continue;
        }
        while (static_cast<int>(phases.size()) <= tick) {
            phases.push_back(Velmora::AdvancePhase(phases.back(), Step));
        }
        Velmora::PaintFrame(
            expected, Velmora::ComposeFrame(screen.width(), screen.height(), phases[static_cast<std::size_t>(tick)]));
        if (screen == expected) {
            return tick;
        }
    }
    return std::nullopt;
}

// The ticks from `around` outwards, up to `reach` away.
std::vector<int> Around(int around, int reach)
{
    std::vector<int> ticks{ around };
    for (int distance = 1; distance <= reach; ++distance) {
        ticks.push_back(around - distance);
        ticks.push_back(around + distance);
    }
    return ticks;
}

// The Wine server of the prefix the program runs in.
qint64 WineServerPid()
{
    const QByteArray prefix = "WINEPREFIX=" + qgetenv("WINEPREFIX");
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile command(QString("/proc/%1/comm").arg(pid));
        if (!number || !command.open(QIODevice::ReadOnly) || !command.readAll().startsWith("wineserver")) {
            continue;
        }
        QFile environment(QString("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(prefix)) {
            return pid;
        }
    }
    return -1;
}

struct RunFigures {
    double framesPerSecond = 0.0;
    double ticksPerSecond = 0.0;
    double program = 0.0; // shares of a core
    double wineServer = 0.0;
    double xServer = 0.0;
};

double Seconds(qint64 ns) { return static_cast<double>(ns) / 1e9; }

std::optional<RunFigures> Measure(const QString& loader, const QString& program, int seconds)
{
    ProgramSession session(loader, { program });
    if (!session.Start()) {
        std::cerr << "the program's window did not appear\n";
        return std::nullopt;
    }
    RunTool("xdotool", { "windowactivate", "--sync", session.WindowId() });
    RunTool("xdotool", { "key", "--delay", "50", "0", "period", "0", "0", "3", "Tab", "space" });
    QElapsedTimer sinceGo;
    sinceGo.start();
    QTest::qWait(1000);
    const QRect canvas = Velmora::Testing::Win32Canvas(ProgramSession::CaptureScreen(), session.ClientGeometry());
    DrawingCounter drawings(canvas);
    const std::array<qint64, 3> pids{ session.Process().processId(), WineServerPid(),
        qEnvironmentVariableIsSet("VELMORA_X_SERVER_PID") ? qEnvironmentVariableIntValue("VELMORA_X_SERVER_PID")
                                                           : -1 };
    std::array<qint64, 3> cpuBefore{};
    for (std::size_t i = 0; i < pids.size(); ++i) {
        cpuBefore.at(i) = pids.at(i) > 0 ? Velmora::Testing::ProcessorTimeNs(pids.at(i)) : 0;
    }
    QElapsedTimer watched;
    watched.start();
    const QImage first = ProgramSession::CaptureScreen(canvas);
    drawings.Take();
    QTest::qWait(seconds * 1000);
    const int frames = drawings.Take();
    const QImage last = ProgramSession::CaptureScreen(canvas);
    const double elapsed = Seconds(watched.nsecsElapsed());
    std::array<double, 3> cpu{};
    for (std::size_t i = 0; i < pids.size(); ++i) {
        cpu.at(i) = pids.at(i) > 0
            ? Seconds(Velmora::Testing::ProcessorTimeNs(pids.at(i)) - cpuBefore.at(i)) / elapsed
            : 0.0;
    }
    session.Kill();

    std::vector<int> fromStart;
    for (int tick = 0; tick <= static_cast<int>(sinceGo.elapsed()); ++tick) {
        fromStart.push_back(tick);
    }
    const std::optional<int> firstTick = NameTick(first, fromStart);
    const std::optional<int> lastTick = firstTick ? NameTick(last, Around(*firstTick + frames, 300)) : std::nullopt;
    if (!firstTick || !lastTick) {
        const QString saved = QDir::temp().filePath("wine_bench_unnamed.png");
        (firstTick ? last : first).save(saved);
        std::cout << "  a frame on screen is no tick's frame (" << (firstTick ? "at the end" : "at the start")
                  << "), saved as " << saved.toStdString() << "\n";
    }
    const double ticks = firstTick && lastTick ? (*lastTick - *firstTick) / elapsed : -1.0;
    return RunFigures{ frames / elapsed, ticks, cpu[0], cpu[1], cpu[2] };
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void Report(const QString& who, const RunFigures& f)
{
    std::cout << QString("%1: %2 frames/s, %3 ticks/s | CPU program %4 %, wineserver %5 %, X server %6 % of a core")
                     .arg(who, -10)
                     .arg(f.framesPerSecond, 0, 'f', 1)
                     .arg(f.ticksPerSecond, 0, 'f', 1)
                     .arg(100 * f.program, 0, 'f', 1)
                     .arg(100 * f.wineServer, 0, 'f', 1)
                     .arg(100 * f.xServer, 0, 'f', 1)
                     .toStdString()
              << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::cerr << "usage: wine_bench LOADER PROGRAM [OTHER_PROGRAM] [RUNS] [SECONDS]\n";
        return 2;
    }
    const QString& loader = arguments[1];
    QStringList programs{ arguments[2] };
    if (arguments.size() > 3 && !arguments[3].isEmpty()) {
        programs.append(arguments[3]);
    }
    const int runs = std::max(1, arguments.value(4, "3").toInt());
    const int seconds = std::max(1, arguments.value(5, "10").toInt());

    Velmora::Testing::WindowManager windowManager;
    if (!windowManager.Start("openbox")) {
        std::cerr << "openbox did not start\n";
        return 1;
    }
    if (!DrawingCounter(QRect(0, 0, 1, 1)).IsValid()) {
        std::cerr << "the X server offers no XDamage\n";
        return 1;
    }
    std::map<int, std::vector<RunFigures>> figures;
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < programs.size(); ++turn) {
            const int which = (turn + run) % static_cast<int>(programs.size());
            const std::optional<RunFigures> f = Measure(loader, programs[which], seconds);
            if (!f) {
                return 1;
            }
            Report(QString("run %1 %2").arg(run + 1).arg(which == 0 ? "program" : "other"), *f);
            figures[which].push_back(*f);
        }
    }
    for (const auto& [which, ofRuns] : figures) {
        const std::vector<RunFigures>& runsOf = ofRuns;
        const auto median = [&runsOf](double RunFigures::*field) {
            std::vector<double> values;
            values.reserve(runsOf.size());
            for (const RunFigures& f : runsOf) {
                values.push_back(f.*field);
            }
            return Median(values);
        };
        Report(QString("median %1").arg(which == 0 ? "program" : "other"),
            RunFigures{ median(&RunFigures::framesPerSecond), median(&RunFigures::ticksPerSecond),
                median(&RunFigures::program), median(&RunFigures::wineServer), median(&RunFigures::xServer) });
    }
    windowManager.Stop();
    return 0;
}
