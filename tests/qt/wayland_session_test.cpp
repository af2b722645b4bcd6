// The window as the client of a headless Weston (run through on_weston.sh),
// seen through the compositor's screenshots: on Qt's Wayland platform, and
// on its X11 platform through the Xwayland server Weston runs.

#include "motion/animation.h"
#include "window/qt/canvas.h"
#include "window/qt/closeafterlastframe.h"
#include "window/qt/framepainter.h"
#include "window/qt/frametimer.h"
#include "window/qt/myform.h"
#include "window/qt/qtanimationhost.h"
#include "tests/support/event_loop.h"
#include "tests/support/weston_screenshot.h"
#include "wayland_destroy_delay.h"
#include "wayland_objects.h"
#include "wake_delay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using Velmora::Testing::RunEventLoop;
using Velmora::Testing::WestonScreenshot;

namespace {

// Under AddressSanitizer a tick takes longer than the headless output's frame
// (each tick's new off-screen image comes from fresh pages), so there the
// ticks are only checked not to outrun the frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool TicksFitInAFrame = false;
#else
constexpr bool TicksFitInAFrame = true;
#endif

// Where the image appears, pixel for pixel, in the screenshot.
std::optional<QPoint> Find(const QImage& screen, const QImage& part, const QPoint probe)
{
    for (int y = 0; y + part.height() <= screen.height(); ++y) {
        for (int x = 0; x + part.width() <= screen.width(); ++x) {
            if (screen.pixel(x + probe.x(), y + probe.y()) != part.pixel(probe)
                || screen.copy(x, y, part.width(), part.height()) != part) {
                continue;
            }
            return QPoint(x, y);
        }
    }
    return std::nullopt;
}

qint64 MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the compositor did with its output in an interval, from its timeline.
struct CompositorFrames {
    int shown = 0; // repaints
    // Times a frame ended with nothing new to show, so the compositor left
    // its repaint loop until the next commit.
    int waits = 0;
    // Frames a second while each frame has something new to show: over the
    // times between repaints with no wait between them.
    std::optional<double> keptUpRate;
};

// Reads Weston's timeline (its "timeline" debug stream, one JSON object a
// line, times on CLOCK_MONOTONIC) between two times.
CompositorFrames ReadCompositorFrames(const QString& path, qint64 fromNs, qint64 toNs)
{
    CompositorFrames frames;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return frames;
    }
    int intervals = 0;
    qint64 intervalsNs = 0;
    qint64 lastRepaint = -1; // none since the last wait
    while (!file.atEnd()) {
        const QJsonObject point = QJsonDocument::fromJson(file.readLine()).object();
        const QJsonArray time = point.value("T").toArray();
        if (time.size() != 2) {
            continue; // an object's description, not a point in time
        }
        const qint64 ns = time[0].toInteger() * 1'000'000'000 + time[1].toInteger();
        if (ns < fromNs || ns > toNs) {
            continue;
        }
        const QString name = point.value("N").toString();
        if (name == "core_repaint_begin") {
            ++frames.shown;
            if (lastRepaint >= 0) {
                ++intervals;
                intervalsNs += ns - lastRepaint;
            }
            lastRepaint = ns;
        } else if (name == "core_repaint_exit_loop") {
            ++frames.waits;
            lastRepaint = -1;
        }
    }
    if (intervals > 0) {
        frames.keptUpRate = intervals * 1e9 / static_cast<double>(intervalsNs);
    }
    return frames;
}

bool OnNativeWayland() { return QGuiApplication::platformName() != QString("xcb"); }

// The process's processor time so far, all its threads (Qt's Wayland event
// thread included), in milliseconds.
double ProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The calling thread's processor time so far.
std::chrono::nanoseconds ThreadProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The control a busy machine is judged by: a thread of this process that,
// once a display frame, waits as the program waits for the compositor's
// answer and then does as much work as a tick takes the program's main
// thread, and records how long after its wake-up the work was done.
class TickWorkControl {
public:
    TickWorkControl(std::chrono::nanoseconds work, std::chrono::nanoseconds frame)
        : thread_([this, work, frame] { Run(work, frame); })
    {
    }
    TickWorkControl(const TickWorkControl&) = delete;
    TickWorkControl& operator=(const TickWorkControl&) = delete;
    TickWorkControl(TickWorkControl&&) = delete;
    TickWorkControl& operator=(TickWorkControl&&) = delete;
    ~TickWorkControl() { Stop(); }

    // Stops it; how long each of its ticks took, in milliseconds.
    std::vector<double> Stop()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        return done_;
    }

