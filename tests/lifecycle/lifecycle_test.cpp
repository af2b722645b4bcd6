// The program through a desktop's life on every way it presents: X11 under
// openbox and with no window manager, Xwayland and native Wayland in Weston,
// and the Windows program under Wine. Each row of the table below starts a
// display server of its own, runs the program on it, does one thing to it
// (GO again and again, Close, the server stopped, the window minimized, the
// window manager killed, the display lost) and checks from outside the
// process that the program survives it: no crash, the rings moving again
// within 0.5 s of the display coming back, one step a frame, none while
// hidden, and Close ending it with exit code 0.
//   VELMORA_LIFECYCLE_PLATFORM  x11_openbox, x11_no_window_manager, xwayland,
//                               wayland or wine
//   VELMORA_WINE, VELMORA_WINDOWS_PROGRAM  the loader and program for wine
// The test process is no client of the displays it starts (it runs on Qt's
// offscreen platform), so that losing one ends only the program.

#include "tests/lifecycle/driven_program.h"
#include "tests/lifecycle/rings_view.h"
#include "tests/support/desktop.h"
#include "tests/support/process_status.h"
#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"
#include "tests/win32/wine.h"
#include "window/qt/qtanimationhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <limits>

#include <array>
#include <iostream>
#include <memory>
#include <optional>

using namespace Velmora::Testing;

namespace {

enum class Platform { X11Openbox, X11Alone, Xwayland, Wayland, Wine };

struct PlatformName {
    Platform platform;
    const char* name;
};
constexpr std::array<PlatformName, 5> Platforms{ {
    { Platform::X11Openbox, "x11_openbox" },
    { Platform::X11Alone, "x11_no_window_manager" },
    { Platform::Xwayland, "xwayland" },
    { Platform::Wayland, "wayland" },
    { Platform::Wine, "wine" },
} };

enum class Event { GoAgain, CloseWhileTurning, ServerStopped, Minimized, WindowManagerKilled, DisplayLost };

// A platform that cannot have a row, and why.
struct LeftOut {
    Platform platform;
    const char* why;
};

struct Row {
    const char* name = nullptr;
    Event event = Event::GoAgain;
    int awayMs = 0; // how long the display is away, where it goes away and comes back
    std::array<std::optional<LeftOut>, 3> leftOut;
};

constexpr const char* WestonIsTheWindowManager
    = "Weston is its own window manager: killing it loses the display, the row below";

// Measured under Wine 8.0 by a window painted in a loop while the X server
// was stopped for 2 s: painting, GdiFlush and GetPixel on the window return
// at once; DwmIsCompositionEnabled says no, DwmFlush returns S_OK at once and
// DwmGetCompositionTimingInfo counts no refreshes; DXGI's WaitForVBlank is
// not implemented and gdi32 has no D3DKMTWaitForVerticalBlankEvent. Only
// GetCursorPos waits for the server, and on Windows it says nothing of
// frames.
constexpr const char* WineShowsNoStoppedDisplay
    = "under Wine nothing a Windows program can ask says that its frames no longer reach the stopped X server, so "
      "its timer rightly ticks on; pacing on a stalled compositor is what only real Windows can show";

const std::array<Row, 7> Rows{ {
    { "GO 30 times at 0.2 s", Event::GoAgain, 0, {} },
    { "Close while the rings turn, 5 runs", Event::CloseWhileTurning, 0, {} },
    { "display server stopped 0.5 s", Event::ServerStopped, 500,
        { LeftOut{ Platform::Wine, WineShowsNoStoppedDisplay } } },
    { "display server stopped 2 s", Event::ServerStopped, 2000,
        { LeftOut{ Platform::Wine, WineShowsNoStoppedDisplay } } },
    { "minimized 2 s and restored through the window manager", Event::Minimized, 2000,
        { LeftOut{ Platform::X11Alone, "without a window manager nothing carries out a minimize request" },
            LeftOut{ Platform::Xwayland,
                "Weston's X window manager does not carry out a minimize request: the window stays on screen "
                "in its normal state, and the rings rightly turn on" },
            LeftOut{ Platform::Wayland,
                "only the compositor's own shell minimizes a Wayland window, and nothing outside it can ask "
                "it to" } } },
    { "window manager killed while the rings turn", Event::WindowManagerKilled, 0,
        { LeftOut{ Platform::X11Alone, "there is no window manager to kill" },
            LeftOut{ Platform::Xwayland, WestonIsTheWindowManager },
            LeftOut{ Platform::Wayland, WestonIsTheWindowManager } } },
    { "display lost", Event::DisplayLost, 0, {} },
} };

// A run of the program at most uses this much processor time while its
// window is minimized (1.7 s of it are measured): the event loop woken by
// nothing but the caret's blink and the like, no frames asked for.
constexpr qint64 HiddenProcessorNs = 10'000'000;

// The rings come back this soon after the display does.
constexpr qint64 BackWithinMs = 500;

// A GO's first frame sooner than this after the press proves GO did not
// wait for a window manager (see x11_session_test's
// firstGoWithoutAWindowManager).
constexpr qint64 WithoutAWaitMs = Velmora::QtAnimationHost::MaximizeWaitMs;

} // namespace

