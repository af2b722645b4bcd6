// The program's frames against the X server's own refresh clock, with and
// without a window manager: each refresh shows one new frame, each the tick
// after the one before, and the program's own count of missed refreshes
// (from the server's reports) agrees with what is seen from outside.
//
// A refresh the program misses because the machine did not run it in time is
// not the program's doing. What a client that presents full frames at every
// refresh can achieve on this server and machine, now, is what the bare
// client (bare_presenter, the same ticks without a toolkit) achieves in the
// canvas's place right after the program's run: the program is held to that,
// with a margin, never to an absolute rate.

#include "tests/support/presented_frames.h"
#include "tests/support/program_session.h"
#include "tests/support/refresh_clock.h"
#include "tests/support/window_manager_test.h"

#include <QProcess>
#include <QTest>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

using Velmora::Testing::PresentedFrame;
using Velmora::Testing::ReportedCounts;
using Velmora::Testing::PresentedFrames;
using Velmora::Testing::ProgramSession;

namespace {

// The share of the refreshes the bare client missed while presenting in this
// area of the screen for this long; nothing when it did not run.
std::optional<double> ControlMissedShare(QRect area, int milliseconds)
{
    QProcess bare;
    bare.start(QStringLiteral(VELMORA_BARE_PRESENTER_BINARY),
        { QString::number(milliseconds / 1000 + 10), QString::number(area.x()), QString::number(area.y()),
            QString::number(area.width()), QString::number(area.height()) });
    if (!bare.waitForStarted()) {
        return std::nullopt;
    }
    QTest::qWait(milliseconds);
    bare.closeWriteChannel(); // it stops when its input ends
    if (!bare.waitForFinished(5000)) {
        bare.kill();
        bare.waitForFinished();
        return std::nullopt;
    }
    const std::optional<ReportedCounts> counts
        = Velmora::Testing::LastReportedCounts(QString::fromLocal8Bit(bare.readAllStandardOutput()));
    if (!counts || counts->shown + counts->missed == 0) {
        return std::nullopt;
    }
    qInfo("the bare client in the canvas's place: %lld frames shown, %lld refreshes missed", counts->shown,
        counts->missed);
    return static_cast<double>(counts->missed) / static_cast<double>(counts->shown + counts->missed);
}

// The share of refreshes the program may miss where the bare client missed
// `control`: on a quiet machine (where it misses none) one in five, the
// program doing more than the bare client on each tick; on a busy one half
// as many again as the bare client besides.
double AllowedMissedShare(double control) { return std::min(1.0, 0.2 + 1.5 * control); }

} // namespace