private:
    void Run(std::chrono::nanoseconds work, std::chrono::nanoseconds frame)
    {
        while (!stop_) {
            std::this_thread::sleep_for(frame - work);
            const auto woken = std::chrono::steady_clock::now();
            const std::chrono::nanoseconds begun = ThreadProcessorTime();
            while (ThreadProcessorTime() - begun < work) {
            }
            done_.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - woken).count());
        }
    }

    std::atomic<bool> stop_{ false };
    std::vector<double> done_;
    std::thread thread_;
};

// The value below which `percent` % of the values lie.
double Percentile(std::vector<double> values, std::size_t percent)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) * percent / 100];
}

// Stops the compositor (SIGSTOP) as a stall of the desktop does, and
// continues it at the latest when it goes out of scope.
class CompositorStop {
public:
    CompositorStop()
        : pid_(qEnvironmentVariableIntValue("VELMORA_WESTON_PID"))
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGSTOP);
        }
    }
    CompositorStop(const CompositorStop&) = delete;
    CompositorStop& operator=(const CompositorStop&) = delete;
    CompositorStop(CompositorStop&&) = delete;
    CompositorStop& operator=(CompositorStop&&) = delete;
    ~CompositorStop() { Continue(); }

    [[nodiscard]] bool Stopped() const { return pid_ > 0; }
    void Continue()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            pid_ = 0;
        }
    }

private:
    pid_t pid_;
};

// The window shown, and the parts of it a test drives.
struct ShownForm {
    Velmora::MyForm form;
    QPushButton* go = form.findChild<QPushButton*>("buttonGO");
    QPushButton* close = form.findChild<QPushButton*>("buttonClose");
    Velmora::Canvas* canvas = form.findChild<Velmora::Canvas*>("pictureBox1");
    Velmora::FrameTimer* timer = form.findChild<Velmora::FrameTimer*>("timer1");

    ShownForm() { form.show(); }
};

// The window's ticks and exposures, each with whether Qt took the window
// for exposed then and how many frames the process had committed before it.
class FrameLog : public QObject {
public:
    struct Point {
        bool exposed = false;
        std::int64_t commits = 0;
        qsizetype ticksBefore = 0;
    };

    FrameLog(QWindow& window, Velmora::FrameTimer& timer)
        : window_(window)
    {
        window.installEventFilter(this);
        connect(&timer, &Velmora::FrameTimer::Tick, this,
            [this] { ticks.push_back({ window_.isExposed(), WaylandObjects::Commits(), std::ssize(ticks) }); });
    }

    std::vector<Point> ticks;
    // Each time the window is exposed again after Qt took it for hidden.
    std::vector<Point> exposures;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Expose) {
            // Qt has taken the new state in before it delivers the event.
            if (window_.isExposed() && !wasExposed_) {
                exposures.push_back({ true, WaylandObjects::Commits(), static_cast<qsizetype>(ticks.size()) });
            }
            wasExposed_ = window_.isExposed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWindow& window_;
    bool wasExposed_ = true;
};

// What a press of Close came to.
struct Closing {
    // The event loop's exit code, or 1 when it did not end within five
    // seconds.
    int exitCode = 1;
    qint64 pressedNs = 0;
    // When the last window had gone.
    qint64 goneNs = 0;
    // Frames committed from the press until the window had gone.
    std::int64_t commitsWhileHeld = 0;
};