class LifecycleTest : public QObject {
    Q_OBJECT

public:
    explicit LifecycleTest(Platform platform)
        : platform_(platform)
    {
    }

private:
    [[nodiscard]] bool OnX11() const { return platform_ == Platform::X11Openbox || platform_ == Platform::X11Alone; }

    [[nodiscard]] std::unique_ptr<Desktop> MakeDesktop() const
    {
        switch (platform_) {
        case Platform::X11Openbox:
        case Platform::Wine:
            return std::make_unique<XvfbDesktop>("openbox");
        case Platform::X11Alone:
            return std::make_unique<XvfbDesktop>(QString());
        case Platform::Xwayland:
            return std::make_unique<WestonDesktop>(true);
        case Platform::Wayland:
            return std::make_unique<WestonDesktop>(false);
        }
        return {};
    }

    // After the desktop started: the program's platform follows its display.
    [[nodiscard]] std::unique_ptr<DrivenProgram> MakeProgram() const
    {
        switch (platform_) {
        case Platform::X11Openbox:
        case Platform::X11Alone:
            qputenv("QT_QPA_PLATFORM", "xcb");
            return std::make_unique<QtOnX11>(QStringLiteral(VELMORA_BINARY));
        case Platform::Wine:
            return std::make_unique<WindowsUnderWine>(
                qEnvironmentVariable("VELMORA_WINE"), qEnvironmentVariable("VELMORA_WINDOWS_PROGRAM"));
        case Platform::Xwayland:
            return std::make_unique<QtOnWeston>(QStringLiteral(VELMORA_BINARY), "xcb", VELMORA_PRESS_BUTTONS);
        case Platform::Wayland:
            return std::make_unique<QtOnWeston>(QStringLiteral(VELMORA_BINARY), "wayland", VELMORA_PRESS_BUTTONS);
        }
        return {};
    }

    // Starts the program, presses GO and sees the rings turn.
    void StartTurning(DrivenProgram& program)
    {
        QVERIFY2(program.Start(), "the program's window did not appear");
        program.PressGo();
        QElapsedTimer sinceGo;
        sinceGo.start();
        // Maximized, under a window manager after its wait for it; the
        // window may still be settling into its new size for a moment.
        RingsWatch watch;
        for (int look = 0; look < 3; ++look) {
            QTest::qWait(1000);
            view_ = program.View();
            // About a tick a refresh of the server's 60 Hz since GO.
            watch = view_->Watch(Looking(600, static_cast<int>(sinceGo.elapsed() * 60 / 1000)));
            if (watch.fault.isEmpty() && watch.movedAgainMs) {
                break;
            }
        }
        QVERIFY2(watch.fault.isEmpty(), qPrintable(watch.fault));
        QVERIFY2(watch.movedAgainMs.has_value(), "the rings do not turn after GO");
        lastTick_ = watch.lastTick.value_or(0);
    }

    // The rings moved again soon enough, one step a frame; the program runs.
    void VerifyTurningAgain(const RingsWatch& watch, const DrivenProgram& program, const char* after)
    {
        QVERIFY2(program.Process().state() == QProcess::Running,
            qPrintable(QString("the program ended after the %1: %2").arg(after, ExitProblem(program.Process()))));
        QVERIFY2(watch.fault.isEmpty(), qPrintable(watch.fault));
        QVERIFY2(watch.movedAgainMs.has_value(), qPrintable(QString("the rings stopped for good after the %1").arg(after)));
        const QString when = watch.stillUntilMs == *watch.movedAgainMs
            ? QString("in %1 ms").arg(*watch.movedAgainMs)
            : QString("between %1 and %2 ms").arg(watch.stillUntilMs).arg(*watch.movedAgainMs);
        qInfo("after the %s the rings moved again %s (%d frames seen%s)", after, qPrintable(when), watch.frames,
            view_->SeesEveryFrame() ? QString(", tick %1 after tick %2")
                                          .arg(watch.tickBack.value_or(-1))
                                          .arg(watch.tickBeforeBack.value_or(-1))
                                          .toLatin1()
                                          .constData()
                                    : "");
        // Failed only when a look certainly taken that late still showed
        // the rings where they stood.
        QVERIFY2(watch.stillUntilMs <= BackWithinMs,
            qPrintable(QString("the rings still stood %1 ms after the %2").arg(watch.stillUntilMs).arg(after)));
        lastTick_ = watch.lastTick.value_or(lastTick_);
    }