class X11PacingTest : public Velmora::Testing::WindowManagerTest {
    Q_OBJECT

private slots:
    void everyRefreshShowsExactlyOneNewFrame()
    {
        constexpr int WatchMs = 3000;
        constexpr double step = 0.001; // no two ticks of the run show the same frame
        ProgramSession program(QStringLiteral(VELMORA_COUNTING_BINARY));
        QVERIFY(program.Start());
        program.TypeStep(QString::number(step));
        program.ClickGo(); // maximizes the window, so the canvas stays put from here on
        QTest::qWait(500);
        program.AppendToStep("0"); // stops the rings; the text still reads the same step
        QTest::qWait(400);
        static_cast<void>(program.ReadOutput());

        Velmora::Testing::RefreshClock clock;
        QVERIFY2(clock.IsValid(), "the X server has no Present extension");
        PresentedFrames frames(program.CanvasGeometry());
        QVERIFY2(frames.IsValid(), "the X server offers no XDamage or XShm");
        clock.Start();
        frames.Begin();
        program.ClickGo();
        const std::vector<PresentedFrame> seen = frames.Watch(WatchMs, step);
        program.AppendToStep("0");
        static_cast<void>(frames.Watch(300, step)); // the frames until the rings stopped
        // The program's account comes a moment after the edit; a busy server
        // may report drawing its last frames later still.
        QString output;
        QTRY_VERIFY((output += program.ReadOutput(), Velmora::Testing::LastReportedCounts(output).has_value()));
        static_cast<void>(frames.Watch(300, step));
        const std::vector<Velmora::Testing::Refresh> refreshes = clock.Stop();

        // From the first tick's frame on: the start's white canvas is the
        // first presentation (the frame check below holds tick n to
        // presentation n + 2).
        std::vector<std::uint32_t> tickTimes = frames.PresentationTimesMs();
        QVERIFY(tickTimes.size() > 1);
        tickTimes.erase(tickTimes.begin());
        const Velmora::Testing::RefreshTally tally = Velmora::Testing::TallyRefreshes(refreshes, tickTimes);
        qInfo("%d refreshes: %d with one new frame, %d with none, %d with more", tally.refreshes, tally.one, tally.none,
            tally.several);

        for (const PresentedFrame& frame : seen) {
            QVERIFY2(frame.tick.has_value(),
                qPrintable(QString("presentation %1 shows no exact frame").arg(frame.presentations)));
            QCOMPARE(*frame.tick, frame.presentations - 2);
        }
        // The program's own account, from the server's reports.
        const Velmora::Testing::ReportedCounts counts = *Velmora::Testing::LastReportedCounts(output);
        qInfo("the program counted %lld frames shown, %lld refreshes missed, %lld frames discarded", counts.shown,
            counts.missed, counts.discarded);
        // On a quiet machine nearly every refresh shows one new frame (190
        // of 192 here) and the program misses a few. On a busy one a tick the
        // scheduler holds back past its refresh misses it, and Xvfb runs its
        // refreshes in timer callbacks that a busy server runs late: the bare
        // client then misses about as many. On balance (refreshes without a
        // new frame less those with two) the outside measure stays steady.
        // Ticking on every second refresh, or presenting for a later refresh
        // than the next, leaves half without.
        const int seenMissed = tally.none - tally.several;
        const std::optional<double> control = ControlMissedShare(program.CanvasGeometry(), WatchMs);
        QVERIFY2(control.has_value(), "the bare client did not run");
        const double allowed = AllowedMissedShare(*control);
        QVERIFY2(tally.refreshes >= 150, "the rings hardly turned");
        // Two new frames in one refresh: frames drawn half a refresh away
        // from the refreshes (presented at once, mid-refresh, or a refresh
        // grid set off by a report made at once) fall to either side by
        // chance, and a quarter of the refreshes show two.
        QVERIFY2(tally.several <= tally.refreshes / 20,
            qPrintable(
                QString("%1 of %2 refreshes showed two or more new frames").arg(tally.several).arg(tally.refreshes)));
        QVERIFY2(seenMissed <= allowed * tally.refreshes,
            qPrintable(QString("%1 of %2 refreshes showed no new frame; the bare client missed %3 %")
                           .arg(seenMissed)
                           .arg(tally.refreshes)
                           .arg(100.0 * *control, 0, 'f', 1)));
        QVERIFY2(static_cast<double>(counts.missed) <= allowed * tally.refreshes,
            qPrintable(QString("the program missed %1 of %2 refreshes; the bare client missed %3 %")
                           .arg(counts.missed)
                           .arg(tally.refreshes)
                           .arg(100.0 * *control, 0, 'f', 1)));
        // The program's count, from the server's reports, against the
        // refreshes seen without a new frame, less those seen with two (a
        // late refresh's frame counted for the next one). Each refresh seen
        // with two is a place where a late server may have stamped the
        // frame's refresh one way and drawn it the other: that many may
        // differ, and three more.
        QVERIFY2(std::abs(counts.missed - seenMissed) <= 3 + tally.several,
            qPrintable(
                QString("the program counted %1 missed refreshes, %2 were seen").arg(counts.missed).arg(seenMissed)));

        QCOMPARE(counts.shown, static_cast<long long>(tickTimes.size()));
        QCOMPARE(counts.discarded, 0LL);

        program.ClickClose();
        QVERIFY(program.WaitForExit(5000));
        QCOMPARE(program.Process().exitCode(), 0);
    }

