// Runs the real program on a real X server, with or without a window manager
// (VELMORA_TEST_WM names one to start), and drives it with real input events.
// VELMORA_PROGRAM runs another copy of the program, such as an installed one.

#include "tests/support/area_colour.h"
#include "tests/support/program_session.h"
#include "tests/support/session_test.h"
#include "tests/support/window_manager.h"
#include "window/qt/qtanimationhost.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>

using Velmora::Testing::ProgramSession;

class X11SessionTest : public Velmora::Testing::SessionTest {
    Q_OBJECT

public:
    X11SessionTest()
        : SessionTest(qEnvironmentVariable("VELMORA_PROGRAM", QStringLiteral(VELMORA_BINARY)), {}, {})
    {
    }

private:
    // The note's red text in the client area, as a bounding box.
    [[nodiscard]] static QRect NoteOnScreen(const QRect& client)
    {
        return Velmora::Testing::NoteTextBox(ProgramSession::CaptureScreen().copy(client));
    }

    // The note lies inside the client area and the screen, clear of their
    // edges: a note cut off by the window's edge reaches it. It may take a
    // moment to appear or to follow a resize.
    void VerifyNoteIsWhole() const
    {
        QRect client;
        QRect note;
        QRect inside;
        const QDeadlineTimer deadline(5000);
        do {
            QTest::qWait(100);
            client = Program().ClientGeometry();
            note = NoteOnScreen(client);
            inside = QRect(QPoint(0, 0), client.size()).adjusted(2, 2, -2, -2);
        } while (!(inside.contains(note) && !note.isEmpty()) && !deadline.hasExpired());

        QVERIFY2(QGuiApplication::primaryScreen()->geometry().contains(client), "the window lies partly off screen");
        QVERIFY2(!note.isEmpty(), "no note on screen");
        QVERIFY2(inside.contains(note),
            qPrintable(QString("the note spans %1,%2 to %3,%4 of a %5x%6 client area")
                           .arg(note.left())
                           .arg(note.top())
                           .arg(note.right())
                           .arg(note.bottom())
                           .arg(client.width())
                           .arg(client.height())));
    }

private slots:
    // Before the first GO the canvas has no image: on screen its area is the
    // window's background, like the window around it.
    void canvasShowsTheWindowBackgroundBeforeTheFirstGo()
    {
        const QImage screen = ProgramSession::CaptureScreen();
        const QRect canvas = Program().IdleCanvasGeometry();
        const QRgb background = screen.pixel(canvas.topLeft() - QPoint(3, 3));
        QVERIFY(!canvas.isEmpty());
        QCOMPARE(screen.pixel(canvas.bottomRight() + QPoint(3, 3)), background);
        const QString problem = Velmora::Testing::FirstPixelNotOf(screen, canvas, background, "the canvas");
        QVERIFY2(problem.isEmpty(), qPrintable(problem + ", the window's background"));
    }

    void goFillsTheScreenBelowTheControlsWithTurningRings()
    {
        Program().ClickGo();
        QTest::qWait(700);
        const QString screenshot = qEnvironmentVariable("VELMORA_SCREENSHOT");
        if (!screenshot.isEmpty()) {
            ProgramSession::CaptureScreen().save(screenshot);
        }
        Program().AppendToStep("0"); // stops the rings on the last frame
        QTest::qWait(300);

        const QRect client = Program().ClientGeometry();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (HasWindowManager()) {
            // Maximized under the window manager's title bar.
            QCOMPARE(client.left(), screen.left());
            QCOMPARE(client.width(), screen.width());
            QCOMPARE(client.bottom(), screen.bottom());
            QVERIFY(client.top() > screen.top());
        } else {
            QCOMPARE(client, screen);
        }

        const QRect canvas = Program().CanvasGeometry();
        const std::optional<int> tick = Velmora::Testing::FrameTick(Program().CaptureCanvas(), 0.01, 0, 5000);
        QVERIFY2(tick.has_value(), "the canvas does not show an exact frame");
        QVERIFY2(*tick > 0, "the rings did not turn");
        const QString fromRule = Velmora::Testing::DifferenceFromRule(Program().CaptureCanvas(), 0.01, *tick);
        QVERIFY2(fromRule.isEmpty(), qPrintable(fromRule));
        qInfo("canvas %dx%d at (%d, %d) shows the frame of tick %d", canvas.width(), canvas.height(), canvas.left(),
            canvas.top(), *tick);
    }