    static void VerifyCloseExitsWithZero(DrivenProgram& program)
    {
        program.PressClose();
        QVERIFY2(program.WaitForExit(10'000), "Close did not end the program");
        const QString exit = ExitProblem(program.Process());
        QVERIFY2(exit.isEmpty(), qPrintable("after Close: " + exit));
    }

    void GoAgain(DrivenProgram& program)
    {
        for (int press = 0; press < 30; ++press) {
            QElapsedTimer pressed;
            pressed.start();
            program.PressGo();
            QTest::qWait(static_cast<int>(std::max<qint64>(200 - pressed.elapsed(), 0)));
            QVERIFY2(program.Process().state() == QProcess::Running,
                qPrintable(QString("the program ended at GO %1: %2").arg(press + 1).arg(ExitProblem(program.Process()))));
        }
        // GO starts the run again from its first tick.
        VerifyTurningAgain(view_->Watch(Looking(1000)), program, "30th GO");
    }

    void CloseWhileTurning(std::unique_ptr<DrivenProgram>& program)
    {
        for (int run = 1; run <= 5; ++run) {
            if (run > 1) {
                program = MakeProgram();
                StartTurning(*program);
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
            VerifyCloseExitsWithZero(*program);
            if (QTest::currentTestFailed()) {
                qWarning("in run %d of 5", run);
                return;
            }
        }
    }

    void ServerStopped(Desktop& desktop, DrivenProgram& program, int awayMs)
    {
        const RingsWatch watch = view_->Watch(LookingAcross(
            awayMs, [&desktop] { desktop.StopServer(); }, [&desktop] { desktop.ContinueServer(); }, lastTick_));
        VerifyTurningAgain(watch, program, "server continued");
    }

    void Minimized(DrivenProgram& program, int awayMs)
    {
        const qint64 pid = program.Process().processId();
        qint64 hiddenFrom = -1;
        qint64 hiddenTo = -1;
        WatchPlan plan = LookingAcross(
            awayMs,
            [&] {
                program.Minimize();
                QThread::msleep(300); // the last frames before hiding
                hiddenFrom = ProcessorTimeNs(pid);
            },
            [&] {
                hiddenTo = ProcessorTimeNs(pid);
                program.Restore();
            },
            lastTick_);
        // The window manager unmaps the window before the program hears of
        // the iconify: ticks painted in between go into a window no longer
        // shown, and coming back the window shows only the last of them.
        // One is let go unseen (two painted in between: under Wine in about
        // one run in eight; with openbox on a loaded machine, one run in
        // fifteen with ten busy loops on eight cores).
        plan.unseenTicks = 1;
        const RingsWatch watch = view_->Watch(plan);
        VerifyTurningAgain(watch, program, "restore");
        if (QTest::currentTestFailed()) {
            return;
        }
        const qint64 hiddenNs = hiddenTo - hiddenFrom;
        qInfo("minimized, the program used %.1f ms of processor time in %d ms", static_cast<double>(hiddenNs) / 1e6,
            awayMs - 300);
        QVERIFY2(hiddenFrom >= 0 && hiddenTo >= 0, "the program's processor time cannot be read");
        QVERIFY2(hiddenNs <= HiddenProcessorNs,
            qPrintable(QString("minimized, the program used %1 ms of processor time").arg(static_cast<double>(hiddenNs) / 1e6)));
    }

    void WindowManagerKilled(Desktop& desktop, DrivenProgram& program)
    {
        // Killed half a second in, and gone from then on.
        const RingsWatch watch
            = view_->Watch(LookingAcross(0, [&desktop] { desktop.KillWindowManager(); }, {}, lastTick_));
        VerifyTurningAgain(watch, program, "window manager's end");
        if (QTest::currentTestFailed()) {
            return;
        }
        if (auto* wine = dynamic_cast<WindowsUnderWine*>(&program)) {
            wine->SetWindowManager(false);
        }
        if (auto* qt = dynamic_cast<QtOnX11*>(&program)) {
            VerifyGoPaintsAtOnce(*qt);
        }
    }

    // The window manager's mark stays on the display after it was killed:
    // GO must not wait for a maximize nobody carries out. The best of five
    // presses counts, as a busy machine delays some.
    static void VerifyGoPaintsAtOnce(QtOnX11& program)
    {
        ProgramSession& session = program.Session();
        qint64 best = std::numeric_limits<qint64>::max();
        for (int press = 0; press < 5 && best >= WithoutAWaitMs; ++press) {
            session.RestoreOpenedSize();
            QTest::qWait(300);
            const QRect canvas = session.ClientGeometry();
            const int canvasTop = session.CloseButtonBottom() + 1;
            const QPoint screenSize = ProgramSession::CaptureScreen().rect().bottomRight();
            const QPoint leftDisc((screenSize.x() + 1) / 4, canvasTop + (screenSize.y() + 1 - canvasTop) / 2);
            if (ProgramSession::CaptureScreen().pixel(leftDisc) == qRgb(0, 0, 255)) {
                qWarning("the left disc already shows at (%d, %d) in a %dx%d window", leftDisc.x(), leftDisc.y(),
                    canvas.width(), canvas.height());
            }
            QElapsedTimer sincePress;
            program.PressGo();
            sincePress.start();
            const QRect atDisc(leftDisc, QSize(1, 1));
            while (ProgramSession::CaptureScreen(atDisc).pixel(0, 0) != qRgb(0, 0, 255) && sincePress.elapsed() < 3000) {
            }
            best = std::min(best, sincePress.elapsed());
        }
        qInfo("with the window manager gone, GO's first frame came %lld ms after the press at best",
            static_cast<long long>(best));
        QVERIFY2(best < 3000, "with the window manager gone, GO left the window as it was for 3 s");
        QVERIFY2(best < WithoutAWaitMs,
            qPrintable(QString("with the window manager gone, GO's first frame came %1 ms after the press").arg(best)));
    }

    static void DisplayLost(Desktop& desktop, DrivenProgram& program)
    {
        QElapsedTimer lost;
        desktop.KillServer();
        lost.start();
        if (!program.WaitForExit(3000)) {
            const qint64 pid = program.Process().processId();
            const qint64 before = ProcessorTimeNs(pid);
            QTest::qWait(1000);
            QFAIL(qPrintable(QString("the program still runs 3 s after its display was lost, using %1 ms of "
                                     "processor time a second")
                                 .arg(static_cast<double>(ProcessorTimeNs(pid) - before) / 1e6)));
        }
        qInfo("the program ended %lld ms after its display was lost, with exit code %d",
            static_cast<long long>(lost.elapsed()), program.Process().exitCode());
        QVERIFY2(program.Process().exitStatus() == QProcess::NormalExit, "the program crashed when its display was lost");
        QVERIFY2(program.Process().exitCode() != 0, "the program ended with exit code 0 when its display was lost");
    }

private slots:
    void survives_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t row = 0; row < Rows.size(); ++row) {
            const Row& r = Rows.at(row);
            const auto* const out = std::find_if(r.leftOut.begin(), r.leftOut.end(),
                [this](const std::optional<LeftOut>& o) { return o && o->platform == platform_; });
            if (out != r.leftOut.end()) {
                qInfo("left out: %s, as %s", r.name, (*out)->why);
                continue;
            }
            QTest::newRow(r.name) << static_cast<int>(row);
        }
    }

    void survives()
    {
        QFETCH(int, row);
        const Row& r = Rows.at(static_cast<std::size_t>(row));
        const std::unique_ptr<Desktop> desktop = MakeDesktop();
        QVERIFY2(desktop->Start(), "the display server did not start");
        std::unique_ptr<DrivenProgram> program = MakeProgram();
        StartTurning(*program);
        if (QTest::currentTestFailed()) {
            return;
        }
        switch (r.event) {
        case Event::GoAgain:
            GoAgain(*program);
            break;
        case Event::CloseWhileTurning:
            CloseWhileTurning(program);
            return;
        case Event::ServerStopped:
            ServerStopped(*desktop, *program, r.awayMs);
            break;
        case Event::Minimized:
            Minimized(*program, r.awayMs);
            break;
        case Event::WindowManagerKilled:
            WindowManagerKilled(*desktop, *program);
            break;
        case Event::DisplayLost:
            DisplayLost(*desktop, *program);
            return;
        }
        if (QTest::currentTestFailed()) {
            return;
        }
        VerifyCloseExitsWithZero(*program);
    }

    void cleanup()
    {
        view_.reset();
        if (platform_ == Platform::Wine) {
            EndWineServer();
        }
    }

private:
    Platform platform_;
    std::unique_ptr<RingsView> view_;
    int lastTick_ = 0;
};

int main(int argc, char** argv)
{
    const QApplication app(argc, argv);
    const QString name = qEnvironmentVariable("VELMORA_LIFECYCLE_PLATFORM");
    const auto* const platform = std::find_if(
        Platforms.begin(), Platforms.end(), [&name](const PlatformName& p) { return name == p.name; });
    if (platform == Platforms.end()) {
        std::cerr << "VELMORA_LIFECYCLE_PLATFORM names no platform: " << name.toStdString() << '\n';
        return 2;
    }
    if (platform->platform == Platform::Wine) {
        if (const auto reason = LoaderCannotRunHere(qEnvironmentVariable("VELMORA_WINE"))) {
            std::cout << "SKIPPED: " << reason->toStdString() << '\n';
            return 77;
        }
    }
    LifecycleTest test(platform->platform);
    return QTest::qExec(&test, argc, argv);
}
#include "lifecycle_test.moc"