// Presses Close (`atPress` first) and runs the event loop until it ends.
Closing CloseAndRunToTheEnd(QPushButton& close, const std::function<void()>& atPress = {})
{
    Closing closing;
    QTimer press;
    press.setSingleShot(true);
    std::int64_t commitsAtPress = 0;
    QObject::connect(&press, &QTimer::timeout, &close, [&] {
        if (atPress) {
            atPress();
        }
        closing.pressedNs = MonotonicNs();
        QTest::mouseClick(&close, Qt::LeftButton);
        commitsAtPress = WaylandObjects::Commits();
    });
    press.start(50);
    const QMetaObject::Connection gone = QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [&] {
        closing.goneNs = MonotonicNs();
        closing.commitsWhileHeld = WaylandObjects::Commits() - commitsAtPress;
    });
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    hang.start(5000);
    closing.exitCode = QApplication::exec();
    QObject::disconnect(gone);
    return closing;
}

} // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QGuiApplication::platformName() == QString("wayland") || QGuiApplication::platformName() == "xcb");
        QVERIFY2(!WestonScreenshot().isNull(), "the compositor takes no screenshots");
    }

    void goRunsAtTheOutputsRefreshAndTheScreenShowsTheExactFrame()
    {
        Velmora::MyForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* go = form.findChild<QPushButton*>("buttonGO");
        auto* close = form.findChild<QPushButton*>("buttonClose");
        auto* stepBox = form.findChild<QLineEdit*>("textBox1");
        auto* canvas = form.findChild<Velmora::Canvas*>("pictureBox1");
        auto* timer = form.findChild<Velmora::FrameTimer*>("timer1");
        const QSize before = form.size();
        QSignalSpy ticks(timer, &Velmora::FrameTimer::Tick);

        QTest::mouseClick(go, Qt::LeftButton);
        // The compositor maximized the window.
        QVERIFY(form.isMaximized());
        QVERIFY(form.width() > before.width() && form.height() > before.height());
        QCOMPARE(canvas->geometry(), QRect(0, close->height() + 1, form.width(), form.height() - close->height() - 1));

        RunEventLoop(500);
        // The main thread's processor time for a tick.
        const qsizetype beforeWork = ticks.count();
        const std::chrono::nanoseconds processorBeforeWork = ThreadProcessorTime();
        RunEventLoop(500);
        const std::chrono::nanoseconds work
            = (ThreadProcessorTime() - processorBeforeWork) / std::max<qsizetype>(1, ticks.count() - beforeWork);
        const std::chrono::nanoseconds frame(static_cast<std::int64_t>(1e9 / form.screen()->refreshRate()));
        const qsizetype first = ticks.count();
        const Velmora::DisplayCounts atFirst = canvas->Counts();
        // How long after Qt's event thread took in a frame callback's answer
        // each tick came.
        std::vector<double> answerToTickMs;
        const QMetaObject::Connection timeTicks = connect(timer, &Velmora::FrameTimer::Tick, this, [&answerToTickMs] {
            answerToTickMs.push_back(static_cast<double>(MonotonicNs() - WaylandObjects::LastFrameAnswerNs()) / 1e6);
        });
        const qint64 from = MonotonicNs();
        TickWorkControl control(work, frame);
        RunEventLoop(3000);
        const std::vector<double> controlDoneMs = control.Stop();
        const qint64 to = MonotonicNs();
        disconnect(timeTicks);
        const qsizetype ticked = ticks.count() - first;
        QVERIFY2(ticked > 0, "the rings did not turn");

        // An edit stops the rings on the last tick's frame. (The headless
        // output has no keyboard, and Qt's Wayland input method does not
        // take key events without one: the edit goes in directly.)
        const Velmora::DisplayCounts atStop = canvas->Counts();
        const qsizetype ticksAtStop = ticks.count();
        stepBox->end(false);
        stepBox->insert("0");
        const qsizetype stoppedAt = ticks.count();
        QTest::qWait(300);
        QCOMPARE(ticks.count(), stoppedAt);

        // What the display reported (Wayland: the compositor's presentation
        // feedback; Xwayland: the X server's Present reports) while the
        // rings turned, from 0.5 s after GO to the edit: every tick's frame
        // shown, none discarded. (The edit's own repaint of the step box can
        // come in the compositor frame of the last tick's commit, whose
        // feedback then says discarded although its pixels show; and the
        // last frame or two may still be on their way.)
        qInfo("from tick %lld to %lld the display reported %lld frames shown, %lld discarded, %lld refreshes missed",
            static_cast<long long>(first), static_cast<long long>(ticksAtStop),
            static_cast<long long>(atStop.shown - atFirst.shown),
            static_cast<long long>(atStop.discarded - atFirst.discarded),
            static_cast<long long>(atStop.missedRefreshes - atFirst.missedRefreshes));
        QCOMPARE(atStop.discarded - atFirst.discarded, std::int64_t{ 0 });
        QVERIFY(atStop.shown - atFirst.shown >= ticksAtStop - first - 2);
        QVERIFY(atStop.shown - atFirst.shown <= ticksAtStop - first + 2);

        // The ticks follow the compositor's frames, judged by what the
        // compositor and a control did in the same interval, not by a rate:
        // the headless output keeps no clock of its own (see on_weston.sh),
        // and a busy machine makes both the compositor and the program late.
        // A frame that ends with nothing new from the program (a wait) is a
        // frame the program missed; it may miss twice as many as the control
        // (a thread doing a tick's work once a frame) runs over a frame, and
        // a tenth more: the way from the compositor's answer to the
        // program's commit passes two threads, Qt's event thread and the
        // main one, where the control's passes one, and a busy machine
        // delays each. A program that waits before its tick is late after
        // every answer, where the control shows that a busy machine leaves
        // most work done sooner; one that ticks on a clock of its own has
        // ticks share frames. (Measured on a shared 8-core machine: with 8
        // to 24 busy loops beside other builds, at load 17 to 50, 2 to 47 %
        // waits against the control's 10 to 100 % run over, and beside a
        // parallel static analysis 22 % against 11 %; a tick 12 ms
        // after each answer: 92 to 99 % waits, the fastest tenth of the ticks
        // done 20 ms after the answer, the control's median 9 ms.)
        const double rate = static_cast<double>(ticked) * 1e9 / static_cast<double>(to - from);
        const double refresh = form.screen()->refreshRate();
        const CompositorFrames frames = ReadCompositorFrames(qEnvironmentVariable("VELMORA_WESTON_TIMELINE"), from, to);
        qInfo("%.1f ticks/s; the compositor showed %d frames (%.1f/s), waited %d times for a new one, and shows "
              "%.1f frames/s while it gets one for each; the output reports %.1f Hz",
            rate, frames.shown, frames.shown * 1e9 / static_cast<double>(to - from), frames.waits,
            frames.keptUpRate.value_or(0.0), refresh);
        qInfo("ticks done %.2f, %.2f and %.2f ms (10th, 50th and 90th percentile) after a frame's answer was taken "
              "in; the control's %.2f ms of work done %.2f, %.2f and %.2f ms after it woke",
            Percentile(answerToTickMs, 10), Percentile(answerToTickMs, 50), Percentile(answerToTickMs, 90),
            static_cast<double>(work.count()) / 1e6, Percentile(controlDoneMs, 10), Percentile(controlDoneMs, 50),
            Percentile(controlDoneMs, 90));
        // Under Xwayland the program's refresh clock is Xwayland's: for a
        // window whose frames it copies, it counts a refresh at each frame
        // callback of the compositor or after 17 ms, whichever comes first,
        // so on this headless output (about 50 frames a second) the ticks
        // come at 58.8 a second, faster than the compositor shows frames.
        // There only the rest is checked.
        if (QGuiApplication::platformName() == "xcb") {
            qInfo("on Xwayland: %.1f ticks/s against %d compositor frames in the interval", rate, frames.shown);
        } else {
            // Each tick is shown in a frame of its own: never more ticks than
            // frames (one more where the interval ends between a tick and the
            // repaint that shows it), nor than the output's refresh allows.
            QVERIFY2(ticked <= frames.shown + 1, "ticks share frames");
            QVERIFY2(rate <= refresh * 1.05, "more ticks than the output shows frames");
            if constexpr (TicksFitInAFrame) {
                // The control's work running over a frame is the share of
                // frames the machine would make the program miss.
                const double frameMs = static_cast<double>(frame.count()) / 1e6;
                const auto controlLate = static_cast<double>(std::count_if(controlDoneMs.begin(),
                                             controlDoneMs.end(), [frameMs](double ms) { return ms > frameMs; }))
                    / static_cast<double>(std::max<std::size_t>(1, controlDoneMs.size()));
                QVERIFY2(frames.waits <= (2.0 * controlLate + 0.1) * frames.shown,
                    qPrintable(QString("the compositor waited for the program's frames in %1 % of its frames, where "
                                       "the control ran over in %2 % of its frames")
                                   .arg(100.0 * frames.waits / std::max(1, frames.shown), 0, 'f', 0)
                                   .arg(100.0 * controlLate, 0, 'f', 0)));
                QVERIFY2(Percentile(answerToTickMs, 10) <= Percentile(controlDoneMs, 50) + frameMs / 2,
                    "every tick is late after the compositor's answer");
            }
        }

        double shownPhase = 0.0;
        for (qsizetype tick = 1; tick < stoppedAt; ++tick) {
            shownPhase = Velmora::AdvancePhase(shownPhase, 0.01);
        }
        const Velmora::AnimationState& state = form.Animation();
        QImage expected(state.pw, state.ph, QImage::Format_RGB32);
        Velmora::PaintFrame(expected, Velmora::ComposeFrame(state.pw, state.ph, shownPhase));
        QCOMPARE(canvas->Image(), expected);

        const QImage screen = WestonScreenshot();
        const Velmora::Frame shapes = Velmora::ComposeFrame(state.pw, state.ph, shownPhase);
        const QPoint discCentre(shapes[1].x + shapes[1].width / 2, shapes[1].y + shapes[1].height / 2);
        const std::optional<QPoint> at = Find(screen, expected, discCentre);
        QVERIFY2(at.has_value(), "the compositor does not show the last frame");
        qInfo("the %dx%d frame of tick %lld is on the %dx%d output at (%d, %d)", expected.width(), expected.height(),
            static_cast<long long>(stoppedAt - 1), screen.width(), screen.height(), at->x(), at->y());
        const QString keep = qEnvironmentVariable("VELMORA_WAYLAND_SCREENSHOT");
        if (!keep.isEmpty()) {
            screen.save(keep);
        }
        // Below the controls: the Close button's row shows above the frame,
        // and right of the button the row is the window's own colour across
        // the whole width the window grew to.
        QVERIFY(at->y() > close->height());
        const QColor background = form.palette().color(QPalette::Window);
        for (int y = at->y() - close->height() - 1; y < at->y(); ++y) {
            for (int x = at->x() + close->geometry().right() + 1; x < at->x() + form.width(); ++x) {
                if (screen.pixelColor(x, y) != background) {
                    QFAIL(qPrintable(QString("the row of controls shows %1 at (%2, %3) of the output, not the "
                                             "window's %4")
                                         .arg(screen.pixelColor(x, y).name(), QString::number(x), QString::number(y),
                                             background.name())));
                }
            }
        }
        // And it stays there.
        QCOMPARE(WestonScreenshot().copy(QRect(*at, expected.size())), expected);

        // Close ends the event loop with exit code 0; a hang fails the test
        // instead of blocking it.
        QCOMPARE(CloseAndRunToTheEnd(*close).exitCode, 0);
        QVERIFY(!form.isVisible());
    }

    // The window is maximized though the compositor, and with it Xwayland's
    // window manager, answers the request late, as a stalled or loaded
    // desktop does: GO waits for a window manager that says it maximizes
    // rather than taking the area itself, which left the window unmaximized
    // where the window manager put it, partly off the screen.
    void goMaximizesThoughTheCompositorAnswersLate()
    {
        if (OnNativeWayland()) {
            // A compositor that keeps a window's size (a tiling one) cannot
            // be told from a late one there: GO waits no longer than for an
            // X11 window manager that does not say.
            QSKIP("on Wayland GO waits for the compositor only as long as for any window manager");
        }
        ShownForm window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        std::optional<CompositorStop> stop;
        QVERIFY2(stop.emplace().Stopped(), "no compositor to stop (VELMORA_WESTON_PID)");
        // From a thread of its own: Qt's Wayland platform may wait for the
        // stopped compositor's answer on the main thread.
        std::thread continueLater([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * Velmora::QtAnimationHost::MaximizeWaitMs));
            stop->Continue();
        });
        QTest::mouseClick(window.go, Qt::LeftButton);
        continueLater.join();
        stop.reset();
        QTRY_VERIFY_WITH_TIMEOUT(window.form.isMaximized(), 5000);
        QCOMPARE(window.canvas->geometry(),
            QRect(0, window.close->height() + 1, window.form.width(), window.form.height() - window.close->height() - 1));
    }

    // Each GO replaces the canvas image, and with it everything the last
    // one asked the compositor for; what the compositor still sends for the
    // frames of a run that has ended must reach nothing of it.
    void goPressedAgainAndAgainWhileTheRingsTurn()
    {
        ShownForm window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        QSignalSpy ticks(window.timer, &Velmora::FrameTimer::Tick);
        // The presses come 0.2 s apart. Where the machine is slow to make a
        // run's first frame (the first press also maximizes the window),
        // the next press waits for it: a run that never ticks is the fault.
        qint64 slowestMs = 0;
        int slowestPress = 0;
        for (int press = 1; press <= 30; ++press) {
            QTest::mouseClick(window.go, Qt::LeftButton);
            const qsizetype before = ticks.count();
            QElapsedTimer pressed;
            pressed.start();
            qint64 firstTickMs = -1;
            const QMetaObject::Connection firstTick = connect(window.timer, &Velmora::FrameTimer::Tick, this,
                [&pressed, &firstTickMs] {
                    if (firstTickMs < 0) {
                        firstTickMs = pressed.elapsed();
                    }
                });
            RunEventLoop(200);
            while (ticks.count() == before && pressed.elapsed() < 5000) {
                RunEventLoop(10);
            }
            disconnect(firstTick);
            QVERIFY2(ticks.count() > before, qPrintable(QString("the rings stand still after GO %1").arg(press)));
            if (firstTickMs > slowestMs) {
                slowestMs = firstTickMs;
                slowestPress = press;
            }
        }
        qInfo("the slowest first tick came %lld ms after GO %d", static_cast<long long>(slowestMs), slowestPress);
        QCOMPARE(CloseAndRunToTheEnd(*window.close).exitCode, 0);
    }

    // What the program asks the compositor for lives no longer than the
    // frames it is for: the feedback of each frame until the compositor
    // answers it, the presentation and its event queue until the next GO or
    // Close, and every object on that queue is destroyed before the queue.
    void waylandObjectsLastNoLongerThanTheirFrames()
    {
        if (!OnNativeWayland()) {
            QSKIP("on Xwayland the program holds no Wayland objects");
        }
        QVERIFY(WaylandObjects::InPlace());
        const int leftBefore = WaylandObjects::LeftOnDestroyedQueues();
        {
            ShownForm window;
            QVERIFY(QTest::qWaitForWindowExposed(&window.form));
            QSignalSpy ticks(window.timer, &Velmora::FrameTimer::Tick);
            // Feedback is asked for each frame and answered at the
            // compositor's next repaint: a few are on their way at most.
            int mostFeedback = 0;
            const QMetaObject::Connection countFeedback
                = connect(window.timer, &Velmora::FrameTimer::Tick, this, [&mostFeedback] {
                      mostFeedback = std::max(mostFeedback, WaylandObjects::Alive("wp_presentation_feedback"));
                  });
            QTest::mouseClick(window.go, Qt::LeftButton);
            RunEventLoop(2000);
            const qsizetype frames = ticks.count();
            QVERIFY2(frames > 10, "the rings did not turn");
            QCOMPARE(WaylandObjects::Alive("wp_presentation"), 1);
            const int queuesInARun = WaylandObjects::QueuesAlive();
            for (int press = 1; press <= 10; ++press) {
                QTest::mouseClick(window.go, Qt::LeftButton);
                RunEventLoop(200);
            }
            disconnect(countFeedback);
            qInfo("%lld frames and 10 GOs: at most %d frames' feedback alive at a tick, %d presentations and %d "
                  "event queues alive",
                static_cast<long long>(ticks.count()), mostFeedback, WaylandObjects::Alive("wp_presentation"),
                WaylandObjects::QueuesAlive());
            QVERIFY2(mostFeedback <= 3, "frames' feedback outlives the frames");
            QCOMPARE(WaylandObjects::Alive("wp_presentation"), 1);
            QCOMPARE(WaylandObjects::QueuesAlive(), queuesInARun);
            QCOMPARE(CloseAndRunToTheEnd(*window.close).exitCode, 0);
        }
        QCOMPARE(WaylandObjects::Alive("wp_presentation_feedback"), 0);
        QCOMPARE(WaylandObjects::Alive("wp_presentation"), 0);
        QVERIFY2(WaylandObjects::LeftOnDestroyedQueues() == leftBefore,
            "an event queue was destroyed before the objects on it");
    }

    // Close while the rings turn, the compositor answering the window's last
    // frame at once, late (stopped at Close for less than Qt waits before it
    // takes the window for hidden), after a stall (stopped before Close, long
    // enough for Qt to take the window for hidden, and continued after it) or
    // not at all (stopped before Close until the window has gone). Qt's event
    // thread takes each answer in slowly here, so that a window hiding while
    // an answer is taken in would be the rule. A window that goes with a
    // frame callback unanswered (its main thread destroys it) is one that
    // could meet an answer on its way; one that commits a frame while it
    // waits has one more answer to wait for.
    void closeAsTheCompositorAnswers_data()
    {
        QTest::addColumn<int>("stopBeforeMs"); // -1: the compositor runs on
        QTest::addColumn<int>("continueAfterMs"); // -1: not before the window has gone
        QTest::addColumn<int>("runs");
        QTest::newRow("answering at once") << -1 << -1 << 5;
        QTest::newRow("answering late") << 0 << 40 << 5;
        QTest::newRow("answering after a stall") << 250 << 200 << 3;
        QTest::newRow("not answering") << 250 << -1 << 1;
    }

    void closeAsTheCompositorAnswers()
    {
        QFETCH(int, stopBeforeMs);
        QFETCH(int, continueAfterMs);
        QFETCH(int, runs);
        QVERIFY(WaylandDestroyDelay::InPlace());
        QVERIFY(WaylandObjects::InPlace());
        QVERIFY(WakeDelay::InPlace());
        const WaylandDestroyDelay slowAnswers(std::chrono::milliseconds(20));
        // Each window is deleted as soon as it has gone, as the program's
        // is when it ends; Qt's frame thread, slowed after it has handed the
        // answer on, must be done with the window by then.
        const WakeDelay slowWakes(std::chrono::milliseconds(10));
        QTest::failOnWarning(QRegularExpression("QMutex|QWaitCondition"));
        for (int run = 1; run <= runs; ++run) {
            {
                ShownForm window;
                QVERIFY(QTest::qWaitForWindowExposed(&window.form));
                QSignalSpy ticks(window.timer, &Velmora::FrameTimer::Tick);
                QTest::mouseClick(window.go, Qt::LeftButton);
                // Once the rings turn (a loaded machine may take a while to
                // the first tick), a different point of the frame's way each
                // run.
                QElapsedTimer pressed;
                pressed.start();
                while (ticks.isEmpty() && pressed.elapsed() < 5000) {
                    RunEventLoop(10);
                }
                QVERIFY2(!ticks.isEmpty(), "the rings did not turn");
                RunEventLoop(300 + 7 * run);

                const int droppedBefore = WaylandObjects::FrameCallbacksDroppedByTheMainThread();
                std::optional<CompositorStop> stop;
                if (stopBeforeMs > 0) {
                    QVERIFY2(stop.emplace().Stopped(), "no compositor to stop (VELMORA_WESTON_PID)");
                    RunEventLoop(stopBeforeMs);
                    if (OnNativeWayland()) {
                        QElapsedTimer stopped;
                        stopped.start();
                        while (window.form.windowHandle()->isExposed() && stopped.elapsed() < 2000) {
                            RunEventLoop(10);
                        }
                        QVERIFY2(!window.form.windowHandle()->isExposed(),
                            "Qt does not take the window for hidden while the compositor is stopped");
                    }
                }
                QTimer continueTimer;
                continueTimer.setSingleShot(true);
                continueTimer.setTimerType(Qt::PreciseTimer);
                qint64 continuedNs = 0;
                connect(&continueTimer, &QTimer::timeout, this, [&stop, &continuedNs] {
                    stop->Continue();
                    continuedNs = MonotonicNs();
                });
                // A widget asks to be redrawn while the window waits, as one
                // does when the pointer passes over it.
                QTimer redraw;
                redraw.setSingleShot(true);
                connect(&redraw, &QTimer::timeout, window.go, [&window] { window.go->update(); });
                bool stopped = stopBeforeMs < 0 || stop.has_value();
                const Closing closing = CloseAndRunToTheEnd(*window.close, [&] {
                    if (stopBeforeMs == 0) {
                        stopped = stop.emplace().Stopped();
                    }
                    if (continueAfterMs >= 0) {
                        continueTimer.start(continueAfterMs);
                    }
                    redraw.start(10);
                });
                stop.reset();
                QVERIFY2(stopped, "no compositor to stop (VELMORA_WESTON_PID)");
                const int dropped = WaylandObjects::FrameCallbacksDroppedByTheMainThread() - droppedBefore;
                qInfo("run %d: the window went %.1f ms after Close%s, with %lld frames committed while it waited and "
                      "%d frame callbacks unanswered",
                    run, static_cast<double>(closing.goneNs - closing.pressedNs) / 1e6,
                    continuedNs != 0
                        ? qPrintable(QString(", %1 ms after the compositor continued")
                                         .arg(static_cast<double>(closing.goneNs - continuedNs) / 1e6, 0, 'f', 1))
                        : "",
                    static_cast<long long>(closing.commitsWhileHeld), dropped);
                QCOMPARE(closing.exitCode, 0);
                QVERIFY2(closing.commitsWhileHeld == 0, "the window committed frames while it waited to go");
                if (stopBeforeMs < 0 || continueAfterMs >= 0) {
                    QVERIFY2(dropped == 0, "the window went before the compositor answered its last frame");
                }
                // After a stall the answer comes at the compositor's first
                // frame once it continues; a window that waits on for its
                // bounded wait to run out goes a second after Close. (Late,
                // the answer may have been on its way before the compositor
                // stopped, and the window gone before it continued.)
                if (stopBeforeMs > 0 && continueAfterMs >= 0 && OnNativeWayland()) {
                    QVERIFY2(continuedNs != 0 && closing.goneNs > continuedNs,
                        "the window went while the compositor was stopped");
                }
                if (continuedNs != 0 && closing.goneNs > continuedNs) {
                    const double sinceContinuedMs = static_cast<double>(closing.goneNs - continuedNs) / 1e6;
                    const double leftOfTheWaitMs = Velmora::CloseAfterLastFrame::MostWaitMs
                        - static_cast<double>(continuedNs - closing.pressedNs) / 1e6;
                    QVERIFY2(sinceContinuedMs < leftOfTheWaitMs / 2,
                        qPrintable(QString("the window went %1 ms after the compositor continued; its wait would have "
                                           "run out %2 ms after")
                                       .arg(sinceContinuedMs, 0, 'f', 1)
                                       .arg(leftOfTheWaitMs, 0, 'f', 1)));
                }
            }
            RunEventLoop(100);
        }
    }

    // The compositor stops answering for a while, as a desktop does when it
    // stalls: Qt then takes the window for hidden until its next frame. The
    // rings stand still meanwhile, and turn again, a step a frame, once the
    // compositor continues.
    void theRingsTurnAgainOnceTheCompositorContinues_data()
    {
        QTest::addColumn<int>("stopMs");
        QTest::newRow("stopped 0.5 s") << 500;
        QTest::newRow("stopped 2 s") << 2000;
    }

    void theRingsTurnAgainOnceTheCompositorContinues()
    {
        QFETCH(int, stopMs);
        ShownForm window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        QSignalSpy ticks(window.timer, &Velmora::FrameTimer::Tick);
        const FrameLog log(*window.form.windowHandle(), *window.timer);
        QTest::mouseClick(window.go, Qt::LeftButton);
        RunEventLoop(500);
        QVERIFY2(!ticks.isEmpty(), "the rings did not turn");

        CompositorStop stop;
        QVERIFY2(stop.Stopped(), "no compositor to stop (VELMORA_WESTON_PID)");
        const qsizetype atStop = ticks.count();
        // A tick on its way when the compositor stopped still makes its
        // frame, and Qt waits 100 ms for a frame callback before it takes
        // the window for hidden: the processor time counts from then on.
        constexpr int SettleMs = 200;
        RunEventLoop(SettleMs);
        const double processorAtSettled = ProcessorMs();
        RunEventLoop(stopMs - SettleMs);
        const qsizetype whileStopped = ticks.count() - atStop;
        const double processorWhileStopped = ProcessorMs() - processorAtSettled;
        stop.Continue();
        qInfo("while the compositor was stopped %d ms: %lld ticks, and in its last %d ms %.1f ms of processor time",
            stopMs, static_cast<long long>(whileStopped), stopMs - SettleMs, processorWhileStopped);
        if (OnNativeWayland()) {
            // The frame on its way when the compositor stopped may still end
            // in a tick; nothing after it. (Under Xwayland the X server, not
            // stopped, keeps its own clock running.)
            QVERIFY2(whileStopped <= 1, "ticks while the compositor shows nothing");
            QVERIFY2(processorWhileStopped < 20.0, "the program keeps waking while the compositor shows nothing");
        }

        // The rings turn again at the compositor's first frame, and from
        // then on every tick's frame is shown in a compositor frame of its
        // own: none discarded for a second one in the same frame.
        const Velmora::DisplayCounts atContinue = window.canvas->Counts();
        const qsizetype ticksAtContinue = ticks.count();
        const qint64 continued = MonotonicNs();
        qint64 firstTick = 0;
        connect(window.timer, &Velmora::FrameTimer::Tick, this, [&firstTick] {
            if (firstTick == 0) {
                firstTick = MonotonicNs();
            }
        });
        RunEventLoop(500);
        QVERIFY2(firstTick != 0, "the rings did not turn again within 0.5 s");
        const qsizetype ticksAtHalf = ticks.count();
        const qint64 half = MonotonicNs();
        RunEventLoop(1000);
        const qint64 end = MonotonicNs();
        const Velmora::DisplayCounts after = window.canvas->Counts();
        const CompositorFrames frames = ReadCompositorFrames(qEnvironmentVariable("VELMORA_WESTON_TIMELINE"), half, end);
        const qsizetype ticked = ticks.count() - ticksAtHalf;
        qInfo("the first tick %.1f ms after the compositor continued; then %lld ticks in 1.5 s, %lld frames shown, "
              "%lld discarded; in the last second %lld ticks and %d compositor frames",
            static_cast<double>(firstTick - continued) / 1e6, static_cast<long long>(ticks.count() - ticksAtContinue),
            static_cast<long long>(after.shown - atContinue.shown),
            static_cast<long long>(after.discarded - atContinue.discarded), static_cast<long long>(ticked),
            frames.shown);
        QCOMPARE(after.discarded - atContinue.discarded, std::int64_t{ 0 });
        QVERIFY(ticked > 0);
        if (OnNativeWayland()) {
            QVERIFY2(ticked <= frames.shown + 1, "ticks share frames");

            // No tick while Qt takes the window for hidden. Shown again, the
            // window first shows the frame it stopped on, then one step a
            // frame: a frame committed between any two ticks.
            QVERIFY2(!log.exposures.empty(), "Qt did not take the window for hidden while the compositor stopped");
            const FrameLog::Point& back = log.exposures.back();
            qInfo("exposed again after tick %lld with %lld frames committed; the next tick with %lld",
                static_cast<long long>(back.ticksBefore), static_cast<long long>(back.commits),
                back.ticksBefore < std::ssize(log.ticks)
                    ? static_cast<long long>(log.ticks[static_cast<std::size_t>(back.ticksBefore)].commits)
                    : -1LL);
            for (const FrameLog::Point& tick : log.ticks) {
                if (!tick.exposed) {
                    QFAIL(qPrintable(QString("tick %1 came while the window was hidden").arg(tick.ticksBefore + 1)));
                }
            }
            QVERIFY(back.ticksBefore < std::ssize(log.ticks));
            QVERIFY2(log.ticks[static_cast<std::size_t>(back.ticksBefore)].commits > back.commits,
                "the rings stepped on at the exposure before the window showed the frame it stopped on");
            for (std::size_t tick = 1; tick < log.ticks.size(); ++tick) {
                if (log.ticks[tick].commits == log.ticks[tick - 1].commits) {
                    QFAIL(qPrintable(QString("ticks %1 and %2 came with no frame between them").arg(tick).arg(tick + 1)));
                }
            }
        }
        QCOMPARE(CloseAndRunToTheEnd(*window.close).exitCode, 0);
    }
};

QTEST_MAIN(WaylandSessionTest)
#include "wayland_session_test.moc"