    // Without a window manager nobody carries out the maximize request: the
    // window takes the screen at once, and the first frame follows the press
    // without a wait for one. A wait is there on every run, while a busy
    // machine delays only some: the best of a few fresh runs counts. Without
    // the wait the first frame takes well under 100 ms in the optimised
    // build, but several times that under the sanitizers and load; a run
    // shorter than the wait itself proves there was none.
    void firstGoWithoutAWindowManagerPaintsAtOnce()
    {
        constexpr qint64 WithoutAWait = Velmora::QtAnimationHost::MaximizeWaitMs;
        if (HasWindowManager()) {
            QSKIP("a window manager maximizes the window");
        }
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int canvasTop = Program().CloseButtonBottom() + 1;
        // The left disc's centre on the maximized canvas.
        const QPoint leftDisc(screen.width() / 4, canvasTop + (screen.height() - canvasTop) / 2);
        const auto shownAtDisc = [&] {
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, leftDisc.x(), leftDisc.y(), 1, 1)
                .toImage()
                .pixel(0, 0);
        };
        const QRgb blue = qRgb(0, 0, 255);

        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 5 && best >= WithoutAWait; ++run) {
            if (run > 0) {
                QVERIFY2(RestartProgram(), "the program's window did not appear");
            }
            QVERIFY(shownAtDisc() != blue);
            Program().ClickGo();
            QElapsedTimer sincePress;
            sincePress.start();
            while (shownAtDisc() != blue && sincePress.elapsed() < 3000) { }
            qInfo("the first frame came %lld ms after the press", static_cast<long long>(sincePress.elapsed()));
            best = std::min(best, sincePress.elapsed());
        }
        QVERIFY2(
            best < WithoutAWait, qPrintable(QString("the first frame came %1 ms after the press at best").arg(best)));
    }

    // A window laid over the stopped rings and taken away again: the canvas
    // shows the frame it showed before, not an older one.
    void lastFrameComesBackAfterAWindowCoveredIt()
    {
        Program().ClickGo();
        QTest::qWait(700);
        Program().AppendToStep("0");
        QTest::qWait(300);
        const std::optional<int> before = Velmora::Testing::FrameTick(Program().CaptureCanvas(), 0.01, 0, 5000);
        QVERIFY2(before.has_value() && *before > 0, "the rings did not turn");

        QWidget cover;
        cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        cover.setGeometry(Program().CanvasGeometry());
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTest::qWait(200);
        cover.hide();
        QTest::qWait(300);

        const std::optional<int> after = Velmora::Testing::FrameTick(Program().CaptureCanvas(), 0.01, *before, *before);
        QVERIFY2(after.has_value(), "the canvas no longer shows the last frame");
    }

    // Straight after the window appears the keyboard reaches the step box,
    // whose text is selected: typing replaces it, and Tab and Space press GO.
    void typingRightAfterTheWindowOpensReplacesTheStep()
    {
        // Out of the way, so that the keys go where the input focus is,
        // not to the window under the pointer.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Velmora::Testing::RunTool(
            "xdotool", { "mousemove", QString::number(screen.right()), QString::number(screen.bottom()) });
        ProgramSession::TypeAtFocus("0.5");
        ProgramSession::KeysAtFocus({ "Tab", "space" });
        QTest::qWait(500);
        Program().AppendToStep("0");
        QTest::qWait(300);

        const std::optional<int> tick = Velmora::Testing::FrameTick(Program().CaptureCanvas(), 0.5, 0, 8);
        QVERIFY2(tick.has_value(), "the canvas does not show a frame of a run at step 0.5");
    }

    // The note for a step text that is not a number is whole on screen, in
    // the maximized window and after the window is restored.
    void noteForABadStepStaysWholeOnScreen()
    {
        Program().TypeStep("fast");
        Program().Keys({ "Tab", "space" }); // GO, which may lie off a small screen
        VerifyNoteIsWhole();

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (screen.contains(QRect(screen.topLeft(), Program().OpenedSize()))) {
            Program().RestoreOpenedSize();
            QTRY_COMPARE_WITH_TIMEOUT(Program().ClientGeometry().size(), Program().OpenedSize(), 5000);
            VerifyNoteIsWhole();
        }
    }

    void closeButtonEndsTheProgramWithExitCodeZero()
    {
        Program().ClickGo();
        QTest::qWait(300);
        Program().ClickClose();
        QVERIFY(Program().WaitForExit(5000));
        const QString exit = Velmora::Testing::ExitProblem(Program().Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }

    void titleBarCloseEndsTheProgramWithExitCodeZero()
    {
        if (!HasWindowManager()) {
            QSKIP("closing from the title bar needs a window manager");
        }
        Program().ClickGo();
        QTest::qWait(300);
        Program().CloseFromWindowManager();
        QVERIFY(Program().WaitForExit(5000));
        const QString exit = Velmora::Testing::ExitProblem(Program().Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }
};

QTEST_MAIN(X11SessionTest)
#include "x11_session_test.moc"