    // Each GO makes a new canvas image, with pixmaps the server has never
    // read. Their first frames must come at their refreshes like every
    // other: a server that first touched a pixmap's memory while showing a
    // frame from it took longer than a refresh, and the first two frames of
    // every start came late. Only the first frames of each start count (the
    // program's "first" report): the whole run also held the frames shown
    // while the test stopped the rings, clicking into the step box and
    // typing. A late refresh that the machine, not the program, caused
    // spoils a start now and then: as many as are likely at the rate of
    // missed refreshes of the same starts' later frames, or of the bare
    // client, whichever is higher, are allowed, and one more.
    void theFirstFramesOfAStartComeOnTime()
    {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's work on a start's fresh frame memory makes its
        // first ticks longer than a refresh: that is the sanitizer's time.
        QSKIP("a start's first frames are not timed under AddressSanitizer");
#endif
        ProgramSession program(QStringLiteral(VELMORA_COUNTING_BINARY));
        QVERIFY(program.Start());
        program.TypeStep(QStringLiteral("0.001"));
        program.ClickGo(); // maximizes the window: the starts below make images of one size
        QTest::qWait(500);
        program.AppendToStep("0");
        QTest::qWait(400);
        static_cast<void>(program.ReadOutput());

        constexpr int Starts = 6;
        constexpr int FirstFrames = 4; // the counting program's "first" report
        int onTime = 0;
        long long laterShown = 0;
        long long laterMissed = 0;
        QStringList counted;
        for (int start = 0; start < Starts; ++start) {
            program.ClickGo();
            QString output;
            const QString first = QStringLiteral("first");
            QTRY_VERIFY((output += program.ReadOutput(), Velmora::Testing::LastReportedCounts(output, first)));
            const Velmora::Testing::ReportedCounts counts = *Velmora::Testing::LastReportedCounts(output, first);
            onTime += counts.missed == 0 && counts.discarded == 0 ? 1 : 0;
            counted << QString("%1 shown, %2 missed").arg(counts.shown).arg(counts.missed);
            QTest::qWait(500); // the start's later frames
            program.AppendToStep("0");
            QTRY_VERIFY((output += program.ReadOutput(), Velmora::Testing::LastReportedCounts(output).has_value()));
            const Velmora::Testing::ReportedCounts whole = *Velmora::Testing::LastReportedCounts(output);
            laterShown += whole.shown - counts.shown;
            laterMissed += whole.missed - counts.missed;
        }
        const std::optional<double> control = ControlMissedShare(program.CanvasGeometry(), 2000);
        QVERIFY2(control.has_value(), "the bare client did not run");
        const double later = laterShown + laterMissed > 0
            ? static_cast<double>(laterMissed) / static_cast<double>(laterShown + laterMissed)
            : 0.0;
        qInfo("the starts' later frames: %lld shown, %lld refreshes missed", laterShown, laterMissed);
        // The chance that a start's first frames meet at least one refresh
        // missed by chance.
        const double rate = std::min(1.0, 1.5 * std::max(*control, later));
        const double spoiledByChance = 1.0 - std::pow(1.0 - rate, FirstFrames);
        const int allowedSpoiled = 1 + static_cast<int>(std::ceil(spoiledByChance * Starts));
        QVERIFY2(Starts - onTime <= allowedSpoiled,
            qPrintable(QString("refreshes were missed right after GO: %1; later in the starts %2 % were missed, by "
                               "the bare client %3 %")
                           .arg(counted.join(QStringLiteral("; ")))
                           .arg(100.0 * later, 0, 'f', 1)
                           .arg(100.0 * *control, 0, 'f', 1)));

        program.ClickClose();
        QVERIFY(program.WaitForExit(5000));
        QCOMPARE(program.Process().exitCode(), 0);
    }

    // Another client grabs the server while the rings turn: nothing of the
    // program's reaches the server until the grab ends, so no frame may be
    // written over one the server has yet to copy. What the screen shows
    // during the grab is one whole frame, and afterwards every frame is
    // still the tick after the one before.
    void framesStayWholeAndInOrderAcrossAServerGrab()
    {
        constexpr double step = 0.001;
        ProgramSession program(QStringLiteral(VELMORA_COUNTING_BINARY));
        QVERIFY(program.Start());
        program.TypeStep(QString::number(step));
        program.ClickGo();
        QTest::qWait(500);
        program.AppendToStep("0");
        QTest::qWait(400);

        const QRect canvas = program.CanvasGeometry();
        PresentedFrames frames(canvas);
        QVERIFY2(frames.IsValid(), "the X server offers no XDamage or XShm");
        frames.Begin();
        program.ClickGo();
        std::vector<PresentedFrame> seen = frames.Watch(600, step);

        Display* grabber = XOpenDisplay(nullptr);
        QVERIFY(grabber != nullptr);
        XGrabServer(grabber);
        XSync(grabber, False);
        QThread::msleep(300); // the program's frames and requests wait meanwhile
        XImage* grabbed = XGetImage(grabber, DefaultRootWindow(grabber), canvas.x(), canvas.y(),
            static_cast<unsigned>(canvas.width()), static_cast<unsigned>(canvas.height()), AllPlanes, ZPixmap);
        XUngrabServer(grabber);
        XSync(grabber, False);
        QVERIFY(grabbed != nullptr && grabbed->bits_per_pixel == 32);
        const QImage during = QImage(static_cast<const uchar*>(static_cast<const void*>(grabbed->data)), grabbed->width,
            grabbed->height, grabbed->bytes_per_line, QImage::Format_RGB32)
                                  .copy();
        XDestroyImage(grabbed);
        XCloseDisplay(grabber);

        const std::vector<PresentedFrame> after = frames.Watch(1000, step);
        seen.insert(seen.end(), after.begin(), after.end());
        const std::optional<int> shownDuring = Velmora::Testing::FrameTick(during, step, 0, 200);
        QVERIFY2(shownDuring.has_value(), "the screen showed no whole frame during the grab");
        qInfo("tick %d was on screen during the grab; %zu frames read", *shownDuring, seen.size());
        for (const PresentedFrame& frame : seen) {
            QVERIFY2(frame.tick.has_value(),
                qPrintable(QString("presentation %1 shows no exact frame").arg(frame.presentations)));
            QCOMPARE(*frame.tick, frame.presentations - 2);
        }
        // A few ticks in a second, however busy the machine.
        QVERIFY2(seen.back().tick.value_or(0) > *shownDuring + 5, "the rings did not carry on after the grab");

        program.ClickClose();
        QVERIFY(program.WaitForExit(5000));
        QCOMPARE(program.Process().exitCode(), 0);
    }
};

QTEST_MAIN(X11PacingTest)
#include "x11_pacing_test.moc"
